/*
 * Turns leave hours into days using the hours of the shift rostered on each day. shiftHours adds
 * up a shift's periods, and leaveDays divides by that length or by a standard day. DayLengths
 * batches the roster lookups for one year: callers name each holder and day with need, which sets
 * one bit per day in a per-holder, per-month word. load then reads every shift type once and,
 * month by month, only the day columns some holder needs, filling a flat table of hours that hours
 * reads. Every need call must come before load, because that table is sized from the needed words
 * when load runs.
 */
#include "leave/LeaveDays.h"

#include "db/TextRows.h"
#include "syslib/TimeArith.h"

#include <cmath>

namespace gravo::leave {

double shiftHours(const ShiftPeriods& p) {
    int minutes = 0;
    // Start i is paired with end i, only as far as both lists reach.
    for (int i = 0; i < p.starts.size() && i < p.ends.size(); ++i) {
        const QString& start = p.starts[i];
        const QString& end = p.ends[i];
        // A blank start ends the list, so later periods are ignored even when filled. An
        // unparsable start or end skips only its own period.
        if (isBlankTime(start)) break;
        if (!isClockTime(start) || !isClockTime(end)) continue;
        const ClockTime a = parseClockTime(start), b = parseClockTime(end);
        int m = (b.hour * 60 + b.minute) - (a.hour * 60 + a.minute);
        // An end not after the start adds a day, so an equal start and end count 24 hours. For
        // 22:00-06:00: 360-1320 = -960, +1440 = 480 minutes, which is 8 hours.
        if (m <= 0) m += 24 * 60;
        minutes += m;
    }
    return minutes / 60.0;
}

double leaveDays(double hours, std::optional<double> dayHours, double standardHours) {
    // A missing or non-positive shift length falls back to the standard hours. When that is not
    // positive either, the result is 0 rather than a division by zero.
    const double length = dayHours && *dayHours > 0 ? *dayHours : standardHours;
    if (length <= 0) return 0;
    // 1 hour of a 7.5-hour shift is 0.1333; times 100 gives 13.33, rounded to 13, so 0.13 day.
    return std::round(hours / length * 100.0) / 100.0;
}

int DayLengths::index(const QString& holderNo) const {
    // Keys are trimmed and upper-cased, so " ab1 " and "AB1" are the same holder.
    return holders_.value(holderNo.trimmed().toUpper(), -1);
}

void DayLengths::need(const QString& holderNo, const QDate& day) {
    // Days of other years are dropped, and hours gives nothing for them.
    if (day.year() != year_) return;
    const QString key = holderNo.trimmed().toUpper();
    auto it = holders_.constFind(key);
    if (it == holders_.cend()) {
        // A new holder's index is the count before insertion, so indices 0, 1, 2… match the blocks
        // of 12 words appended to needed_.
        it = holders_.insert(key, int(holders_.size()));
        needed_.resize(needed_.size() + 12, 0);
    }
    // The word is holder*12+month-1 and the bit is day-1, so day 31 uses bit 30. Example: holder
    // index 2 on 5 March gives word 26, bit 4.
    needed_[size_t(*it) * 12 + size_t(day.month() - 1)] |= 1u << (day.day() - 1);
}

void DayLengths::load(const db::Connection& c, const QString& holderNo) {
    // With nothing needed, no query runs and hours_ stays empty, so every hours call gives
    // nothing.
    if (needed_.empty()) return;
    QHash<QString, float> shifts; // shift number (upper case) → hours
    QSqlQuery s = c.run(QStringLiteral("Select * From ShiftType"));
    while (db::next(s)) {
        ShiftPeriods p;
        for (int i = 1; i <= 6; ++i) {
            p.starts << s.value(QStringLiteral("StartTime%1").arg(i)).toString();
            p.ends << s.value(QStringLiteral("EndTime%1").arg(i)).toString();
        }
        // Shift numbers are keyed trimmed and upper-cased, matching how roster cells are
        // normalised below.
        shifts.insert(s.value(QStringLiteral("ShiftNo")).toString().trimmed().toUpper(),
                      float(shiftHours(p)));
    }
    // Each (holder, month, day) slot starts at -1, meaning no length. There are 31 slots for every
    // month, whatever its length.
    hours_.assign(needed_.size() * 31, -1.0f);
    // The days of each month that some holder has leave on.
    quint32 monthDays[13] = {};
    for (size_t i = 0; i < needed_.size(); ++i)
        monthDays[i % 12 + 1] |= needed_[i];
    QHash<QString, float> cells; // a cell's text as stored → hours
    // With a holder, only his roster rows are read. Otherwise the query reads every holder with a
    // LeaveData row in the month, and holders never named are skipped by index.
    const bool one = !holderNo.isEmpty();
    for (int month = 1; month <= 12; ++month) {
        if (monthDays[month] == 0) continue;
        // Only the day columns with leave, of the holders with leave in the month.
        QList<int> days;
        QString columns;
        // Columns are added in day order, so column 1+i of a row holds day days[i].
        for (int d = 0; d < 31; ++d)
            if (monthDays[month] & (1u << d)) {
                days << d;
                columns += QStringLiteral(", Day%1").arg(d + 1);
            }
        const QDate first(year_, month, 1);
        db::TextRows rows(
            c,
            QStringLiteral("Select HolderNo%1 From ArrangeData Where YearStr = ? And MonthStr = ? "
                           "And %2")
                .arg(columns, one ? QStringLiteral("HolderNo = ?")
                                  : QStringLiteral("HolderNo In (Select HolderNo From LeaveData "
                                                   "Where LeaveDate >= ? And LeaveDate < ?)")),
            one ? db::Values{QString::number(year_), QString::number(month), holderNo}
                : db::Values{QString::number(year_), QString::number(month),
                             QDateTime(first, QTime(0, 0)),
                             QDateTime(first.addMonths(1), QTime(0, 0))});
        while (rows.next()) {
            const int holder = index(rows.text(0));
            if (holder < 0) continue;
            const size_t at = size_t(holder) * 12 + size_t(month - 1);
            for (int i = 0; i < days.size(); ++i) {
                // A day selected only because another holder needs it stays -1 for this holder.
                if (!(needed_[at] & (1u << days[i]))) continue;
                const QString cell = rows.text(1 + i);
                // The cache is keyed by the raw cell text, so each distinct text is trimmed,
                // upper-cased and looked up only once. A blank cell or an unknown shift maps to
                // -1.
                auto known = cells.constFind(cell);
                if (known == cells.cend()) {
                    const QString shift = cell.trimmed().toUpper();
                    known =
                        cells.insert(cell, shift.isEmpty() ? -1.0f : shifts.value(shift, -1.0f));
                }
                hours_[at * 31 + size_t(days[i])] = *known;
            }
        }
    }
}

std::optional<double> DayLengths::hours(const QString& holderNo, const QDate& day) const {
    if (day.year() != year_ || hours_.empty()) return std::nullopt;
    const int holder = index(holderNo);
    if (holder < 0) return std::nullopt;
    // Uses the same layout load fills: (holder*12+month-1)*31+day-1.
    const float h =
        hours_[(size_t(holder) * 12 + size_t(day.month() - 1)) * 31 + size_t(day.day() - 1)];
    if (h < 0) return std::nullopt;
    return double(h);
}

} // namespace gravo::leave
