#include "leave/RecordQuery.h"

#include "db/DepartmentFilter.h"
#include "syslib/CivilTime.h"

namespace gravo::leave {

QString recordStatement(Kind k, const RecordFilter& f, db::NamedValues& values) {
    const QString& t = tableOf(k);
    const QString& date = dateColumnOf(k);
    // A holder without a department is listed too, under none.
    QString sql = QStringLiteral("SELECT DepartmentData.DepartmentName,%1.*,HolderData.HolderName FROM "
                                 "(HolderData LEFT JOIN DepartmentData ON DepartmentData.DepartmentNo = "
                                 "HolderData.DepartmentNo) INNER JOIN %1 ON HolderData.HolderNo = %1.HolderNo "
                                 "Where 1=1")
                      .arg(t);
    values.clear();
    const QString department = db::departmentCondition(f.department, values);
    if (!department.isEmpty())
        sql += QStringLiteral(" And ") + department;
    if (f.from.isValid()) {
        sql += QStringLiteral(" And %1.%2 >= :date1").arg(t, date);
        values.append({QStringLiteral(":date1"), dayStart(f.from)});
    }
    if (f.to.isValid()) {
        sql += QStringLiteral(" And %1.%2 <= :date2").arg(t, date);
        values.append({QStringLiteral(":date2"), dayEnd(f.to)});
    }
    if (f.confirm == 1)
        sql += QStringLiteral(" And %1.Confirm = 1").arg(t);
    else if (f.confirm == 0)
        sql += QStringLiteral(" And %1.Confirm = 0").arg(t);
    // Leave lists a department's days together and a search's holders together;
    // overtime the other way round.
    const bool dayFirst = (k == Kind::Leave) == f.departmentOrder;
    sql += dayFirst ? QStringLiteral(" Order By DepartmentData.DepartmentNo NULLS FIRST,%1.%2,%1.HolderNo,%1.DataNo").arg(t, date)
                    : QStringLiteral(" Order By DepartmentData.DepartmentNo NULLS FIRST,%1.HolderNo,%1.%2,%1.DataNo").arg(t, date);
    return sql;
}

} // namespace gravo::leave
