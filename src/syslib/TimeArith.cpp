/*
 * Reads "HH:MM" shift times and turns pairs of them into hour texts or minute counts that wrap
 * past midnight. parseClockTime reads only the digit positions and throws gravo::Error;
 * isClockTime is the strict test that also wants the colon, a length of 5 and valid ranges. The
 * two hour routines share the minute borrow and hoursText's half-hour step.
 */
#include "syslib/TimeArith.h"

#include "syslib/Error.h"

namespace gravo {

static bool twoDigits(const QString& t, int at, int* out) {
    // The size test comes first, so a short text like "8:" fails cleanly instead of indexing past
    // its end.
    if (t.size() < at + 2 || !t[at].isDigit() || !t[at + 1].isDigit()) return false;
    *out = t[at].digitValue() * 10 + t[at + 1].digitValue();
    return true;
}

ClockTime parseClockTime(const QString& text) {
    ClockTime c;
    // Position 2 is not checked here, so "08-30" parses as 8 and 30.
    if (!twoDigits(text, 0, &c.hour) || !twoDigits(text, 3, &c.minute))
        throw Error(QStringLiteral("'%1' is not a valid time").arg(text));
    return c;
}

bool isBlankTime(const QString& text) {
    const QString s = text.trimmed();
    return s.isEmpty() || s == QLatin1String(":");
}

bool isClockTime(const QString& text) {
    ClockTime c;
    return text.size() == 5 && text[2] == QLatin1Char(':') && twoDigits(text, 0, &c.hour) &&
           twoDigits(text, 3, &c.minute) && c.hour < 24 && c.minute < 60;
}

static QString hoursText(int h, int m, bool countFraction) {
    // Minutes only ever add 0 or 0.5: 29 minutes gives "8", 30 to 59 give "8.5".
    const double fraction = (countFraction && m >= 30) ? 0.5 : 0.0;
    return QString::number(h + fraction);
}

QString LeaveHours(const QString& from, const QString& to, const QString& unit) {
    const ClockTime f = parseClockTime(from), t = parseClockTime(to);
    int h = t.hour - f.hour;
    int m = unit == QLatin1String("1") ? 0 : t.minute - f.minute;
    // From 08:40 to 17:10, h is 9 and m is -30, so m becomes 30 and h 8, giving "8.5". With unit
    // "1", m is 0 and the result is "9".
    if (h < 0) h += 24;
    if (m < 0) {
        m += 60;
        h -= 1;
    }
    return hoursText(h, m, true);
}

QString OverTimeHours(const QString& from, const QString& to, const QString& unit) {
    const ClockTime f = parseClockTime(from), t = parseClockTime(to);
    int h = t.hour - f.hour;
    int m = t.minute - f.minute;
    if (h < 0) h += 24;
    if (m < 0) {
        m += 60;
        h -= 1;
    }
    // The minutes have already borrowed, so with unit "1" the same 08:40 to 17:10 gives "8" rather
    // than LeaveHours' "9".
    return hoursText(h, m, unit != QLatin1String("1"));
}

int MinutesBetween(int h1, int m1, int h2, int m2) {
    return (h2 - h1) * 60 + (m2 - m1);
}

int MinutesBetweenWrapped(int h1, int m1, int h2, int m2) {
    int dh = h2 - h1, dm = m2 - m1;
    // From 23:30 to 01:15, dh -22 becomes 2 and dm -15 becomes 45 with dh 1, giving 105 minutes.
    if (dh < 0) dh += 24;
    if (dm < 0) {
        dm += 60;
        dh -= 1;
    }
    return dh * 60 + dm;
}

} // namespace gravo
