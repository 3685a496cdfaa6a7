#include "analysis/DayEvaluator.h"
#include "syslib/CivilTime.h"

#include <gtest/gtest.h>

using namespace gravo;
using namespace gravo::analysis;

namespace {

const Tolerances Defaults{30, 30, 5, 10, 5, 10};

ShiftRow shift(std::initializer_list<std::pair<const char*, const char*>> sections,
               bool checks = true) {
    ShiftRow r;
    r.found = true;
    r.ShiftNo = "A";
    size_t i = 0;
    for (const auto& [s, e] : sections) {
        r.StartTime[i] = s;
        r.EndTime[i] = e;
        r.StartCheck[i] = r.EndCheck[i] = checks;
        ++i;
    }
    for (; i < 6; ++i)
        r.StartTime[i] = r.EndTime[i] = "  :  ";
    return r;
}

const ShiftRow TwoSections = shift({{"08:00", "12:00"}, {"13:00", "17:00"}});

struct Day {
    QStringList punches;
    QString leaveFrom, leaveTo; // a leave "SL" in slot 1 when set
};

// Evaluates one day of 2026-03-10 and returns the evaluator.
DayEvaluator evaluate(const ShiftRow& s, const Day& day, const Tolerances& t = Defaults) {
    DayEvaluator ev;
    ev.setWorkMonth(2026, 3);
    ev.LoadHolder({"H1", "Ann", "D1", true, t});
    ev.LoadShift(s, civil(2026, 3, 10));
    ev.ResetResult();
    ev.clearLeaves();
    if (!day.leaveFrom.isEmpty()) ev.setLeave(0, "SL", day.leaveFrom, day.leaveTo);
    for (const QString& p : day.punches) // "+06:05": the next morning
        ev.AnalyzePunch(civil(QDate(2026, 3, p.startsWith('+') ? 11 : 10),
                              QTime::fromString(p.right(5), "HH:mm")));
    ev.DecideResult(true, 10);
    return ev;
}

QString sections(const DayEvaluator& ev) {
    QStringList parts;
    for (int i = 0; i < ev.shift.inUse; ++i) {
        auto shown = [](const QString& c) { return c.isEmpty() ? QString("-") : c; };
        parts << shown(ev.result.start[size_t(i)]) + " " + shown(ev.result.end[size_t(i)]);
    }
    return parts.join(" / ");
}

QString events(const DayEvaluator& ev) {
    QStringList parts;
    for (const AbsentEvent& e : ev.queue)
        parts << e.code + "@" +
                     e.scheduled.toString(e.scheduled.date().day() == 10 ? "HH:mm" : "+HH:mm") +
                     (e.punch.isValid()
                          ? " " + e.punch.toString(e.punch.date().day() == 10 ? "HH:mm" : "+HH:mm")
                          : "");
    return parts.join(", ");
}

} // namespace

TEST(DayEvaluator, WorkedExampleOfTwoSections) {
    const struct {
        Day day;
        const char* sections;
        const char* code;
        const char* events;
    } cases[] = {
        {{{"07:52", "12:03", "12:58", "17:10"}}, "V V / V V", "V", ""},
        {{{"08:07", "12:03", "12:58", "17:10"}}, "LA V / V V", "LA", "LA@08:00 08:07"},
        {{{"08:15", "12:03", "12:58", "17:10"}}, "X V / V V", "X", ""},
        {{{"07:55", "12:03", "12:58", "16:52"}}, "V V / V EA", "EA", "EA@17:00 16:52"},
        {{{"08:07", "12:03", "12:58", "16:52"}}, "LA V / V EA", "BA", "LA@08:00 08:07, BA@08:00"},
        {{{"07:55", "12:40", "17:05"}}, "V X / V V", "X", ""},
        {{{}, "08:00", "17:00"}, "SL SL / SL SL", "SL", ""},
        // 11:50 makes the end early, 12:02 replaces it: no early event
        {{{"07:55", "11:50", "12:02", "12:58", "17:00"}}, "V V / V V", "V", ""},
    };
    for (const auto& k : cases) {
        const DayEvaluator ev = evaluate(TwoSections, k.day);
        const std::string what = k.day.punches.join(' ').toStdString();
        EXPECT_EQ(sections(ev), k.sections) << what;
        EXPECT_EQ(ev.result.day, k.code) << what;
        EXPECT_EQ(events(ev), k.events) << what;
    }
}

TEST(DayEvaluator, ToleranceBoundsAroundEachEdge) {
    // One section 08:00-12:00 followed by 13:00-17:00: start of section 1, end of
    // section 1 (not the last) and end of section 2 (the last).
    const struct {
        const char* punch;
        const char* start1;
        const char* end1;
        const char* end2;
    } cases[] = {
        {"07:30", "V", "X", "X"},  // exactly EffectiveTime early: counts
        {"07:29", "X", "X", "X"},  // one minute earlier: not
        {"08:05", "V", "X", "X"},  // exactly LaterLate late: on time
        {"08:06", "LA", "X", "X"}, // one minute more: late
        {"08:10", "LA", "X", "X"}, // exactly LaterAbsent: still late
        {"08:11", "X", "X", "X"},  // one more: no longer this start
        {"11:49", "X", "X", "X"},  // 11 minutes before a section end: no end
        {"11:50", "X", "EA", "X"}, // exactly AdvanceAbsent early: early
        {"11:54", "X", "EA", "X"}, {"11:55", "X", "V", "X"}, // exactly AdvanceEarly early: on time
        {"12:29", "X", "V", "X"}, // EarlyTime is exclusive after a non-last end
        {"16:49", "X", "X", "X"},  {"16:50", "X", "X", "EA"}, {"16:55", "X", "X", "V"},
        {"23:59", "X", "X", "V"}, // after the last section any punch is its end
    };
    for (const auto& k : cases) {
        const DayEvaluator ev = evaluate(TwoSections, {{k.punch}});
        EXPECT_EQ(ev.result.start[0], k.start1) << k.punch;
        EXPECT_EQ(ev.result.end[0], k.end1) << k.punch;
        EXPECT_EQ(ev.result.end[1], k.end2) << k.punch;
    }
    // EarlyTime exactly after a non-last end: the punch goes on to section 2's start.
    const DayEvaluator at1230 = evaluate(TwoSections, {{"12:30"}});
    EXPECT_EQ(at1230.result.end[0], "X");
    EXPECT_EQ(at1230.result.start[1], "V");
}

