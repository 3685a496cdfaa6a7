#pragma once
#include <array>
#include <QDateTime>
#include <QStringList>

namespace gravo {

// The sections of a shift laid on the day they are worked, in minutes from 00:00
// of that day. The times are read in order (start 1, end 1, start 2, end 2, ...):
// a time earlier than the one before it lies on the next day, and so does every
// time after it. A section 22:00-06:00 thus runs from 1320 to 1800, and a shift
// 20:00-23:59, 00:00-04:00 ends at 1680. Times of one day stay as they are.
struct ShiftClock {
    int inUse = 0;
    std::array<int, 6> start{}, end{};

    // Appends the next section from its clock times (minutes after 00:00).
    void add(int startMinute, int endMinute);
    // The sections before the first blank start time; hours and minutes are the
    // numbers at characters 1-2 and 4-5 of each text (0 when not a number).
    static ShiftClock fromTexts(const QStringList& starts, const QStringList& ends);

    int firstStart() const { return inUse ? start[0] : 0; }
    int lastEnd() const { return inUse ? end[size_t(inUse - 1)] : 0; }
    // The worked minutes: every section from its start to its end.
    int minutes() const;

    // The punch window: from EffectiveTime before the first start to six hours
    // after the last end. A shift without sections has none.
    int windowStart(int effective) const { return firstStart() - effective; }
    int windowEnd() const { return lastEnd() + 6 * 60; }
};

// Seconds of a civil date-time on one continuous count (the day number times 86400
// plus the clock): wall-clock arithmetic, the same on every night of the year.
inline qint64 civilSeconds(const QDateTime& t) {
    return t.date().toJulianDay() * 86400 + t.time().msecsSinceStartOfDay() / 1000;
}
inline qint64 daySeconds(const QDate& d) {
    return d.toJulianDay() * 86400;
}

// The day a punch at t belongs to. clockOf(day) gives the holder's shift of a day
// laid out (nullptr when his roster has no shift that day) and effective his
// EffectiveTime in minutes.
//
// A day's punches are those inside its punch window, ends included. Windows of
// neighbouring days may overlap (a night shift's window runs until noon, the next
// day's early shift opens its window at dawn); there the punch goes to the day
// whose sections lie nearer: the distance is 0 inside the span from the first start
// to the last end, otherwise the time to the nearer of the two; at an equal distance
// the later day takes it, since its start still waits for a punch. So each punch
// belongs to one day only. A punch that no window holds belongs to its calendar
// date when it comes after that date's window, or when that date's shift has no
// sections: a punch late in the evening still ends a day shift, as it always did.
// Any other punch belongs to no day.
template <class ClockOf>
QDate dayOfPunch(const QDateTime& t, int effective, const ClockOf& clockOf) {
    const qint64 s = civilSeconds(t);
    const QDate date = t.date();
    QDate best;
    qint64 bestDistance = 0;
    for (int k = -1; k <= 1; ++k) {
        const QDate day = date.addDays(k);
        const ShiftClock* clock = clockOf(day);
        if (!clock || clock->inUse == 0) continue;
        const qint64 base = daySeconds(day);
        if (s < base + qint64(clock->windowStart(effective)) * 60 ||
            s > base + qint64(clock->windowEnd()) * 60)
            continue;
        const qint64 first = base + qint64(clock->firstStart()) * 60,
                     last = base + qint64(clock->lastEnd()) * 60;
        const qint64 distance = s < first ? first - s : s > last ? s - last : 0;
        if (!best.isValid() || distance <= bestDistance) {
            best = day;
            bestDistance = distance;
        }
    }
    if (best.isValid()) return best;
    const ShiftClock* own = clockOf(date);
    if (!own) return QDate();
    if (own->inUse == 0 || s > daySeconds(date) + qint64(own->windowEnd()) * 60) return date;
    return QDate();
}

// When a leave starts: the date of its LeaveDate at its from time (rows written
// elsewhere may be dated at midnight); LeaveDate itself when the time is no clock time.
QDateTime leaveStart(const QDateTime& leaveDate, const QString& fromTime);

// The day a leave starting at `at` belongs to: the day before when `at` lies in that
// day's sections (the night part of a night shift), otherwise its own date.
template <class ClockOf> QDate dayOfLeave(const QDateTime& at, const ClockOf& clockOf) {
    const QDate before = at.date().addDays(-1);
    if (const ShiftClock* clock = clockOf(before); clock && clock->inUse > 0) {
        const qint64 s = civilSeconds(at), base = daySeconds(before);
        if (s >= base + qint64(clock->firstStart()) * 60 &&
            s < base + qint64(clock->lastEnd()) * 60)
            return before;
    }
    return at.date();
}

} // namespace gravo
