#pragma once
#include "masterdata/RecordStore.h"

#include <array>

namespace gravo::masterdata {

// 12 months × 31 days of holiday flags.
using HolidayCalendar = std::array<std::array<bool, 31>, 12>;

// The holiday calendars per shift and year (HolidayData) and the named annual
// holidays (HolidayType).
class Holidays {
public:
    explicit Holidays(db::Connection& c) : c_(c) {}

    bool hasCalendar(const QString& shiftNo, const QString& year) const;
    // The stored calendar (all false when none is stored).
    HolidayCalendar calendar(const QString& shiftNo, const QString& year) const;
    // Replaces the shift's calendar of the year by twelve rows, in one transaction.
    void saveCalendar(const QString& shiftNo, const QString& year,
                      const HolidayCalendar& days) const;
    void deleteCalendar(const QString& shiftNo, const QString& year) const;

    RecordStore named() const;
    // The named holidays as a calendar lists them: by month and day (as numbers),
    // then name; a month or day that is no number comes last.
    QList<Record> namedInCalendarOrder() const;
    // (month, day) of every named holiday with a valid month 1..12 and day 1..31.
    QList<QPair<int, int>> namedDays() const;
    // Saves a named holiday. Month and day are stored as plain numbers ("05" → "5");
    // a month/day that is no date of any year is refused with a clear message, and a
    // new holiday on a month and day that has one is refused (RecordExists).
    void saveNamed(Record r, bool isNew, const QString& dataNo) const;

private:
    // Refuses a calendar that changes a day of a closed month.
    void requireChangesOpen(const QString& shiftNo, const QString& year,
                            const HolidayCalendar& days) const;
    db::Connection& c_;
};

} // namespace gravo::masterdata
