#pragma once
#include "db/Connection.h"
#include "syslib/Progress.h"

#include <QMap>
#include <QStringList>

namespace gravo::db {

// One holder's line of a statistics cross table: a total per attendance code.
struct CrossRow {
    QString departmentName, holderNo, holderName;
    QMap<QString, double> totals; // by the code as the code columns spell it
};

// Holders by codes. Built from one grouped query and pivoted here, so that every
// engine gives the same table (no engine-specific cross-table statement).
struct CrossTable {
    QStringList codes; // the code columns, in their order
    QStringList extra; // codes with totals but without a column (e.g. not visible)
    QList<CrossRow> rows;
    // Every code with a total: the columns first, then the extra codes.
    QStringList allCodes() const { return codes + extra; }
    double total(const QString& code) const;
};

// The codes of AttendType that have a column: those of the given group (empty: every
// group) with Visible = 1, in the order of the type list.
QStringList visibleCodes(const Connection& c, const QString& group);

// Pivots a query whose rows are DepartmentName, HolderNo, HolderName, AttendNo and a
// total, ordered so that a holder's rows come together. A row whose code is empty
// lists the holder without totals. Codes are matched to the columns ignoring case.
CrossTable pivot(QSqlQuery& q, const QStringList& codes);

// Throws gravo::Error naming the department when DepartmentData has no such name.
// An empty name (every department) passes.
void checkDepartment(const Connection& c, const QString& name);

// Replaces the rows of a print table (LeaveStaTemp or OverTimeStaTemp) by the cross
// table's, in one transaction: a code without a column of its own stops the fill
// with a message naming it, and a cancel rolls it back; either way the table stays
// as it was. The table is the connection's own (schema::ensureScratchTable), so the
// print that reads it gets this fill's rows whatever another run fills meanwhile.
// holderColumn names the table's holder column (HoldertNo in LeaveStaTemp).
void fillPrintTable(Connection& c, const QString& table, const QString& holderColumn,
                    bool withDepartment, const CrossTable& t, Progress& progress);

} // namespace gravo::db
