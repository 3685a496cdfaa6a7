/*
 * Tests adding and removing manual punches through inout::addManualPunch and removeManualPunch,
 * once for each engine. The fixture rosters holder H1 on shift B for 2 March 2026 with a single
 * terminal punch at 08:55:12. add and remove act on that day as user 0001, and outcome turns any
 * Error into its key, or its text when it has no key, so that refusals compare as plain strings.
 * One test checks that the analysed day code changes and changes back, with an audit entry for
 * each change; the other checks that no refusal writes anything.
 */
#include "inout/ManualPunch.h"
#include "analysis/RunFixture.h"
#include "leave/AuditLog.h"
#include "leave/MonthClose.h"
#include "syslib/Error.h"

using namespace gravo;
using gravo::civil;
using gravo::test::scalar;

namespace {

// The refusal's key, or "done".
QString outcome(const std::function<void()>& f) {
    try {
        f();
        return "done";
    } catch (const Error& e) {
        return e.key().isEmpty() ? e.text() : e.key();
    }
}

class ManualPunches : public RunFixture {
protected:
    void SetUp() override {
        RunFixture::SetUp();
        if (IsSkipped()) return;
        holder("H1");
        roster("H1", 2026, 3, {{2, "B"}});
        punch("H1", civil(2026, 3, 2, 8, 55, 12)); // the leaving punch was missed
    }
    // The default reason keeps each call valid, so a test that wants a missing reason passes a
    // blank one.
    QString add(int h, int m, const char* reason = "terminal down") {
        return outcome(
            [&] { inout::addManualPunch(c, "H1", civil(2026, 3, 2, h, m), reason, "0001"); });
    }
    QString remove(int h, int m, const char* reason = "typed wrong") {
        return outcome(
            [&] { inout::removeManualPunch(c, "H1", civil(2026, 3, 2, h, m), reason, "0001"); });
    }
    int punches() { return scalar(c, "Select Count(*) From AttendData").toInt(); }
};

TEST_P(ManualPunches, APunchThatCompletesADayChangesItsCodeAndItsRemovalChangesItBack) {
    // Analyses only the 2nd, once with the single terminal punch, so that missing holds the day's
    // code before the manual punch.
    analyze(2026, 3, 2, 2);
    const QString missing = codes("H1", 2026, 3);
    EXPECT_EQ(add(18, 5, "forgot the card"), "done");
    analyze(2026, 3, 2, 2);
    EXPECT_EQ(codes("H1", 2026, 3), "2=V");
    EXPECT_NE(missing, "2=V");
    EXPECT_EQ(remove(18, 5, "he had left at noon"), "done");
    analyze(2026, 3, 2, 2);
    EXPECT_EQ(codes("H1", 2026, 3), missing);

    // The insert entry has an empty before part, while the delete entry keeps the punch in its
    // before part and the removal's reason in its after part.
    QStringList trail;
    for (const leave::AuditEntry& e : leave::auditEntries(c, {}, {}))
        trail << e.changedBy + " " + e.table + " " + e.action + " " + e.before + " | " + e.after;
    ASSERT_EQ(trail.size(), 2);
    EXPECT_EQ(trail[0], "0001 AttendData insert  | HolderNo=H1; RecDateTime=2026-03-02 18:05; "
                        "ControllerID=MANUAL; Reason=forgot the card");
    EXPECT_TRUE(trail[1].startsWith("0001 AttendData delete HolderNo=H1; RecDateTime=2026-03-02 "
                                    "18:05; ControllerID=MANUAL"));
    EXPECT_TRUE(trail[1].endsWith("| Reason=he had left at noon"));
}

TEST_P(ManualPunches, RefusalsWriteNothing) {
    EXPECT_EQ(add(18, 5), "done");
    const int stored = punches();
    const int audited = scalar(c, "Select Count(*) From AuditLog").toInt();
    EXPECT_EQ(add(18, 5), "PunchExists"); // one holder, one minute, one punch
    // A manual punch in the same minute as the terminal punch counts as a duplicate, seconds
    // aside.
    EXPECT_EQ(add(8, 55), "PunchExists"); // the terminal's punch of 08:55:12
    EXPECT_EQ(add(9, 0, "  "), "ReasonRequired");
    EXPECT_EQ(remove(8, 55), "TerminalPunch"); // a terminal's punch is never deleted
    EXPECT_EQ(remove(18, 6), "PunchMissing");
    EXPECT_EQ(remove(18, 5, ""), "ReasonRequired");
    EXPECT_EQ(
        outcome([&] { inout::addManualPunch(c, "H9", civil(2026, 3, 2, 9, 0), "why", "0001"); }),
        "HolderNotExists");
    // Closing the month writes one audit row, and from then on both an add and a remove in that
    // month are refused.
    leave::closeMonthLocked(c, 2026, 3, "os:payroll", "paid");
    EXPECT_EQ(add(12, 0), "MonthClosed");
    EXPECT_EQ(remove(18, 5), "MonthClosed");
    EXPECT_EQ(punches(), stored);
    // The only new audit row is the close itself.
    EXPECT_EQ(scalar(c, "Select Count(*) From AuditLog").toInt(), audited + 1); // the close
}

INSTANTIATE_TEST_SUITE_P(Engines, ManualPunches, ::testing::ValuesIn(gravo::test::engines()),
                         gravo::test::engineName);

} // namespace
