/*
 * Checks that a night shift crossing midnight is judged on the day it starts, both by a
 * whole-month analysis run and by evaluateDay, the single-day detail. Each test builds rows
 * through RunFixture's helpers (holder, roster, punch, leave), calls analyze, and reads back day
 * codes and AbsentData events as strings, so expected values are written in the formats of codes()
 * and events(). The table-driven test clears every table between cases and analyses twice to check
 * that reruns are stable. The tests also cover repeated and missing clock hours, a night across
 * the month end, and how confirmed leave removes late or early events.
 */
#include "analysis/DayDetail.h"
#include "analysis/RunFixture.h"

#include <functional>

using namespace gravo;

namespace {

// Builds a civil date-time from a date and an "HH:mm" text; the seconds argument lets two punches
// in the same minute stay distinct, as the autumn test needs for its two 02:30 punches.
QDateTime at(int y, int mo, int d, const char* hhmm, int seconds = 0) {
    const QTime t = QTime::fromString(hhmm, "HH:mm");
    return civil(QDate(y, mo, d), QTime(t.hour(), t.minute(), seconds));
}

} // namespace

// Night shift N is 22:00-06:00 (both checks), early shift E 07:00-15:00, default
// tolerances. The holder H1 is rostered in March 2026 as each case says; the
// whole month is analysed and the codes and events compared.
class NightShift : public RunFixture {
public:
    using RunFixture::leave;
    using RunFixture::punch;
};

