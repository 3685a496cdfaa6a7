/*
 * Holiday calendars are kept per shift and year in HolidayData, as twelve month rows with one flag
 * column per day. Named holidays are kept in HolidayType, keyed by month and day. Saving or
 * deleting a calendar first passes every day whose mark changes to the month-close check; a save
 * then replaces all the rows in one transaction. Named holidays have their month and day checked
 * and stored as plain numbers, and they can be listed in calendar order.
 */
#include "masterdata/Holidays.h"

#include "leave/MonthClose.h"
#include "syslib/DuplicateKey.h"

#include <algorithm>
#include <QDate>

namespace gravo::masterdata {

bool Holidays::hasCalendar(const QString& shiftNo, const QString& year) const {
    return db::next(
        c_.run(QStringLiteral("Select DataNo From HolidayData Where ShiftNo = ? and YearStr = ?"),
               {shiftNo, year}));
}

HolidayCalendar Holidays::calendar(const QString& shiftNo, const QString& year) const {
    // The calendar starts with every mark cleared, so a month without a row reads as having no
    // holidays.
    HolidayCalendar cal{};
    QSqlQuery q =
        c_.run(QStringLiteral("Select * From HolidayData Where ShiftNo = ? and YearStr = ?"),
               {shiftNo, year});
    while (db::next(q)) {
        const int month = q.value(QStringLiteral("MonthStr")).toInt();
        // A row whose month text is not 1 to 12 is skipped rather than used as an index.
        if (month < 1 || month > 12) continue;
        for (int d = 1; d <= 31; ++d)
            cal[size_t(month - 1)][size_t(d - 1)] =
                q.value(QStringLiteral("Day%1").arg(d)).toInt() != 0;
    }
    return cal;
}

void Holidays::requireChangesOpen(const QString& shiftNo, const QString& year,
                                  const HolidayCalendar& days) const {
    // Only the days whose mark changes matter: a closed month keeps its holidays.
    const HolidayCalendar stored = calendar(shiftNo, year);
    // A year text that is not a number gives 0.
    const int y = year.trimmed().toInt();
    // Days that are not dates in that year, such as 31 February, are skipped. Each other day whose
    // mark differs from the stored one is passed to requireOpen.
    for (int m = 1; m <= 12; ++m)
        for (int d = 1; d <= 31; ++d)
            if (stored[size_t(m - 1)][size_t(d - 1)] != days[size_t(m - 1)][size_t(d - 1)] &&
                QDate(y, m, d).isValid())
                leave::requireOpen(c_, QDate(y, m, d));
}

void Holidays::saveCalendar(const QString& shiftNo, const QString& year,
                            const HolidayCalendar& days) const {
    db::Transaction t(c_);
    // The check runs against the stored marks before the delete replaces them.
    requireChangesOpen(shiftNo, year, days);
    c_.run(QStringLiteral("Delete From HolidayData Where ShiftNo = ? and YearStr = ?"),
           {shiftNo, year});
    // The columns are ShiftNo, YearStr and MonthStr, then Day1 to Day31, which makes 34
    // placeholders per row.
    QStringList cols{QStringLiteral("ShiftNo"), QStringLiteral("YearStr"),
                     QStringLiteral("MonthStr")},
        marks{"?", "?", "?"};
    for (int d = 1; d <= 31; ++d) {
        cols << QStringLiteral("Day%1").arg(d);
        marks << QStringLiteral("?");
    }
    const QString sql = QStringLiteral("Insert Into HolidayData (%1) Values (%2)")
                            .arg(cols.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
    // All twelve months are written, including months with no holidays, so a saved calendar has
    // one row per month.
    for (int m = 1; m <= 12; ++m) {
        db::Values v{shiftNo, year, QString::number(m)};
        for (int d = 1; d <= 31; ++d)
            v << (days[size_t(m - 1)][size_t(d - 1)] ? 1 : 0);
        c_.run(sql, v);
    }
    t.commit();
}

void Holidays::deleteCalendar(const QString& shiftNo, const QString& year) const {
    // An empty calendar as the target makes every stored mark a change, so every marked day goes
    // through the open-month check.
    requireChangesOpen(shiftNo, year, HolidayCalendar{});
    c_.run(QStringLiteral("Delete From HolidayData Where ShiftNo = ? and YearStr = ?"),
           {shiftNo, year});
}

RecordStore Holidays::named() const {
    return RecordStore(c_, QStringLiteral("HolidayType"), QStringLiteral("DataNo"),
                       QStringLiteral("DataNo"));
}

QList<Record> Holidays::namedInCalendarOrder() const {
    QList<Record> rows = named().list();
    // The sort key is month × 100 + day, so 3 May gives 503. An unreadable month or day gives
    // 100000, which sorts last.
    const auto when = [](const Record& r) {
        bool okM = false, okD = false;
        const int m = r.value(QStringLiteral("HolidayMonth")).toString().trimmed().toInt(&okM);
        const int d = r.value(QStringLiteral("HolidayDay")).toString().trimmed().toInt(&okD);
        return okM && okD ? m * 100 + d : 100000;
    };
    // Ties on date are broken by name, ignoring case; the sort is stable, so rows equal on both
    // keep their list order.
    std::stable_sort(rows.begin(), rows.end(), [&when](const Record& a, const Record& b) {
        const int wa = when(a), wb = when(b);
        if (wa != wb) return wa < wb;
        return a.value(QStringLiteral("HolidayName"))
                   .toString()
                   .compare(b.value(QStringLiteral("HolidayName")).toString(),
                            Qt::CaseInsensitive) < 0;
    });
    return rows;
}

QList<QPair<int, int>> Holidays::namedDays() const {
    QList<QPair<int, int>> out;
    QSqlQuery q = c_.run(QStringLiteral("Select HolidayMonth, HolidayDay From HolidayType"));
    while (db::next(q)) {
        bool okM = false, okD = false;
        const int m = q.value(0).toString().trimmed().toInt(&okM),
                  d = q.value(1).toString().trimmed().toInt(&okD);
        // Only pairs with a month from 1 to 12 and a day from 1 to 31 are returned; unreadable
        // rows are dropped.
        if (okM && okD && m >= 1 && m <= 12 && d >= 1 && d <= 31) out.append({m, d});
    }
    return out;
}

void Holidays::saveNamed(Record r, bool isNew, const QString& dataNo) const {
    bool okM = false, okD = false;
    const int m = r.value(QStringLiteral("HolidayMonth")).toString().trimmed().toInt(&okM);
    const int d = r.value(QStringLiteral("HolidayDay")).toString().trimmed().toInt(&okD);
    // 2000 is a leap year: every date that some year has is valid in it.
    if (!okM || !okD || !QDate(2000, m, d).isValid())
        throw Error(QStringLiteral("InvalidDate"),
                    QStringLiteral("Month %1, day %2 is not a date.")
                        .arg(r.value(QStringLiteral("HolidayMonth")).toString(),
                             r.value(QStringLiteral("HolidayDay")).toString()));
    // Storing plain numbers turns " 05" into "5", so the duplicate lookup below compares a single
    // spelling.
    r[QStringLiteral("HolidayMonth")] = QString::number(m);
    r[QStringLiteral("HolidayDay")] = QString::number(d);
    // The record never writes its own DataNo; an update finds its row by the dataNo argument.
    r.remove(QStringLiteral("DataNo"));
    const RecordStore store = named();
    if (isNew) {
        // Only a new holiday is checked for a month and day that are already taken.
        if (db::next(c_.run(
                QStringLiteral(
                    "Select DataNo From HolidayType Where HolidayMonth = ? and HolidayDay = ?"),
                {QString::number(m), QString::number(d)})))
            throw DuplicateKey(QStringLiteral("HolidayMonth"));
        store.insert(r);
    } else {
        store.update(dataNo, r);
    }
}

} // namespace gravo::masterdata
