#pragma once
#include <QString>

namespace gravo {

// Hour and minute of an "HH:MM" text; throws gravo::Error when positions 1-2 and
// 4-5 are not digits.
struct ClockTime {
    int hour = 0;
    int minute = 0;
};
ClockTime parseClockTime(const QString& text);
// A shift time left blank: nothing, or the empty mask "  :  ". The first blank
// start time ends a shift's sections.
bool isBlankTime(const QString& text);
// Whether the text is an "HH:MM" clock time with hour < 24 and minute < 60.
bool isClockTime(const QString& text);

// Hours between two times by the leave rule: with unit "1" the minutes are not
// counted; half an hour or more of minutes adds 0.5. Past midnight wraps.
QString LeaveHours(const QString& from, const QString& to, const QString& unit);
// As LeaveHours, but the minutes always borrow from the hours; unit "1" only drops
// the half-hour fraction.
QString OverTimeHours(const QString& from, const QString& to, const QString& unit);

int MinutesBetween(int h1, int m1, int h2, int m2);
// Wraps past midnight only when the second hour is earlier than the first.
int MinutesBetweenWrapped(int h1, int m1, int h2, int m2);

} // namespace gravo