TEST_P(NightShift, AnalysisJudgesEachNightOnTheDayItStarts) {
    // Each case gives the roster as day -> shift number, a function that inserts its punches and
    // leaves, the expected codes() string and the expected events() lines in their sorted order.
    const struct Case {
        const char* what;
        QMap<int, QString> roster;
        std::function<void(NightShift&)> fill;
        const char* codes;
        QStringList events;
    } cases[] = {
        {"the night week: every evening 21:55, every morning 06:05",
         {{9, "N"}, {10, "N"}, {11, "N"}, {12, "N"}, {13, "N"}},
         [](NightShift& t) {
             // Each evening's 21:55 punch pairs with 06:05 on the next calendar day, so d + 1
             // reaches the 14th for the last night.
             for (int d = 9; d <= 13; ++d) {
                 t.punch("H1", at(2026, 3, d, "21:55"));
                 t.punch("H1", at(2026, 3, d + 1, "06:05"));
             }
         },
         "9=V 10=V 11=V 12=V 13=V",
         {}},
        {"a late arrival at 22:08 is late on the evening's day",
         {{10, "N"}},
         [](NightShift& t) {
             // 22:08 against the 22:00 start gives the DeltaTime 8 seen in the event, which is
             // dated at the scheduled start on the 10th.
             t.punch("H1", at(2026, 3, 10, "22:08"));
             t.punch("H1", at(2026, 3, 11, "06:05"));
         },
         "10=LA",
         {"H1 LA 2026-03-10 22:00 22:08 8 0"}},
        {"leaving at 05:52 is early on the evening's day, not absence the next day",
         {{10, "N"}, {11, "N"}},
         [](NightShift& t) {
             t.punch("H1", at(2026, 3, 10, "21:55"));
             // 05:52 against the 06:00 end gives 8; the event is dated at 06:00 on the 11th, but
             // the code lands on the 10th, the evening the night started.
             t.punch("H1", at(2026, 3, 11, "05:52"));
             t.punch("H1", at(2026, 3, 11, "21:58"));
             t.punch("H1", at(2026, 3, 12, "06:01"));
         },
         "10=EA 11=V",
         {"H1 EA 2026-03-11 06:00 05:52 8 0"}},
        {"late in the evening and early in the morning",
         {{10, "N"}, {11, "N"}},
         [](NightShift& t) {
             // Both the 8-minute late start and the 8-minute early end fall on the 10th's night;
             // BA, with no punch time and zero delta, comes before LA because events() sorts by
             // scheduled time and then by code.
             t.punch("H1", at(2026, 3, 10, "22:08"));
             t.punch("H1", at(2026, 3, 11, "05:52"));
             t.punch("H1", at(2026, 3, 11, "21:58"));
             t.punch("H1", at(2026, 3, 12, "06:01"));
         },
         "10=BA 11=V",
         {"H1 BA 2026-03-10 22:00 - 0 0", "H1 LA 2026-03-10 22:00 22:08 8 0"}},
        {"no morning punch: the night is absent, the next night is not",
         {{10, "N"}, {11, "N"}},
         [](NightShift& t) {
             // The 10th's night has no punch near 06:00 on the 11th, so it gets an X event at
             // 00:00 of the 10th with no punch time; the 11th's 21:55 is not used as that missing
             // end.
             t.punch("H1", at(2026, 3, 10, "21:55"));
             t.punch("H1", at(2026, 3, 11, "21:55"));
             t.punch("H1", at(2026, 3, 12, "06:05"));
         },
         "10=X 11=V",
         {"H1 X 2026-03-10 00:00 - 0 0"}},
        {"an early shift the morning after a night: 06:05 ends the night, 06:55 starts the day",
         {{10, "N"}, {11, "E"}},
         [](NightShift& t) {
             // 06:05 is 5 minutes after the night's 06:00 end and 06:55 is 5 minutes before the
             // early shift's 07:00 start, so each goes to the nearer shift and both days are
             // complete.
             for (const QDateTime& p : {at(2026, 3, 10, "21:55"), at(2026, 3, 11, "06:05"),
                                        at(2026, 3, 11, "06:55"), at(2026, 3, 11, "15:05")})
                 t.punch("H1", p);
         },
         "10=V 11=V",
         {}},
        {"where the windows meet, a punch 30 minutes from both goes to the later day",
         {{10, "N"}, {11, "E"}},
         [](NightShift& t) {
             t.punch("H1", at(2026, 3, 10, "21:55"));
             // 06:30 is 30 minutes after 06:00 and 30 minutes before 07:00; the tie goes to the
             // 11th's early shift, which leaves the night without an end punch.
             t.punch("H1", at(2026, 3, 11, "06:30"));
             t.punch("H1", at(2026, 3, 11, "15:05"));
         },
         "10=X 11=V",
         {"H1 X 2026-03-10 00:00 - 0 0"}},
        {"one minute before the early shift's window opens the punch is the night's",
         {{10, "N"}, {11, "E"}},
         [](NightShift& t) {
             t.punch("H1", at(2026, 3, 10, "21:55"));
             // 06:29 is 29 minutes after the night's end and 31 before the early start, outside
             // the early shift's 30-minute window, so it ends the night and the 11th lacks its
             // start punch.
             t.punch("H1", at(2026, 3, 11, "06:29"));
             t.punch("H1", at(2026, 3, 11, "15:05"));
         },
         "10=V 11=X",
         {"H1 X 2026-03-11 00:00 - 0 0"}},
        {"a confirmed leave 05:00-06:00 dated on the morning is the night's leave",
         {{10, "N"}, {11, "N"}},
         [](NightShift& t) {
             t.punch("H1", at(2026, 3, 10, "21:55"));
             // The leave's LeaveDate is on the 11th, yet its 05:00-06:00 span lies inside the
             // 10th's night, so the 10th gets SL and the missing morning punch raises no event.
             t.leave("H1", "SL", at(2026, 3, 11, "05:00"), "05:00", "06:00");
             t.punch("H1", at(2026, 3, 11, "21:55"));
             t.punch("H1", at(2026, 3, 12, "06:05"));
         },
         "10=SL 11=V",
         {}},
        {"spring forward (02:00-03:00 does not exist): wall-clock times, the 02:30 punch counted "
         "once",
         {{28, "N"}},
         [](NightShift& t) {
             // 22:07 gives the delta of 7 in the only event; no early event is expected for 05:58,
             // and the 02:30 punch on the 29th adds nothing.
             t.punch("H1", at(2026, 3, 28, "22:07"));
             t.punch("H1", at(2026, 3, 29, "02:30"));
             t.punch("H1", at(2026, 3, 29, "05:58"));
         },
         "28=LA",
         {"H1 LA 2026-03-28 22:00 22:07 7 0"}},
    };
    // Cases share one database, so each starts by deleting the rows of every table the fixture
    // writes; holder() and roster() then re-create the holder's HolderData, AttendRule,
    // ArrangeData and AttendResult rows.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        c.run("Delete From HolderData");
        c.run("Delete From AttendRule");
        c.run("Delete From ArrangeData");
        c.run("Delete From AttendResult");
        c.run("Delete From AttendData");
        c.run("Delete From LeaveData");
        c.run("Delete From AbsentData");
        holder("H1");
        roster("H1", 2026, 3, k.roster);
        k.fill(*this);
        analyze(2026, 3, 1, 31);
        EXPECT_EQ(codes("H1", 2026, 3), k.codes);
        EXPECT_EQ(events(), k.events);
        // The same again: unconfirmed events are rewritten, not doubled.
        analyze(2026, 3, 1, 31);
        EXPECT_EQ(events(), k.events);
    }
}

