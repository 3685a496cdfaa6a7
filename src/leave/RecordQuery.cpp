/*
 * Builds the SELECT text for the leave or overtime view and returns its named values through the
 * out parameter. db::Conditions collects each optional filter part with its value. The final order
 * depends on the kind and on whether a department or a search is being listed.
 */
#include "leave/RecordQuery.h"

#include "db/Conditions.h"
#include "syslib/CivilTime.h"

namespace gravo::leave {

QString recordStatement(Kind k, const RecordFilter& f, db::NamedValues& values) {
    const QString& t = tableOf(k);
    const QString& date = dateColumnOf(k);
    // A holder without a department is listed too, under none.
    QString sql = QStringLiteral(
                      "SELECT DepartmentData.DepartmentName,%1.*,HolderData.HolderName FROM "
                      "(HolderData LEFT JOIN DepartmentData ON DepartmentData.DepartmentNo = "
                      "HolderData.DepartmentNo) INNER JOIN %1 ON HolderData.HolderNo = %1.HolderNo")
                      .arg(t);
    db::Conditions where;
    where.department(f.department);
    // dayStart and dayEnd widen the two ends to whole days, so records at any time of the last day
    // still match.
    if (f.from.isValid())
        where.add(QStringLiteral("%1.%2 >= :date1").arg(t, date),
                  {{QStringLiteral(":date1"), dayStart(f.from)}});
    if (f.to.isValid())
        where.add(QStringLiteral("%1.%2 <= :date2").arg(t, date),
                  {{QStringLiteral(":date2"), dayEnd(f.to)}});
    // Any confirm value other than 1 or 0, such as -1, adds no condition, so both states are
    // listed.
    if (f.confirm == 1 || f.confirm == 0)
        where.add(QStringLiteral("%1.Confirm = :confirm").arg(t),
                  {{QStringLiteral(":confirm"), f.confirm}});
    sql += where.where();
    values = where.values();
    // Leave lists a department's days together and a search's holders together;
    // overtime the other way round.
    const bool dayFirst = (k == Kind::Leave) == f.departmentOrder;
    sql +=
        dayFirst
            ? QStringLiteral(
                  " Order By DepartmentData.DepartmentNo NULLS FIRST,%1.%2,%1.HolderNo,%1.DataNo")
                  .arg(t, date)
            : QStringLiteral(
                  " Order By DepartmentData.DepartmentNo NULLS FIRST,%1.HolderNo,%1.%2,%1.DataNo")
                  .arg(t, date);
    return sql;
}

} // namespace gravo::leave