TEST(DayEvaluator, LeavesShiftsWithoutSectionsAndLateAndEarlyAcrossSections) {
    EXPECT_TRUE(DayEvaluator::IsLeaveTime("22:00", "06:00", "23:30"));
    EXPECT_TRUE(DayEvaluator::IsLeaveTime("22:00", "06:00", "05:00"));
    EXPECT_FALSE(DayEvaluator::IsLeaveTime("22:00", "06:00", "12:00"));
    EXPECT_TRUE(DayEvaluator::IsLeaveTime("08:00", "17:00", "17:00"));

    // A blank first start: no section in use, the day is worked whatever the punches.
    EXPECT_EQ(evaluate(shift({{"  :  ", "17:00"}}), {{"10:00"}}).result.day, "V");
    // Without checks nothing is expected, but a leave still makes it a leave day.
    const ShiftRow unchecked = shift({{"08:00", "17:00"}}, false);
    EXPECT_EQ(evaluate(unchecked, {{}}).result.day, "V");
    EXPECT_EQ(evaluate(unchecked, {{}, "07:00", "09:00"}).result.day, "SL");
    // Late and early in section 1 and section 2 missing: both win over the absence.
    const DayEvaluator ba = evaluate(TwoSections, {{"08:07", "11:52"}});
    EXPECT_EQ(sections(ba), "LA EA / X X");
    EXPECT_EQ(ba.result.day, "BA");
}

TEST(DayEvaluator, PunchWindowRunsFromEffectiveTimeBeforeTheStartToSixHoursAfterTheEnd) {
    DayEvaluator ev;
    ev.LoadHolder({"H1", "", "", true, Defaults});
    ev.LoadShift(shift({{"08:00", "12:00"}}), civil(2026, 3, 10));
    EXPECT_EQ(civilText(ev.shift.windowStart), "2026-03-10 07:30:00.000");
    EXPECT_EQ(civilText(ev.shift.windowEnd), "2026-03-10 18:00:00.000");
    ev.LoadShift(shift({{"00:10", "22:00"}}), civil(2026, 3, 10));
    // A first start shortly after midnight opens the window the evening before.
    EXPECT_EQ(civilText(ev.shift.windowStart), "2026-03-09 23:40:00.000");
    EXPECT_EQ(civilText(ev.shift.windowEnd), "2026-03-11 04:00:00.000");
    ev.LoadShift(shift({{"22:00", "06:00"}}), civil(2026, 3, 10));
    EXPECT_EQ(civilText(ev.shift.windowStart), "2026-03-10 21:30:00.000");
    EXPECT_EQ(civilText(ev.shift.windowEnd), "2026-03-11 12:00:00.000");
    EXPECT_TRUE(ev.shiftTimesValid());
    ev.LoadShift(shift({{"08:00", "25:00"}}), civil(2026, 3, 10));
    EXPECT_FALSE(ev.shiftTimesValid());
}

// A section whose end is earlier than its start ends the next morning; a later
// section that starts earlier than the one before it lies on the next day too.
TEST(DayEvaluator, NightSectionsAreJudgedAcrossMidnight) {
    const ShiftRow night = shift({{"22:00", "06:00"}});
    const struct {
        ShiftRow shift;
        QStringList punches;
        const char* sections;
        const char* code;
        const char* events;
    } cases[] = {
        {night, {"21:55", "+06:05"}, "V V", "V", ""},
        {night, {"22:08", "+06:05"}, "LA V", "LA", "LA@22:00 22:08"},
        {night, {"21:55", "+05:52"}, "V EA", "EA", "EA@+06:00 +05:52"},
        {night, {"22:08", "+05:52"}, "LA EA", "BA", "LA@22:00 22:08, BA@22:00"},
        {night, {"21:55"}, "V X", "X", ""},
        {night, {"+05:00", "+06:05"}, "X V", "X", ""}, // a morning punch does not start the night
        // 7 minutes late across midnight
        {shift({{"23:55", "07:55"}}), {"+00:02", "+08:00"}, "LA V", "LA", "LA@23:55 +00:02"},
        {shift({{"20:00", "23:30"}, {"00:30", "04:00"}}),
         {"19:55", "23:31", "+00:25", "+04:05"},
         "V V / V V",
         "V",
         ""},
        {shift({{"20:00", "23:30"}, {"00:30", "04:00"}}),
         {"19:55", "23:31", "+00:38", "+04:05"},
         "V V / LA V",
         "LA",
         "LA@+00:30 +00:38"},
    };
    for (const auto& k : cases) {
        const DayEvaluator ev = evaluate(k.shift, Day{k.punches, {}, {}});
        const std::string what = k.punches.join(' ').toStdString();
        EXPECT_EQ(sections(ev), k.sections) << what;
        EXPECT_EQ(ev.result.day, k.code) << what;
        EXPECT_EQ(events(ev), k.events) << what;
    }
}