// The autumn night repeats 02:00-03:00: both punches at 02:30 belong to the night,
// once each, and the detail window lists what the run judged.
TEST_P(NightShift, AutumnNightKeepsBothRepeatedHourPunchesOnce) {
    holder("H1");
    roster("H1", 2026, 10, {{24, "N"}, {25, "N"}});
    // The two 02:30 punches differ only in seconds (10 and 50), so both rows exist even though the
    // wall-clock hour repeats.
    for (const QDateTime& p :
         {at(2026, 10, 24, "21:55"), at(2026, 10, 25, "02:30", 10), at(2026, 10, 25, "02:30", 50),
          at(2026, 10, 25, "06:04"), at(2026, 10, 25, "21:56"), at(2026, 10, 26, "06:03")})
        punch("H1", p);
    analyze(2026, 10, 1, 31);
    EXPECT_EQ(codes("H1", 2026, 10), "24=V 25=V");
    EXPECT_TRUE(events().isEmpty()) << events().join('\n').toStdString();
    // The night of the 24th must list the evening punch, both repeated-hour punches and the 06:04
    // end, in time order.
    const analysis::DayDetail night = analysis::evaluateDay(c, "H1", QDate(2026, 10, 24), "N");
    QStringList listed;
    for (const analysis::PunchLine& p : night.punches)
        listed << p.when.toString("dd HH:mm:ss");
    EXPECT_EQ(listed.join(' '), "24 21:55:00 25 02:30:10 25 02:30:50 25 06:04:00");
    EXPECT_EQ(night.ev.result.day, "V");
    // The next night holds only 21:56 and 06:03, so none of the 24th's punches is shared with it.
    EXPECT_EQ(analysis::evaluateDay(c, "H1", QDate(2026, 10, 25), "N").punches.size(), 2);
}

// The detail window judges a night like the run: the evening and the next
// morning, with the leave of the night part.
TEST_P(NightShift, DetailWindowShowsTheNightAsTheRunJudgesIt) {
    holder("H1");
    roster("H1", 2026, 3, {{28, "N"}, {29, "N"}});
    for (const QDateTime& p :
         {at(2026, 3, 28, "22:07"), at(2026, 3, 29, "02:30"), at(2026, 3, 29, "05:58"),
          at(2026, 3, 29, "21:50"), at(2026, 3, 30, "05:00")})
        punch("H1", p);
    leave("H1", "SL", at(2026, 3, 30, "05:00"), "05:00", "06:00");
    // evaluateDay is called before any analyze, so its judgement cannot come from codes a run
    // stored; the run at the end must agree with it.
    const analysis::DayDetail saturday = analysis::evaluateDay(c, "H1", QDate(2026, 3, 28), "N");
    EXPECT_EQ(saturday.punches.size(), 3);
    EXPECT_EQ(saturday.ev.result.day, "LA");
    // The 05:00-06:00 leave dated the 30th belongs to the 29th's night, so the 28th's first leave
    // slot has an empty code.
    EXPECT_EQ(saturday.ev.result.leave[0].code, "");
    const analysis::DayDetail sunday = analysis::evaluateDay(c, "H1", QDate(2026, 3, 29), "N");
    EXPECT_EQ(sunday.punches.size(), 2);
    // The 29th's night ends with the 05:00 punch on the 30th, inside the leave, and the day takes
    // the leave's code SL.
    EXPECT_EQ(sunday.ev.result.leave[0].code, "SL");
    EXPECT_EQ(sunday.ev.result.day, "SL");
    analyze(2026, 3, 1, 31);
    EXPECT_EQ(codes("H1", 2026, 3), "28=LA 29=SL");
}

