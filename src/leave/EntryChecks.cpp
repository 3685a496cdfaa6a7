/*
 * Checks a leave or overtime entry just before it is saved: the unit text, the reason's length and
 * characters, that an overtime yields hours, and that the times do not overlap the holder's other
 * records in the same table. The overlap test works on minute spans: each record's times become a
 * Span counted from the start of a plan day and shifted by whole days for records dated the day
 * before or after. That way a record running past midnight meets the records of the next day.
 */
#include "leave/EntryChecks.h"

#include "schema/Tables.h"
#include "syslib/CivilTime.h"
#include "syslib/TimeArith.h"

namespace gravo::leave {

namespace {

// Minutes in a day: added to an end that wraps past midnight, and used to shift the spans of
// neighbouring days.
constexpr int DayMinutes = 24 * 60;

// A record's time as minutes from the start of its day: from..to, past midnight
// when the end is not after the start (as the hours are counted).
struct Span {
    // Minutes from the start of the plan day; these can be negative for the day before or past
    // 1440 for a wrapped or later span.
    int from = 0, to = 0;
    bool overlaps(const Span& o) const {
        // Spans are half-open, so 08:00-12:00 and 12:00-16:00 do not overlap. The equality clause
        // makes two identical empty spans (both 18:00-18:00) collide, which the strict test alone
        // misses.
        return (from < o.to && o.from < to) || (from == o.from && to == o.to);
    }
};

// Gives nothing when either text is not a clock time, so such a record is never compared. Example:
// 22:00-06:00 dated the day before is 1320..1800, shifted by -1440 to -120..360, which overlaps
// 05:00-07:00 (300..420).
std::optional<Span> spanOf(const QString& from, const QString& to, int dayOffset) {
    if (!isClockTime(from) || !isClockTime(to)) return std::nullopt;
    const ClockTime f = parseClockTime(from), t = parseClockTime(to);
    Span s{f.hour * 60 + f.minute, t.hour * 60 + t.minute};
    // Only an end strictly before the start wraps; an equal start and end give an empty span.
    if (s.to < s.from) s.to += DayMinutes;
    s.from += dayOffset * DayMinutes;
    s.to += dayOffset * DayMinutes;
    return s;
}

} // namespace

std::optional<QString> unitText(const QString& typed) {
    if (typed.trimmed().isEmpty()) return QStringLiteral("1"); // the unit box's first text
    bool ok = false;
    // Exact comparison works here because 1 and 0.5 are exact doubles, so "0.50" and "1.000" pass
    // while "0.499" does not.
    const double v = typed.trimmed().toDouble(&ok);
    if (!ok) return std::nullopt;
    if (v == 1.0) return QStringLiteral("1");
    if (v == 0.5) return QStringLiteral("0.5");
    return std::nullopt;
}

void checkUnit(const QString& typed) {
    if (!unitText(typed))
        throw Refusal(QStringLiteral("InvalidUnit"), QStringLiteral("The unit must be 1 or 0.5!"));
}

void checkReason(const QString& reason) {
    // The limit is the LeaveData Reason column's width, whatever the kind. The size is counted in
    // UTF-16 units.
    const int width = schema::charWidth(QStringLiteral("LeaveData"), QStringLiteral("Reason"));
    if (reason.size() > width)
        throw Refusal(QStringLiteral("ReasonTooLong"),
                      QStringLiteral("The reason may hold at most %1 characters!"), QString(),
                      QString::number(width));
    // Other_Control covers tab, line feed, carriage return and escape, among others.
    for (const QChar ch : reason)
        if (ch.category() == QChar::Other_Control)
            throw Refusal(QStringLiteral("ReasonControl"),
                          QStringLiteral("The reason may not hold control characters such as "
                                         "line breaks or tabs!"));
}

void checkHours(Kind k, const Plan& plan) {
    // Leave totals are not checked here; each overtime plan row with a total of zero or less is
    // refused.
    if (k != Kind::OverTime) return;
    for (const DayRow& row : plan.rows)
        if (row.total <= 0)
            throw Refusal(QStringLiteral("NoHours"), QStringLiteral("These times give no hours!"));
}

void checkOverlap(const db::Connection& c, Kind k, const QString& holderNo, const QString& from,
                  const QString& to, const Plan& plan, std::optional<qint64> except) {
    const QString table = tableOf(k), date = dateColumnOf(k);
    // Times that do not parse skip the check; within saveEntry, planEntry has already refused
    // them.
    const std::optional<Span> mine = spanOf(from, to, 0);
    if (!mine) return;
    for (const DayRow& row : plan.rows) {
        // The window runs from the start of the day before to the end of the day after, so a night
        // record of the day before is seen too. The same record may be read again for the next
        // plan row.
        QSqlQuery q = c.run(QStringLiteral("Select DataNo, %2, FromTime, ToTime From %1 Where "
                                           "HolderNo = ? And %2 Between ? And ?")
                                .arg(table, date),
                            {holderNo, dayStart(row.day.addDays(-1)), dayEnd(row.day.addDays(1))});
        while (db::next(q)) {
            // The record being edited is skipped, so re-saving it cannot collide with its own
            // stored times.
            if (except && q.value(0).toLongLong() == *except) continue;
            const QDate day = civilFromValue(q.value(1)).date();
            const QString f = q.value(2).toString().trimmed(), t = q.value(3).toString().trimmed();
            // The offset is the number of whole days from the plan day to the record's date: -1, 0
            // or 1.
            const std::optional<Span> other = spanOf(f, t, int(row.day.daysTo(day)));
            if (other && mine->overlaps(*other))
                throw Refusal(QStringLiteral("RecordOverlaps"),
                              QStringLiteral("This time overlaps a record already entered for the "
                                             "holder: %1"),
                              QString(),
                              QStringLiteral("%1 %2-%3").arg(day.toString(Qt::ISODate), f, t));
        }
    }
}

} // namespace gravo::leave
