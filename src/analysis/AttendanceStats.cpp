/*
 * Builds a month's attendance summary in two steps. refreshAttendance fills the connection's
 * scratch table Attendance from events, leave and overtime. attendanceStatistics then joins that
 * table with departments and holders and pivots the totals into one line per holder with a column
 * per code. The second reads only what the first last wrote on the same connection, so a refresh
 * must come first for current totals.
 */
#include "analysis/AttendanceStats.h"

#include "db/Conditions.h"
#include "leave/PrintTables.h"
#include "schema/ScratchTables.h"
#include "syslib/CivilTime.h"

namespace gravo::analysis {

int refreshAttendance(db::Connection& c, int year, int month) {
    // The range runs from the start of day 1 to the end of the month's last day: for a 30-day
    // month, first.addMonths(1) is the next month's 1st, and addDays(-1) lands on day 30.
    const QDate first(year, month, 1);
    const db::NamedValues range{{QStringLiteral(":date1"), dayStart(first)},
                                {QStringLiteral(":date2"), dayEnd(first.addMonths(1).addDays(-1))}};
    // The four sources, each grouped by holder and code.
    const QString sources[] = {
        QStringLiteral("SELECT HolderNo, AttendNo, Count(AttendNo) FROM AbsentData Where "
                       "ScheDateTime Between :date1 "
                       "and :date2 GROUP BY HolderNo, AttendNo"),
        QStringLiteral(
            "SELECT LeaveData.HolderNo, LeaveData.AttendNo, Sum(LeaveData.TotalTime) FROM "
            "AttendType INNER "
            "JOIN LeaveData ON AttendType.AttendNo = LeaveData.AttendNo Where LeaveData.LeaveDate "
            "Between "
            ":date1 and :date2 And AttendType.AttendUnit = '0' GROUP BY LeaveData.HolderNo, "
            "LeaveData.AttendNo"),
        QStringLiteral(
            "SELECT LeaveData.HolderNo, LeaveData.AttendNo, Count(LeaveData.AttendNo) FROM "
            "AttendType INNER "
            "JOIN LeaveData ON AttendType.AttendNo = LeaveData.AttendNo Where LeaveData.LeaveDate "
            "Between "
            ":date1 and :date2 And AttendType.AttendUnit = '1' GROUP BY LeaveData.HolderNo, "
            "LeaveData.AttendNo"),
        QStringLiteral("SELECT HolderNo, AttendNo, Sum(TotalTime) FROM OverTimeData Where "
                       "OverTimeDate Between :date1 "
                       "and :date2 GROUP BY HolderNo, AttendNo"),
    };
    schema::ensureScratchTable(c, QStringLiteral("Attendance"));
    // The delete, the four inserts and the count share one transaction, which is committed only
    // after the count has been read.
    db::Transaction tx(c);
    // Every earlier row goes, so totals of a previously computed month never mix with this one.
    c.run(QStringLiteral("Delete From Attendance"));
    // Each source's three select columns map in order onto HolderNo, AttendNo and Summary, and all
    // four bind the same :date1 and :date2.
    for (const QString& s : sources)
        c.runNamed(QStringLiteral("Insert Into Attendance (HolderNo, AttendNo, Summary) ") + s,
                   range);
    QSqlQuery n = c.run(QStringLiteral("Select Count(*) From Attendance"));
    // With no result row the count is taken as 0.
    const int rows = n.next() ? n.value(0).toInt() : 0;
    tx.commit();
    return rows;
}

// The FULL OUTER JOIN keeps departments without holders and holders without a department. The LEFT
// JOIN keeps holders with no Attendance rows, whose AttendNo is then null.
db::CrossTable attendanceStatistics(const db::Connection& c, const QString& department) {
    // Every department (one without holders as a line of its own) and every holder,
    // those without a department too.
    QString sql = QStringLiteral("SELECT DepartmentData.DepartmentName, HolderData.HolderNo, "
                                 "HolderData.HolderName, Attendance.AttendNo, "
                                 "Sum(Attendance.Summary) FROM (DepartmentData FULL OUTER JOIN "
                                 "HolderData ON DepartmentData.DepartmentNo = "
                                 "HolderData.DepartmentNo) LEFT JOIN Attendance ON "
                                 "HolderData.HolderNo = Attendance.HolderNo");
    db::Conditions where;
    where.department(department);
    // NULLS FIRST puts the holders without a department at the top.
    sql +=
        where.where() +
        QStringLiteral(
            " GROUP BY DepartmentData.DepartmentName, HolderData.HolderNo, HolderData.HolderName, "
            "Attendance.AttendNo Order By DepartmentData.DepartmentName NULLS FIRST, "
            "HolderData.HolderNo");
    const QStringList codes = leave::visibleCodes(c, QString()); // before the forward query
    QSqlQuery q = c.runNamed(sql, where.values());
    // The visible codes become the pivot's columns.
    return db::pivot(q, codes);
}

} // namespace gravo::analysis
