#pragma once
#include <array>
#include <QString>
#include <QStringList>

namespace gravo {

// How a month grid shows its 31 day columns: which titles mark weekends, working
// days and named holidays, which days the month lacks, and the login's working day.
enum class TitleColor { Unset, Weekend, Workday, Holiday };
enum class CellColor { Unset, Normal, WorkingDay };

struct DayColumn {
    bool exists = false; // the month has this day
    QString title;       // "1".."31", empty for a day the month lacks
    TitleColor titleColor = TitleColor::Unset;
    CellColor cellColor = CellColor::Unset;
};

struct DayColumnsFormat {
    std::array<DayColumn, 31> days; // days[d - 1]
    QString error;                  // set when a holiday day was not 1..31; later steps skipped
};

// holidayDays: the HolidayDay texts of the month's named holidays; workDay: the
// login's day of month (0 for none).
DayColumnsFormat FormatDayColumns(int year, int month, int workDay, const QStringList& holidayDays);

} // namespace gravo
