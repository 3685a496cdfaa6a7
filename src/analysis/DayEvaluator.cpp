#include "analysis/DayEvaluator.h"

#include "syslib/CivilTime.h"
#include "syslib/TimeArith.h"

namespace gravo::analysis {

namespace {

const QString X = QStringLiteral("X");
const QString V = QStringLiteral("V");

int numberAt(const QString& text, int pos) {
    bool ok = false;
    const int n = text.mid(pos, 2).toInt(&ok);
    return ok ? n : 0;
}

} // namespace

int DayEvaluator::hourOf(const QString& text) { return numberAt(text, 0); }
int DayEvaluator::minuteOf(const QString& text) { return numberAt(text, 3); }

QDateTime DayEvaluator::at(const QDate& day, int hour, int minute) const {
    return civil(day, QTime(hour, minute, 0));
}

void DayEvaluator::LoadHolder(const HolderStruct& h) { holder = h; }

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
        if (shift.inUse == 6 && isBlankTime(s.startText))
            shift.inUse = i;
    }
    if (!row.found)
        shift.inUse = 0;
    const Tolerances& r = holder.rule;
    int hours = shift.section[0].startHour - r.EffectiveTime / 60;
    int minutes = shift.section[0].startMinute - r.EffectiveTime % 60;
    if (minutes < 0) {
        minutes += 60;
        hours -= 1;
    }
    if (hours < 0)
        hours += 24;
    const QTime dt = d.time();
    shift.windowStart = civil(d.date(), QTime(hours % 24, minutes, dt.second(), dt.msec()));
    const SectionStruct* last = shift.inUse > 0 ? &shift.section[size_t(shift.inUse - 1)] : nullptr;
    const QTime endTime(last ? last->endHour % 24 : 0, last ? last->endMinute % 60 : 0, dt.second(), dt.msec());
    shift.windowEnd = civil(d.date(), endTime).addSecs(6 * 3600);
}

bool DayEvaluator::shiftTimesValid() const {
    for (int i = 0; i < shift.inUse; ++i) {
        const SectionStruct& s = shift.section[size_t(i)];
        if (!isClockTime(s.startText.trimmed()) || !isClockTime(s.endText.trimmed()))
            return false;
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
    const int h = t.time().hour(), m = t.time().minute();
    const Tolerances& r = holder.rule;
    for (int i = 0; i < shift.inUse; ++i) {
        const SectionStruct& s = shift.section[size_t(i)];
        if (result.start[size_t(i)] == X) {
            const int c = (s.startHour - h) * 60 + (s.startMinute - m);
            if (c >= -r.LaterAbsent && c <= r.EffectiveTime) {
                if (c < -r.LaterLate) {
                    result.start[size_t(i)] = QStringLiteral("LA");
                    QueueAbsent(holder.HolderNo, QStringLiteral("LA"), at(t.date(), s.startHour, s.startMinute), t);
                } else {
                    result.start[size_t(i)] = V;
                }
                return;
            }
        }
        if (s.endCheck) {
            const int e = (h - s.endHour) * 60 + (m - s.endMinute);
            const bool lastSection = i == shift.inUse - 1;
            const bool belongs = lastSection ? e >= -r.AdvanceAbsent : (e >= -r.AdvanceAbsent && e < r.EarlyTime);
            if (belongs) {
                if (e < -r.AdvanceEarly) {
                    result.end[size_t(i)] = QStringLiteral("EA");
                    early = {holder.HolderNo, QStringLiteral("EA"), t, at(t.date(), s.endHour, s.endMinute)};
                } else {
                    result.end[size_t(i)] = V;
                }
                return;
            }
        }
    }
}

bool DayEvaluator::IsLeaveTime(const QString& from, const QString& to, const QString& t) {
    if (to < from)
        return (t >= from && t <= QLatin1String("23:59")) || (t >= QLatin1String("00:00") && t <= to);
    return from <= t && t <= to;
}

void DayEvaluator::DecideResult(bool queueEvents, int day) {
    result.day = V;
    for (const SlotStruct& slot : result.leave) {
        if (slot.code.isEmpty())
            continue;
        for (int i = 0; i < shift.inUse; ++i) {
            const SectionStruct& s = shift.section[size_t(i)];
            if (IsLeaveTime(slot.from, slot.to, s.startText))
                result.start[size_t(i)] = slot.code;
            if (IsLeaveTime(slot.from, slot.to, s.endText))
                result.end[size_t(i)] = slot.code;
        }
    }
    bool late = false, earlySeen = false;
    for (int i = 0; i < shift.inUse; ++i) {
        const QString& st = result.start[size_t(i)];
        const QString& en = result.end[size_t(i)];
        if (st == X || en == X) {
            result.day = X;
            break;
        }
        if (!st.isEmpty() && st != V) {
            result.day = st;
            if (result.day == QLatin1String("LA"))
                late = true;
        }
        if (!en.isEmpty() && en != V) {
            result.day = en;
            if (result.day == QLatin1String("EA"))
                earlySeen = true;
        }
    }
    if (late && earlySeen)
        result.day = QStringLiteral("BA");
    if (!queueEvents)
        return;
    if (result.day == QLatin1String("BA")) {
        const QDate date(year_, month_, day);
        QueueAbsent(holder.HolderNo, QStringLiteral("BA"),
                    at(date, shift.section[0].startHour, shift.section[0].startMinute));
    } else if (result.day == QLatin1String("EA")) {
        QueueAbsent(early.HolderNo, early.code, early.scheduled, early.punch);
    }
}

void DayEvaluator::QueueAbsent(const QString& h, const QString& code, const QDateTime& scheduled,
                               const QDateTime& punch) {
    queue.push_back({h, code, scheduled, punch});
}

void DayEvaluator::setLeave(int slot, const QString& code, const QString& from, const QString& to) {
    SlotStruct& s = result.leave[size_t(slot)];
    s.code = code;
    s.from = from;
    s.to = to;
}

void DayEvaluator::clearLeaves() {
    for (int i = 0; i < 2; ++i)
        setLeave(i, QString(), QStringLiteral("00:00"), QStringLiteral("00:00"));
}

} // namespace gravo::analysis
