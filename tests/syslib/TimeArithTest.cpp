/*
 * Tests time arithmetic and month day-column formatting. LeaveHours and OverTimeHours turn "HH:MM"
 * spans into hours rounded by a unit. The MinutesBetween forms compare plain and midnight-wrapped
 * differences. FormatDayColumns colours each day of a month by weekend, holiday list and working
 * day, stopping at the first bad holiday entry.
 */
#include "syslib/TimeArith.h"
#include "syslib/DayColumns.h"
#include "syslib/Error.h"

#include <gtest/gtest.h>
#include <set>

using namespace gravo;

TEST(TimeArith, LeaveAndOvertimeHours) {
    struct Case {
        const char *from, *to, *unit, *leave, *overtime;
    };
    // Each row is from, to, the rounding unit in hours, then the expected leave and overtime.
    // 22:00–06:00 wraps past midnight to 8 h. 08:30–17:15 is 525 minutes, 8.75 h. With a
    // whole-hour unit it gives 9 for leave but 8 for overtime, the only row where the two differ.
    const Case cases[] = {
        {"22:00", "06:00", "0.5", "8", "8"},     {"08:00", "12:40", "0.5", "4.5", "4.5"},
        {"08:00", "12:20", "0.5", "4", "4"},     {"08:30", "17:15", "1", "9", "8"},
        {"08:30", "17:15", "0.5", "8.5", "8.5"}, {"08:00", "08:00", "0.5", "0", "0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LeaveHours(c.from, c.to, c.unit), c.leave) << c.from << "-" << c.to;
        EXPECT_EQ(OverTimeHours(c.from, c.to, c.unit), c.overtime) << c.from << "-" << c.to;
    }
    // Malformed times such as "  :  " or "8:0" throw Error rather than count as zero.
    EXPECT_THROW(LeaveHours("  :  ", "08:00", "1"), Error);
    EXPECT_THROW(OverTimeHours("08:00", "8:0", "1"), Error);
}

TEST(TimeArith, MinutesBetween) {
    // A plain difference of minutes in the day: 17*60+15 − (8*60+30) = 1035 − 510 = 525, and 06:00
    // − 22:00 = 360 − 1320 = −960.
    EXPECT_EQ(MinutesBetween(8, 30, 17, 15), 525);
    EXPECT_EQ(MinutesBetween(22, 0, 6, 0), -960);
    // The wrapped form turns −960 into 480 but leaves a 20-minute backward step at −20, so it does
    // not add a day to every negative result.
    EXPECT_EQ(MinutesBetweenWrapped(22, 0, 6, 0), 480);
    EXPECT_EQ(MinutesBetweenWrapped(8, 30, 8, 10), -20);
    EXPECT_EQ(MinutesBetweenWrapped(8, 30, 9, 10), 40);
}

TEST(DayColumns, February2004) {
    // February 2004 with the working day on the 10th and holidays on the 28th and the 3rd.
    const DayColumnsFormat f = FormatDayColumns(2004, 2, 10, {"28", "3"});
    ASSERT_TRUE(f.error.isEmpty());
    // 1 February 2004 is a Sunday. Saturday the 28th is left out of this set because its holiday
    // colour must win over the weekend colour.
    const std::set<int> weekend{1, 7, 8, 14, 15, 21, 22, 29};
    for (int d = 1; d <= 29; ++d) {
        EXPECT_TRUE(f.days[d - 1].exists);
        EXPECT_EQ(f.days[d - 1].title, QString::number(d));
        const TitleColor expected = (d == 28 || d == 3) ? TitleColor::Holiday
                                    : weekend.count(d)  ? TitleColor::Weekend
                                                        : TitleColor::Workday;
        EXPECT_EQ(f.days[d - 1].titleColor, expected) << d;
    }
    // February 2004 ends on the 29th, so columns 30 and 31 are marked absent and untitled.
    for (int d : {30, 31}) {
        EXPECT_FALSE(f.days[d - 1].exists);
        EXPECT_TRUE(f.days[d - 1].title.isEmpty());
    }
    // days is zero-based: days[9] is the 10th, the working day, and the 11th is normal.
    EXPECT_EQ(f.days[9].cellColor, CellColor::WorkingDay);
    EXPECT_EQ(f.days[10].cellColor, CellColor::Normal);
}

TEST(DayColumns, HolidayDayOutsideTheMonthRangeIsAnError) {
    for (const char* bad : {"0", "32", "x", ""}) {
        // After a bad entry, the holiday before it stays coloured, the one after it is not, and
        // the working day (the 5th, days[4]) is not marked.
        const DayColumnsFormat f = FormatDayColumns(2004, 3, 5, {"2", bad, "4"});
        EXPECT_FALSE(f.error.isEmpty()) << bad;
        EXPECT_EQ(f.days[1].titleColor, TitleColor::Holiday); // formatted before stays
        EXPECT_EQ(f.days[3].titleColor, TitleColor::Workday);
        EXPECT_EQ(f.days[4].cellColor, CellColor::Normal);
    }
}
