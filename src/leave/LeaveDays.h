#pragma once
#include "leave/LeaveRules.h"

#include <optional>
#include <QHash>
#include <vector>

namespace gravo::leave {

// Leave is stored in hours; balances count days. This is the one place that turns
// the one into the other.

// The hours a shift works: its periods added up, a period that ends before it
// starts running past midnight (22:00-06:00 is 8). A blank start ends the periods.
double shiftHours(const ShiftPeriods& p);

// The days a leave of `hours` is on a day whose shift works `dayHours`; a day
// without a shift in the roster counts by `standardHours` (the code's standard
// hours per day). Four hours of an 8-hour shift are 0.5. Rounded to 1/100 day.
double leaveDays(double hours, std::optional<double> dayHours, double standardHours);

// The length of holders' rostered days of one year, for many leave rows at once:
// the days are named first, then one read of the roster fills them in.
class DayLengths {
public:
    explicit DayLengths(int year) : year_(year) {}
    // A day whose length will be asked for (days of other years are not rostered).
    void need(const QString& holderNo, const QDate& day);
    // Reads the shifts' hours and, month by month, the roster cells of the days
    // needed (of one holder, or of the holders with leave in the month).
    void load(const db::Connection& c, const QString& holderNo = QString());
    // The hours of the shift rostered on the day; nothing when the month has no roster
    // row, the day no shift or the shift is unknown.
    std::optional<double> hours(const QString& holderNo, const QDate& day) const;

private:
    int index(const QString& holderNo) const; // -1 when no day of his was named

    int year_;
    QHash<QString, int> holders_; // holder number (upper case) → his index
    std::vector<quint32> needed_; // per holder and month: the days, one bit each
    std::vector<float> hours_;    // per holder, month and day: hours, negative where none
};

} // namespace gravo::leave
