/*
 * Recomputes a month's arranged and actual working hours from the roster (ArrangeData) and the
 * attendance analysis (AttendResult), and writes them into existing WorkTimeData rows.
 * recomputeWorkTime reads the shift lengths, the day codes and the roster rows through monthHours,
 * which builds one Hours entry per roster row. It then updates the matching WorkTimeData row by
 * DataNo inside one transaction. Holders are matched across tables by trimmed, upper-cased
 * HolderNo, and a holder without a WorkTimeData row is skipped, not inserted.
 */
#include "reports/WorkTime.h"

#include "db/Conditions.h"
#include "leave/MonthClose.h"
#include "syslib/ShiftClock.h"
#include "syslib/TimeArith.h"

#include <QDate>
#include <QHash>

namespace gravo::reports {

int shiftMinutes(const QStringList& starts, const QStringList& ends) {
    // The sections as the analysis lays them on the day.
    return ShiftClock::fromTexts(starts, ends).minutes();
}

namespace {

// Maps each ShiftType number, trimmed and upper-cased, to its length in minutes from its six start
// and end columns; two rows that normalise to the same number keep the last one read.
QHash<QString, int> shiftLengths(const db::Connection& c) {
    QHash<QString, int> out;
    QSqlQuery q = c.run(QStringLiteral("Select * From ShiftType"));
    while (q.next()) {
        QStringList starts, ends;
        for (int k = 1; k <= 6; ++k) {
            starts << q.value(QStringLiteral("StartTime%1").arg(k)).toString();
            ends << q.value(QStringLiteral("EndTime%1").arg(k)).toString();
        }
        out.insert(q.value(QStringLiteral("ShiftNo")).toString().trimmed().toUpper(),
                   shiftMinutes(starts, ends));
    }
    return out;
}

// Builds the list Day1 to Day31 prefixed with the table name. Selected after HolderNo, the day
// columns sit at query positions 1 to 31, which the loops below read by index.
QString dayColumns(const QString& table) {
    QStringList cols;
    for (int d = 1; d <= 31; ++d)
        cols << QStringLiteral("%1.Day%2").arg(table).arg(d);
    return cols.join(QLatin1Char(','));
}

// Binds year and month as strings under the :year and :month names that every query here uses.
db::NamedValues monthValues(int year, int month) {
    return {{QStringLiteral(":year"), QString::number(year)},
            {QStringLiteral(":month"), QString::number(month)}};
}

// The month's analysis results by holder: the day codes of days 1 to 31.
QHash<QString, QStringList> monthResults(const db::Connection& c, int year, int month) {
    // Keyed by upper-cased holder number; a holder with two result rows keeps the last one read.
    QHash<QString, QStringList> results;
    QSqlQuery q = c.runNamed(
        QStringLiteral("Select HolderNo,") + dayColumns(QStringLiteral("AttendResult")) +
            QStringLiteral(" From AttendResult Where YearStr = :year And MonthStr = :month"),
        monthValues(year, month));
    while (q.next()) {
        QStringList days;
        for (int d = 1; d <= 31; ++d)
            days << q.value(d).toString().trimmed();
        results.insert(q.value(0).toString().trimmed().toUpper(), days);
    }
    return results;
}

struct Hours {
    QString holder;
    double arranged, actual;
    int arrangedDays, days; // days with a shift; of them, days worked
};

// The arranged and actual hours of the month's rosters (of one department when
// chosen): a shift's length counts as arranged, and as actual on a day that the
// analysis gave a code other than absent; such a day is a day worked.
QList<Hours> monthHours(const db::Connection& c, int year, int month, const QString& department) {
    const QHash<QString, int> lengths = shiftLengths(c);
    const QHash<QString, QStringList> results = monthResults(c, year, month);
    QString sql = QStringLiteral("Select ArrangeData.HolderNo,") +
                  dayColumns(QStringLiteral("ArrangeData")) + QStringLiteral(" From ArrangeData");
    db::Conditions where;
    where.department(department);
    // The holder and department tables are joined only when the department filter produced a
    // condition; with no department the roster table is read alone.
    if (!where.isEmpty())
        sql += QStringLiteral(
            " Inner Join HolderData On ArrangeData.HolderNo = HolderData.HolderNo Left Join "
            "DepartmentData On HolderData.DepartmentNo = DepartmentData.DepartmentNo");
    where.add(QStringLiteral("ArrangeData.YearStr = :year And ArrangeData.MonthStr = :month"),
              monthValues(year, month));
    QList<Hours> hours;
    const int monthDays = QDate(year, month, 1).daysInMonth();
    QSqlQuery q = c.runNamed(sql + where.where(), where.values());
    while (q.next()) {
        const QString holder = q.value(0).toString().trimmed();
        // A holder with no analysis row gets an empty list, so each shift day counts as arranged
        // but none counts as actual.
        const QStringList result = results.value(holder.toUpper());
        int arranged = 0, actual = 0, arrangedDays = 0, days = 0;
        // Cells of days the month does not have (Day30 of February) are no work.
        for (int d = 1; d <= monthDays; ++d) {
            const QString shift = q.value(d).toString().trimmed();
            if (shift.isEmpty()) continue;
            // A shift number missing from ShiftType adds 0 minutes but still counts as an arranged
            // day.
            const int minutes = lengths.value(shift.toUpper(), 0);
            arranged += minutes;
            ++arrangedDays;
            // Guards against a short analysis row. Codes were trimmed in monthResults, so only a
            // blank code or X (in any case) leaves the day unworked.
            const QString code = d <= result.size() ? result[d - 1] : QString();
            if (!code.isEmpty() && code.compare(QLatin1String("X"), Qt::CaseInsensitive) != 0) {
                actual += minutes;
                ++days;
            }
        }
        // Minutes become hours here: 450 arranged minutes give 7.5.
        hours.append({holder, arranged / 60.0, actual / 60.0, arrangedDays, days});
    }
    return hours;
}

// The month's WorkTimeData rows by holder.
QHash<QString, qint64> workTimeRows(const db::Connection& c, int year, int month) {
    QHash<QString, qint64> rowOf;
    QSqlQuery q = c.runNamed(QStringLiteral("Select DataNo, HolderNo From WorkTimeData Where "
                                            "YearStr = :year And MonthStr = :month"),
                             monthValues(year, month));
    // Keys are normalised exactly like the lookup in recomputeWorkTime, so "a01 " finds the row
    // stored for "A01".
    while (q.next())
        rowOf.insert(q.value(1).toString().trimmed().toUpper(), q.value(0).toLongLong());
    return rowOf;
}

} // namespace

int recomputeWorkTime(db::Connection& c, int year, int month, const QString& department,
                      Progress& progress) {
    const QList<Hours> hours = monthHours(c, year, month, department);
    const QHash<QString, qint64> rowOf = workTimeRows(c, year, month);
    // The maximum counts every roster row, including holders without a WorkTimeData row, because
    // each loop pass steps once.
    progress.setMaximum(int(hours.size()));
    db::Transaction tx(c);
    // The month's open state is checked inside the transaction, before the first update.
    leave::requireOpen(c, year, month);
    db::Prepared update(
        c,
        QStringLiteral("Update WorkTimeData Set ArrangeTime = ?, ActualTime = ?, StandardDay = ?, "
                       "ActualDay = ? Where DataNo = ?"));
    int updated = 0;
    for (const Hours& h : hours) {
        const auto row = rowOf.constFind(h.holder.toUpper());
        if (row != rowOf.cend()) {
            // Values bind in placeholder order: ArrangeTime, ActualTime, StandardDay, ActualDay,
            // then the DataNo that selects the row.
            update.exec({h.arranged, h.actual, h.arrangedDays, h.days, row.value()});
            ++updated;
        }
        progress.step();
    }
    tx.commit();
    // Counts only holders that had a WorkTimeData row, so it can be less than the roster rows
    // read.
    return updated;
}

} // namespace gravo::reports
