#pragma once
#include "db/Connection.h"

namespace gravo::frame {

// The statements behind the main window's two month grids: the roster (ArrangeData)
// and the results (AttendResult), each with the holder's name, ordered by holder.
enum class GridTable { Arrange, Attend };
enum class GridFilter { None, Department, OccupationType, OccupationTitle };

struct GridStatement {
    QString sql;
    db::Values values;
};
GridStatement gridStatement(GridTable table, GridFilter filter, const QString& yearStr,
                            const QString& monthStr, const QString& filterText = QString());

// The filters of the main window at once: each one given narrows the rows (a
// holder of that department AND of that occupation type AND title); empty ones
// do not filter.
struct GridFilters {
    QString departmentName;
    QString typeName;
    QString titleName;
};
GridStatement gridStatement(GridTable table, const GridFilters& filters, const QString& yearStr,
                            const QString& monthStr);

} // namespace gravo::frame
