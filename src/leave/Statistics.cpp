/*
 * Builds the statistics query of one Kind as SQL text: holders joined to their department and to
 * their confirmed records in the date range, summed per department, holder and code, then pivoted
 * into a cross table whose columns are the visible codes. The department join is a left join, so
 * holders without a department still count. fillStatisticsTable writes such a table into the
 * kind's print table.
 */
#include "leave/Statistics.h"

#include "db/Conditions.h"
#include "leave/PrintTables.h"
#include "syslib/CivilTime.h"

namespace gravo::leave {

db::CrossTable statistics(const db::Connection& c, Kind k, const QDate& from, const QDate& to,
                          const QString& department) {
    const bool isLeave = k == Kind::Leave;
    const QString& t = tableOf(k);
    QString sql = QStringLiteral(
                      "SELECT DepartmentData.DepartmentName, %1.HolderNo, HolderData.HolderName, "
                      "%1.AttendNo, Sum(%1.TotalTime) FROM (HolderData LEFT JOIN DepartmentData ON "
                      "HolderData.DepartmentNo = DepartmentData.DepartmentNo) INNER JOIN %1 ON "
                      "HolderData.HolderNo = %1.HolderNo ")
                      .arg(t);
    db::Conditions where;
    // Only leave of visible kinds counts; overtime of every kind does.
    if (isLeave) {
        // Appended right after the record table's join, before the WHERE clause that the
        // conditions build below.
        sql += QStringLiteral("INNER JOIN AttendType ON LeaveData.AttendNo = AttendType.AttendNo");
        where.add(QStringLiteral("AttendType.Visible = 1"));
    }
    where.add(QStringLiteral("%1.Confirm = 1 And %1.%2 Between :date1 And :date2")
                  .arg(t, dateColumnOf(k)),
              {{QStringLiteral(":date1"), dayStart(from)}, {QStringLiteral(":date2"), dayEnd(to)}});
    where.department(department);
    sql += where.where() + QStringLiteral(" GROUP BY DepartmentData.DepartmentName, %1.HolderNo, "
                                          "HolderData.HolderName, %1.AttendNo ")
                               .arg(t);
    // Leave rows sort by holder first; overtime rows sort by department, with holders without a
    // department (a null name) at the top.
    sql += isLeave
               ? QStringLiteral("Order By %1.HolderNo, DepartmentData.DepartmentName").arg(t)
               : QStringLiteral("Order By DepartmentData.DepartmentName NULLS FIRST, %1.HolderNo")
                     .arg(t);
    // The columns first: PostgreSQL drops a forward query's rows when another statement runs.
    const QStringList codes = visibleCodes(c, isLeave ? QStringLiteral("3") : QStringLiteral("1"));
    QSqlQuery q = c.runNamed(sql, where.values());
    return db::pivot(q, codes);
}

void fillStatisticsTable(db::Connection& c, Kind k, const db::CrossTable& t, Progress& progress) {
    // Each kind has its own print table; the column name and flag differ per kind and go to
    // fillPrintTable unchanged.
    if (k == Kind::Leave)
        fillPrintTable(c, QStringLiteral("LeaveStaTemp"), QStringLiteral("HoldertNo"), false, t,
                       progress);
    else
        fillPrintTable(c, QStringLiteral("OverTimeStaTemp"), QStringLiteral("HolderNo"), true, t,
                       progress);
}

} // namespace gravo::leave
