/*
 * Reads and edits the monthly roster rows of ArrangeData, each holding a holder's shift code for
 * days 1..31 and a lock flag. It also lists the shifts a roster may use. Before changing a row,
 * each edit looks up the row's year and month and calls leave::requireOpen with them. Creating a
 * month checks the month the same way inside its transaction. rows and shifts join the holder,
 * department and shift tables, and rows takes its department filter from db::Conditions.
 */
#include "masterdata/Roster.h"

#include "analysis/Provisioning.h"
#include "db/Conditions.h"
#include "db/DepartmentFilter.h"
#include "db/Statements.h"
#include "leave/MonthClose.h"

#include <QDate>

namespace gravo::masterdata {

// A holder without a department has his roster too.
static const QString RosterSelect = QStringLiteral(
    "SELECT ArrangeData.*, HolderData.HolderName FROM (HolderData LEFT JOIN DepartmentData ON "
    "DepartmentData.DepartmentNo = HolderData.DepartmentNo) INNER JOIN ArrangeData ON "
    "HolderData.HolderNo = "
    "ArrangeData.HolderNo");

QList<Record> Roster::rows(const QString& yearStr, const QString& monthStr,
                           const QString& department) const {
    // The department filter and the year-month clause are collected in one Conditions object.
    // where() and values() must come from that same object so the named placeholders match their
    // values.
    db::Conditions where;
    where.department(department);
    where.add(QStringLiteral("ArrangeData.YearStr = :year And ArrangeData.MonthStr = :month"),
              {{QStringLiteral(":year"), yearStr}, {QStringLiteral(":month"), monthStr}});
    QList<Record> out;
    QSqlQuery q =
        c_.runNamed(RosterSelect + where.where() + QStringLiteral(" Order By ArrangeData.HolderNo"),
                    where.values());
    while (db::next(q))
        out << recordOf(q);
    return out;
}

namespace {

// Refuses a change of a roster row whose month is closed.
void requireRowOpen(const db::Connection& c, int dataNo) {
    // A DataNo with no row passes without a check, and the caller's update then changes nothing.
    QSqlQuery q = c.run(
        QStringLiteral("Select YearStr, MonthStr From ArrangeData Where DataNo = ?"), {dataNo});
    if (db::next(q))
        leave::requireOpen(c, q.value(0).toString().trimmed().toInt(),
                           q.value(1).toString().trimmed().toInt());
}

} // namespace

int Roster::createMonthIfEmpty(int year, int month) const {
    const QString y = QString::number(year), m = QString::number(month);
    // Any existing row of the month, even a single one, makes this return 0 without adding rows.
    if (db::next(c_.run(
            QStringLiteral("Select DataNo From ArrangeData Where YearStr = ? And MonthStr = ?"),
            {y, m})))
        return 0;
    db::Transaction t(c_);
    // The open-month check runs inside the transaction, so a closed month throws before any row is
    // appended and nothing is committed.
    leave::requireOpen(c_, year, month);
    const QString shift = analysis::defaultShiftNo(c_);
    QStringList holders;
    QSqlQuery q =
        c_.run(QStringLiteral("Select HolderNo, CardNo From HolderData Where PunchCard=1"));
    // Only holders with PunchCard=1 and a non-blank card number get a row. The returned count is
    // the number of those holders.
    while (db::next(q))
        if (!q.value(1).toString().trimmed().isEmpty()) holders << q.value(0).toString();
    for (const QString& no : holders)
        analysis::appendRosterRow(c_, no, year, month, shift);
    t.commit();
    return int(holders.size());
}

void Roster::setCell(int dataNo, int day, const QString& shiftNo) const {
    // Days outside 1..31 are ignored. The day number becomes part of the column name, so the range
    // check keeps the statement to Day1..Day31.
    if (day < 1 || day > 31) return;
    requireRowOpen(c_, dataNo);
    c_.run(QStringLiteral("Update ArrangeData Set Day%1 = ? Where DataNo = ?").arg(day),
           {shiftNo, dataNo});
}

void Roster::toggleLock(int dataNo) const {
    requireRowOpen(c_, dataNo);
    // The Case turns 0 into 1 and any other value, including null, into 0.
    c_.run(
        QStringLiteral(
            "Update ArrangeData Set Lock = Case When Lock = 0 Then 1 Else 0 End Where DataNo = ?"),
        {dataNo});
}

void Roster::setDays(int dataNo, const QStringList& days) const {
    // Only the days the row's month has: January pasted into February leaves Day29-31 empty.
    QSqlQuery m = c_.run(
        QStringLiteral("Select YearStr, MonthStr From ArrangeData Where DataNo = ?"), {dataNo});
    // An unknown DataNo returns without any change.
    if (!db::next(m)) return;
    const QDate first(m.value(0).toString().trimmed().toInt(),
                      m.value(1).toString().trimmed().toInt(), 1);
    leave::requireOpen(c_, first.year(), first.month());
    // A stored year or month that makes no valid date falls back to 31 days.
    const int monthDays = first.isValid() ? first.daysInMonth() : 31;
    QStringList sets;
    db::Values values;
    for (int d = 1; d <= monthDays; ++d) {
        sets << QStringLiteral("Day%1 = ?").arg(d);
        // A list shorter than the month writes empty texts into the remaining days, because
        // QStringList::value returns a default string past the end.
        values << days.value(d - 1);
    }
    values << dataNo;
    c_.run(QStringLiteral("Update ArrangeData Set ") + sets.join(QStringLiteral(", ")) +
               QStringLiteral(" Where DataNo = ?"),
           values);
}

// An empty department or db::noDepartment() lists every shift. Otherwise only the shifts linked to
// the named department with ShiftSelect = 1 are listed.
QList<Record> Roster::shifts(const QString& department) const {
    QList<Record> out;
    // Holders without a department may work any shift.
    QSqlQuery q =
        department.isEmpty() || department == db::noDepartment()
            ? c_.run(QStringLiteral("SELECT ShiftType.* From ShiftType Order By ShiftType.ShiftNo"))
            : c_.run(QStringLiteral(
                         "SELECT ShiftType.* FROM (ShiftType INNER JOIN DepartmentShift ON "
                         "ShiftType.ShiftNo = DepartmentShift.ShiftNo) INNER JOIN DepartmentData "
                         "ON DepartmentShift.DepartmentNo = DepartmentData.DepartmentNo Where "
                         "DepartmentData.DepartmentName = ? and DepartmentShift.ShiftSelect = 1 "
                         "Order By ShiftType.ShiftNo"),
                     {department});
    while (db::next(q))
        out << recordOf(q);
    return out;
}

bool validRosterMonth(const QString& year, const QString& month, int* y, int* m) {
    bool okY = false, okM = false;
    // Both texts are trimmed before conversion: " 2024" with "13" gives false. On false, *y and *m
    // are left untouched. Either pointer may be null.
    const int yy = year.trimmed().toInt(&okY), mm = month.trimmed().toInt(&okM);
    if (!okY || !okM || yy < 1900 || yy > 2100 || mm < 1 || mm > 12) return false;
    if (y) *y = yy;
    if (m) *m = mm;
    return true;
}

} // namespace gravo::masterdata
