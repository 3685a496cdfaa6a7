/*
 * Lays the sections of a shift on one minute axis that crosses midnight, reading them from HH:MM
 * texts; leaveStart joins a leave's date with its from time.
 */
#include "syslib/ShiftClock.h"

#include "syslib/CivilTime.h"
#include "syslib/TimeArith.h"

namespace gravo {

namespace {

int numberAt(const QString& text, int pos) {
    bool ok = false;
    const int n = text.mid(pos, 2).toInt(&ok);
    return ok ? n : 0;
}

} // namespace

void ShiftClock::add(int startMinute, int endMinute) {
    if (inUse >= 6) return;
    // Days already passed by the times before this section.
    int day = inUse ? end[size_t(inUse - 1)] / 1440 * 1440 : 0;
    const int previous = inUse ? end[size_t(inUse - 1)] % 1440 : 0;
    // Compared with the previous end's clock time: after 22:00-06:00 (end 1800, clock 360), a
    // start at 07:00 stays on that day as 1860, while a start at 05:00 moves a day on, to 3180.
    if (inUse && startMinute < previous) day += 1440;
    const int s = day + startMinute;
    // An end earlier than its own start crosses midnight: 22:00-06:00 on day 0 gives 1320 to 1800.
    const int e = day + endMinute + (endMinute < startMinute ? 1440 : 0);
    start[size_t(inUse)] = s;
    end[size_t(inUse)] = e;
    ++inUse;
}

ShiftClock ShiftClock::fromTexts(const QStringList& starts, const QStringList& ends) {
    ShiftClock c;
    for (int k = 0; k < starts.size() && k < ends.size() && k < 6; ++k) {
        if (isBlankTime(starts[k])) break;
        c.add(numberAt(starts[k], 0) * 60 + numberAt(starts[k], 3),
              numberAt(ends[k], 0) * 60 + numberAt(ends[k], 3));
    }
    return c;
}

QDateTime leaveStart(const QDateTime& leaveDate, const QString& fromTime) {
    const QString t = fromTime.trimmed();
    if (!isClockTime(t)) return leaveDate;
    return civil(leaveDate.date(), QTime(numberAt(t, 0), numberAt(t, 3)));
}

int ShiftClock::minutes() const {
    int total = 0;
    for (int i = 0; i < inUse; ++i)
        total += end[size_t(i)] - start[size_t(i)];
    return total;
}

} // namespace gravo