// A night that ends in the next month: its early leaving is dated there, and
// neither month's run removes or doubles the other's events.
TEST_P(NightShift, ANightAcrossTheMonthEndKeepsItsEventsInBothMonthsRuns) {
    holder("H1");
    roster("H1", 2026, 3, {{31, "N"}});
    roster("H1", 2026, 4, {{1, "E"}});
    // 21:55 and 05:52 make the 31st's night end 8 minutes early; 07:08 and 15:03 are the 1 April
    // early shift, started 8 minutes late.
    punch("H1", at(2026, 3, 31, "21:55"));
    punch("H1", at(2026, 4, 1, "05:52"));
    punch("H1", at(2026, 4, 1, "07:08"));
    punch("H1", at(2026, 4, 1, "15:03"));
    // The EA event carries the 1 April 06:00 scheduled time although its code is on 31 March, so
    // each month's run must leave the other month's events in place.
    const QStringList expected{"H1 EA 2026-04-01 06:00 05:52 8 0",
                               "H1 LA 2026-04-01 07:00 07:08 8 0"};
    analyze(2026, 3, 1, 31);
    analyze(2026, 4, 1, 30);
    EXPECT_EQ(codes("H1", 2026, 3), "31=EA");
    EXPECT_EQ(codes("H1", 2026, 4), "1=LA");
    EXPECT_EQ(events(), expected);
    // Single-day runs on each side of the boundary, then all of March again, must neither drop nor
    // duplicate either event.
    analyze(2026, 3, 31, 31);
    analyze(2026, 4, 1, 1);
    analyze(2026, 3, 1, 31);
    EXPECT_EQ(events(), expected);
}

// Every test of the suite runs once per engine that engines() returns, named by engineName.
INSTANTIATE_TEST_SUITE_P(Engines, NightShift, ::testing::ValuesIn(gravo::test::engines()),
                         gravo::test::engineName);

// A confirmed leave that covers a late start or an early end excuses it: no event.
// Without the leave's confirmation the event comes back; confirmed events stay.
class CoveredEvents : public RunFixture {};

TEST_P(CoveredEvents, AConfirmedLeaveOverALateStartLeavesNoEvent) {
    holder("H1");
    // Day 10 on shift A starts 7 minutes late (08:07); the night of the 11th starts 8 late (22:08)
    // and ends 8 early (05:52 on the 12th).
    roster("H1", 2026, 3, {{10, "A"}, {11, "N"}});
    for (const QDateTime& p :
         {at(2026, 3, 10, "08:07"), at(2026, 3, 10, "12:03"), at(2026, 3, 10, "12:58"),
          at(2026, 3, 10, "17:10"), at(2026, 3, 11, "22:08"), at(2026, 3, 12, "05:52")})
        punch("H1", p);
    analyze(2026, 3, 10, 11);
    EXPECT_EQ(codes("H1", 2026, 3), "10=LA 11=BA");
    EXPECT_EQ(events(),
              (QStringList{"H1 LA 2026-03-10 08:00 08:07 7 0", "H1 BA 2026-03-11 22:00 - 0 0",
                           "H1 LA 2026-03-11 22:00 22:08 8 0"}));
    // SL 08:00-08:30 covers the 08:07 start and PL 22:00-22:30 covers 22:08; nothing covers 05:52,
    // so only the EA event remains, scheduled at 06:00 on the 12th.
    leave("H1", "SL", civil(2026, 3, 10, 8), "08:00", "08:30");
    leave("H1", "PL", civil(2026, 3, 11, 22), "22:00", "22:30");
    analyze(2026, 3, 10, 11);
    // The night's late start is excused, its early end is not: the day is early.
    EXPECT_EQ(codes("H1", 2026, 3), "10=SL 11=EA");
    EXPECT_EQ(events(), QStringList{"H1 EA 2026-03-12 06:00 05:52 8 0"});

    // Only SL is unconfirmed; PL stays confirmed, so the night's late start stays excused while
    // day 10 returns to LA.
    c.run("Update LeaveData Set Confirm = 0 Where AttendNo = 'SL'");
    analyze(2026, 3, 10, 11);
    EXPECT_EQ(codes("H1", 2026, 3), "10=LA 11=EA");
    EXPECT_EQ(events(), (QStringList{"H1 LA 2026-03-10 08:00 08:07 7 0",
                                     "H1 EA 2026-03-12 06:00 05:52 8 0"}));

    // A confirmed event is kept whatever the leave says.
    c.run("Update AbsentData Set Confirm = 1 Where AttendNo = 'LA'");
    // Re-confirming SL would excuse the late start again, but the LA event, now confirmed, is kept
    // with Confirm 1.
    c.run("Update LeaveData Set Confirm = 1");
    analyze(2026, 3, 10, 11);
    EXPECT_EQ(events(), (QStringList{"H1 LA 2026-03-10 08:00 08:07 7 1",
                                     "H1 EA 2026-03-12 06:00 05:52 8 0"}));
}

INSTANTIATE_TEST_SUITE_P(Engines, CoveredEvents, ::testing::ValuesIn(gravo::test::engines()),
                         gravo::test::engineName);
