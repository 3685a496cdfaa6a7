#pragma once
#include "db/CrossTable.h"
#include "syslib/Progress.h"

namespace gravo::leave {

// The codes of AttendType that have a column: those of the given group (empty: every
// group) with Visible = 1, in the order of the type list.
QStringList visibleCodes(const db::Connection& c, const QString& group);

// Replaces the rows of a print table (LeaveStaTemp or OverTimeStaTemp) by the cross
// table's, in one transaction: a code without a column of its own stops the fill
// with a message naming it, and a cancel rolls it back; either way the table stays
// as it was. The table is the connection's own (schema::ensureScratchTable), so the
// print that reads it gets this fill's rows whatever another run fills meanwhile.
// holderColumn names the table's holder column (HoldertNo in LeaveStaTemp).
void fillPrintTable(db::Connection& c, const QString& table, const QString& holderColumn,
                    bool withDepartment, const db::CrossTable& t, Progress& progress);

} // namespace gravo::leave
