#include "frame/MainGrids.h"

namespace gravo::frame {

GridStatement gridStatement(GridTable table, GridFilter filter, const QString& y,
                            const QString& m, const QString& n) {
    const QString t = table == GridTable::Arrange ? QStringLiteral("ArrangeData")
                                                  : QStringLiteral("AttendResult");
    const QString month = QStringLiteral("%1.YearStr = ? And %1.MonthStr = ?").arg(t);
    const QString order = QStringLiteral(" Order By %1.HolderNo").arg(t);
    QString join, where;
    switch (filter) {
    case GridFilter::None:
        return {QStringLiteral("select %1.*, HolderData.HolderName from %1 Inner Join HolderData "
                               "On %1.HolderNo = HolderData.HolderNo Where ")
                        .arg(t) +
                    month + order,
                {y, m}};
    case GridFilter::Department:
        join = QStringLiteral("(DepartmentData INNER JOIN HolderData ON DepartmentData.DepartmentNo = "
                              "HolderData.DepartmentNo)");
        where = QStringLiteral("DepartmentData.DepartmentName = ?");
        break;
    case GridFilter::OccupationType:
        join = QStringLiteral("(OccupationType INNER JOIN HolderData ON OccupationType.TypeNo = "
                              "HolderData.TypeNo)");
        where = QStringLiteral("OccupationType.TypeName = ?");
        break;
    case GridFilter::OccupationTitle:
        join = QStringLiteral("(OccupationTitle INNER JOIN HolderData ON OccupationTitle.TitleNo = "
                              "HolderData.TitleNo)");
        where = QStringLiteral("OccupationTitle.TitleName = ?");
        break;
    }
    return {QStringLiteral("SELECT %1.*, HolderData.HolderName FROM %2 INNER JOIN %1 ON "
                           "HolderData.HolderNo = %1.HolderNo WHERE %3 And ")
                    .arg(t, join, where) +
                month + order,
            {n, y, m}};
}

} // namespace gravo::frame
