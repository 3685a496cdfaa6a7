/*
 * Judges one holder-day in a fixed order of calls. LoadHolder comes first, because LoadShift and
 * setDay derive the punch window from the holder's EffectiveTime. ResetResult then marks every
 * checked start and end "X", meaning expected but not yet seen. Each AnalyzePunch call turns one
 * of them into "V", "LA" or "EA". DecideResult lays the leaves over the sections, derives the day
 * code and, when asked, queues the day's events. Late events enter queue as soon as the punch is
 * judged, while an early-leave event waits in early until DecideResult sees the day code "EA".
 */
#include "analysis/DayEvaluator.h"

#include "syslib/CivilTime.h"
#include "syslib/TimeArith.h"

namespace gravo::analysis {

namespace {

const QString X = QStringLiteral("X");
const QString V = QStringLiteral("V");

// Reads two characters: "08:30" gives hour 8 and minute 30, but "8:30" gives hour 0, because "8:"
// is not a number.
int numberAt(const QString& text, int pos) {
    bool ok = false;
    const int n = text.mid(pos, 2).toInt(&ok);
    return ok ? n : 0;
}

} // namespace

int DayEvaluator::hourOf(const QString& text) {
    return numberAt(text, 0);
}
int DayEvaluator::minuteOf(const QString& text) {
    return numberAt(text, 3);
}

// Section times are minutes from the day's midnight, so an end of 1800 falls at 06:00 on the next
// date.
QDateTime DayEvaluator::startAt(int i) const {
    return dayStart(shift.day).addSecs(qint64(shift.clock.start[size_t(i)]) * 60);
}
QDateTime DayEvaluator::endAt(int i) const {
    return dayStart(shift.day).addSecs(qint64(shift.clock.end[size_t(i)]) * 60);
}

namespace {

// Minutes on one continuous count; the seconds of a punch are not counted.
qint64 minuteCount(const QDateTime& t) {
    // A punch at 08:30:59 counts as minute 510 of its day, the same as one at 08:30:00.
    return t.date().toJulianDay() * 1440 + t.time().hour() * 60 + t.time().minute();
}

} // namespace

void DayEvaluator::LoadHolder(const HolderStruct& h) {
    holder = h;
}

// Every section is copied, but inUse stops at the first blank start time, and the inUse == 6 test
// keeps that first one. A shift that was not found has no sections at all.
void DayEvaluator::LoadShift(const ShiftRow& row, const QDateTime& d) {
    shift = ShiftStruct();
    shift.ShiftNo = row.ShiftNo;
    shift.ShiftName = row.ShiftName;
    shift.inUse = 6;
    for (int i = 0; i < 6; ++i) {
        SectionStruct& s = shift.section[size_t(i)];
        s.startText = row.StartTime[size_t(i)];
        s.endText = row.EndTime[size_t(i)];
        s.startHour = quint8(hourOf(s.startText));
        s.startMinute = quint8(minuteOf(s.startText));
        s.endHour = quint8(hourOf(s.endText));
        s.endMinute = quint8(minuteOf(s.endText));
        s.startCheck = row.StartCheck[size_t(i)];
        s.endCheck = row.EndCheck[size_t(i)];
        if (shift.inUse == 6 && isBlankTime(s.startText)) shift.inUse = i;
    }
    if (!row.found) shift.inUse = 0;
    for (int i = 0; i < shift.inUse; ++i) {
        const SectionStruct& s = shift.section[size_t(i)];
        shift.clock.add(s.startHour * 60 + s.startMinute, s.endHour * 60 + s.endMinute);
    }
    // setDay has to come after the clock is built, because the punch window is derived from it.
    setDay(d.date());
}

void DayEvaluator::setDay(const QDate& day) {
    shift.day = day;
    // Without sections the window holds the first six hours of the day.
    const QDateTime base = dayStart(day);
    shift.windowStart =
        shift.inUse ? base.addSecs(qint64(shift.clock.windowStart(holder.rule.EffectiveTime)) * 60)
                    : base;
    shift.windowEnd = base.addSecs(qint64(shift.clock.windowEnd()) * 60);
}

bool DayEvaluator::shiftTimesValid() const {
    for (int i = 0; i < shift.inUse; ++i) {
        const SectionStruct& s = shift.section[size_t(i)];
        if (!isClockTime(s.startText.trimmed()) || !isClockTime(s.endText.trimmed())) return false;
    }
    return true;
}

void DayEvaluator::ResetResult() {
    for (size_t i = 0; i < 6; ++i) {
        result.start[i] = shift.section[i].startCheck ? X : QString();
        result.end[i] = shift.section[i].endCheck ? X : QString();
    }
}

void DayEvaluator::AnalyzePunch(const QDateTime& t) {
    // Minutes between the punch and the section times laid on the day: a night
    // section's end on the next morning is as near as a day section's end.
    const qint64 p = minuteCount(t), base = shift.day.toJulianDay() * 1440;
    const Tolerances& r = holder.rule;
    // Each punch fills at most one result: the first section, in order, whose open start or end
    // accepts it. Only a start still at "X" can take a punch.
    for (int i = 0; i < shift.inUse; ++i) {
        const SectionStruct& s = shift.section[size_t(i)];
        if (result.start[size_t(i)] == X) {
            // c is the scheduled start minus the punch: with start 08:00, LaterLate 5 and
            // LaterAbsent 10, a punch at 08:07 gives -7 and becomes "LA", 08:03 becomes "V", and
            // 08:12 (-12) falls through to the end checks.
            const qint64 c = base + shift.clock.start[size_t(i)] - p;
            if (c >= -r.LaterAbsent && c <= r.EffectiveTime) {
                if (c < -r.LaterLate) {
                    result.start[size_t(i)] = QStringLiteral("LA");
                    // The late event is queued at once, whatever queueEvents DecideResult is later
                    // given.
                    QueueAbsent(holder.HolderNo, QStringLiteral("LA"), startAt(i), t, shift.day);
                } else {
                    result.start[size_t(i)] = V;
                }
                return;
            }
        }
        // Ends are not guarded by "X", so a later accepted punch overwrites an earlier one: an
        // "EA" can become "V" when the holder punches again nearer the end. Only the last section
        // takes any punch after its end.
        if (s.endCheck) {
            const qint64 e = p - (base + shift.clock.end[size_t(i)]);
            const bool lastSection = i == shift.inUse - 1;
            const bool belongs =
                lastSection ? e >= -r.AdvanceAbsent : (e >= -r.AdvanceAbsent && e < r.EarlyTime);
            if (belongs) {
                if (e < -r.AdvanceEarly) {
                    result.end[size_t(i)] = QStringLiteral("EA");
                    early = {holder.HolderNo, QStringLiteral("EA"), t, endAt(i), shift.day};
                } else {
                    result.end[size_t(i)] = V;
                }
                return;
            }
        }
    }
}

// The texts are compared as strings, so only two-digit "HH:MM" compares rightly, with both bounds
// inclusive. When to is less than from the span crosses midnight: "22:00" to "06:00" holds both
// "23:30" and "05:00".
bool DayEvaluator::IsLeaveTime(const QString& from, const QString& to, const QString& t) {
    if (to < from)
        return (t >= from && t <= QLatin1String("23:59")) ||
               (t >= QLatin1String("00:00") && t <= to);
    return from <= t && t <= to;
}

void DayEvaluator::DecideResult(bool queueEvents, int day) {
    result.day = V;
    // A leave replaces whatever code a covered start or end had, including "X", "LA" and "EA".
    for (const SlotStruct& slot : result.leave) {
        if (slot.code.isEmpty()) continue;
        for (int i = 0; i < shift.inUse; ++i) {
            const SectionStruct& s = shift.section[size_t(i)];
            if (IsLeaveTime(slot.from, slot.to, s.startText)) result.start[size_t(i)] = slot.code;
            if (IsLeaveTime(slot.from, slot.to, s.endText)) result.end[size_t(i)] = slot.code;
        }
    }
    bool late = false, earlySeen = false;
    // Any "X" makes the day "X" and stops the scan. Otherwise the last code that is neither empty
    // nor "V" wins, and a late start together with an early end becomes "BA".
    for (int i = 0; i < shift.inUse; ++i) {
        const QString& st = result.start[size_t(i)];
        const QString& en = result.end[size_t(i)];
        if (st == X || en == X) {
            result.day = X;
            break;
        }
        if (!st.isEmpty() && st != V) {
            result.day = st;
            if (result.day == QLatin1String("LA")) late = true;
        }
        if (!en.isEmpty() && en != V) {
            result.day = en;
            if (result.day == QLatin1String("EA")) earlySeen = true;
        }
    }
    if (late && earlySeen) result.day = QStringLiteral("BA");
    if (!queueEvents) return;
    if (result.day == QLatin1String("BA")) {
        // This needs setWorkMonth first, and the event is scheduled at the first section's start
        // with no punch.
        const QDate date(year_, month_, day);
        QueueAbsent(holder.HolderNo, QStringLiteral("BA"),
                    dayStart(date).addSecs(qint64(shift.clock.firstStart()) * 60), QDateTime(),
                    date);
    } else if (result.day == QLatin1String("EA")) {
        // The held early event is queued only when the day ends as "EA"; a "BA" day queues the
        // "BA" event instead.
        QueueAbsent(early.HolderNo, early.code, early.scheduled, early.punch, early.day);
    }
}

void DayEvaluator::QueueAbsent(const QString& h, const QString& code, const QDateTime& scheduled,
                               const QDateTime& punch, const QDate& day) {
    queue.push_back({h, code, scheduled, punch, day});
}

void DayEvaluator::setLeave(int slot, const QString& code, const QString& from, const QString& to) {
    SlotStruct& s = result.leave[size_t(slot)];
    s.code = code;
    s.from = from;
    s.to = to;
}

// An empty code makes DecideResult skip the slot.
void DayEvaluator::clearLeaves() {
    for (int i = 0; i < 2; ++i)
        setLeave(i, QString(), QStringLiteral("00:00"), QStringLiteral("00:00"));
}

} // namespace gravo::analysis
