/*
 * Builds the SQL and bound values behind the two month grids: ArrangeData or AttendResult joined
 * to HolderData for the name, limited to one YearStr and MonthStr, ordered by HolderNo. The first
 * overload applies at most one filter, chosen by GridFilter, with one filter text. The second
 * combines any of department, occupation type and title. Only fixed table and column names are
 * pasted into the SQL text; year, month and filter texts always travel as bound values, in the
 * order of their placeholders.
 */
#include "frame/MainGrids.h"

namespace gravo::frame {

GridStatement gridStatement(GridTable table, GridFilter filter, const QString& y, const QString& m,
                            const QString& n) {
    const QString t = table == GridTable::Arrange ? QStringLiteral("ArrangeData")
                                                  : QStringLiteral("AttendResult");
    const QString month = QStringLiteral("%1.YearStr = ? And %1.MonthStr = ?").arg(t);
    const QString order = QStringLiteral(" Order By %1.HolderNo").arg(t);
    QString join, where;
    switch (filter) {
    // No filter: only year and month are bound, and the filter text is ignored.
    case GridFilter::None:
        return {QStringLiteral("select %1.*, HolderData.HolderName from %1 Inner Join HolderData "
                               "On %1.HolderNo = HolderData.HolderNo Where ")
                        .arg(t) +
                    month + order,
                {y, m}};
    case GridFilter::Department:
        join =
            QStringLiteral("(DepartmentData INNER JOIN HolderData ON DepartmentData.DepartmentNo = "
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
    // Here the filter placeholder comes before the month placeholders, so the values run n, y, m.
    // For Department with "Sales" the WHERE reads DepartmentData.DepartmentName = ? And …YearStr =
    // ? And …MonthStr = ?, bound to Sales, y, m. Reordering the WHERE parts means reordering these
    // values.
    return {QStringLiteral("SELECT %1.*, HolderData.HolderName FROM %2 INNER JOIN %1 ON "
                           "HolderData.HolderNo = %1.HolderNo WHERE %3 And ")
                    .arg(t, join, where) +
                month + order,
            {n, y, m}};
}

GridStatement gridStatement(GridTable table, const GridFilters& f, const QString& y,
                            const QString& m) {
    const QString t = table == GridTable::Arrange ? QStringLiteral("ArrangeData")
                                                  : QStringLiteral("AttendResult");
    QString sql = QStringLiteral("select %1.*, HolderData.HolderName from %1 Inner Join HolderData "
                                 "On %1.HolderNo = HolderData.HolderNo ")
                      .arg(t);
    QString where = QStringLiteral("Where %1.YearStr = ? And %1.MonthStr = ?").arg(t);
    db::Values values{y, m};
    struct Join {
        // A reference to the GridFilters field, valid because f outlives the loop.
        const QString& name;
        const char* table;
        const char* key;
        const char* nameColumn;
    };
    // The fixed order is department, type, then title. Each given name appends one join, one
    // condition and one value in step, so the values after y and m line up with the placeholders.
    // With only typeName "Clerk", the join On OccupationType.TypeNo = HolderData.TypeNo is added,
    // the condition And OccupationType.TypeName = ? is added, and the values are y, m, Clerk.
    for (const Join& j :
         {Join{f.departmentName, "DepartmentData", "DepartmentNo", "DepartmentName"},
          Join{f.typeName, "OccupationType", "TypeNo", "TypeName"},
          Join{f.titleName, "OccupationTitle", "TitleNo", "TitleName"}}) {
        // An empty name does not filter; with all three empty the statement is the same as
        // GridFilter::None.
        if (j.name.isEmpty()) continue;
        // The trailing space keeps this join apart from the next join or from the Where.
        sql += QStringLiteral("Inner Join %1 On %1.%2 = HolderData.%2 ")
                   .arg(QLatin1String(j.table), QLatin1String(j.key));
        where += QStringLiteral(" And %1.%2 = ?")
                     .arg(QLatin1String(j.table), QLatin1String(j.nameColumn));
        values << j.name;
    }
    return {sql + where + QStringLiteral(" Order By %1.HolderNo").arg(t), values};
}

} // namespace gravo::frame
