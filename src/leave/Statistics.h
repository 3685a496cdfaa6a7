#pragma once
#include "db/CrossTable.h"
#include "leave/LeaveRules.h"
#include "syslib/Progress.h"

#include <QDate>

namespace gravo::leave {

// The totals of confirmed leave (kinds that are visible) or of confirmed overtime
// (every kind) per holder and kind, over the days from..to, for one department or
// every department (empty name). Leave columns: the visible leave kinds; overtime
// columns: the visible overtime kinds, and kinds without a column (an overtime kind
// made invisible) still totalled in `extra`.
db::CrossTable statistics(const db::Connection& c, Kind k, const QDate& from, const QDate& to,
                          const QString& department);

// Fills the print table of the statistics (LeaveStaTemp, OverTimeStaTemp) with
// exactly the cross table: what the grid shows is what is printed.
void fillStatisticsTable(db::Connection& c, Kind k, const db::CrossTable& t, Progress& progress);

} // namespace gravo::leave
