/*
 * Tests how a month's standard time and working time are set and counted in 2004, for each engine.
 * The database holds one day shift 'A' from 08:00 to 16:00 and two punch-card holders, "1" and
 * "2". provision runs provisionCardHolders for a month, and standard reads the StandardTime that
 * provisioning stored in WorkTimeData. The tests cover standard time taken from rules, working
 * time counted only over the month's real days, and a pasted roster that writes only the days the
 * target month has.
 */
#include "analysis/Provisioning.h"
#include "masterdata/Roster.h"
#include "masterdata/Rules.h"
#include "reports/WorkTime.h"
#include "support/TestDb.h"

using namespace gravo;
using gravo::test::scalar;

// A month's standard hours come from the holder's rule, and a month counts and
// takes only the days it has.
class MonthLength : public gravo::test::SchemaDbTest {
protected:
    void SetUp() override {
        SchemaDbTest::SetUp();
        if (IsSkipped()) return;
        c.run("Insert Into ShiftType (ShiftNo, ShiftName, StartTime1, EndTime1) Values ('A', "
              "'Day', '08:00', '16:00')");
        // Both holders get PunchCard 1, with card numbers "C1" and "C2" built from their numbers.
        for (const char* no : {"1", "2"})
            c.run("Insert Into HolderData (HolderNo, HolderName, PunchCard, CardNo) Values (?, "
                  "'N', 1, ?)",
                  {no, QString("C") + no});
    }
    void provision(int month) {
        NullProgress p;
        analysis::provisionCardHolders(c, 2004, month, p);
    }
    // The month is matched as text, so month 2 is looked up as "2".
    int standard(const char* no, int month) {
        return scalar(c,
                      "Select StandardTime From WorkTimeData Where HolderNo = ? And YearStr = "
                      "'2004' And MonthStr = ?",
                      {no, QString::number(month)})
            .toInt();
    }
};

TEST_P(MonthLength, NewMonthTakesTheRulesStandardTimeAndAProvisionedMonthKeepsItsOwn) {
    c.run("Insert Into AttendRule (HolderNo, StandardTime) Values ('1', 120)");
    provision(2);
    EXPECT_EQ(standard("1", 2), 120); // the part-timer's rule
    EXPECT_EQ(standard("2", 2), 176); // a rule made now: the table's default

    // A rule changed behind the rules window leaves the month provisioned before alone;
    // saving the rule again rewrites it, and the next month starts from it.
    c.run("Update AttendRule Set StandardTime = 100 Where HolderNo = '1'");
    // Provisioning February again keeps holder 1's stored 120 instead of taking the rule's new
    // 100.
    provision(2);
    EXPECT_EQ(standard("1", 2), 120);
    // Saving holder 1's rule with 90 for 2004-2 rewrites February's stored standard time.
    masterdata::saveRules(c, {"1"}, {{"StandardTime", 90}}, true, 2004, 2);
    EXPECT_EQ(standard("1", 2), 90);
    // March is provisioned after the save, so it starts from 90, while holder 2 keeps the default.
    provision(3);
    EXPECT_EQ(standard("1", 3), 90);
    EXPECT_EQ(standard("2", 3), 176);
}

TEST_P(MonthLength, WorkingTimeCountsOnlyTheDaysOfTheMonth) {
    provision(2); // February 2004: 20 weekdays of the 8-hour shift
    // February 2004 has no day 30 or 31, so these shifts add nothing.
    c.run("Update ArrangeData Set Day30 = 'A', Day31 = 'A' Where HolderNo = '1'");
    c.run("Update ArrangeData Set Day29 = 'A' Where HolderNo = '2'"); // the leap day is a day
    NullProgress p;
    EXPECT_EQ(reports::recomputeWorkTime(c, 2004, 2, QString(), p), 2);
    // Holder 1 keeps 20 shifts of 8 hours: 20 × 8 = 160.
    EXPECT_DOUBLE_EQ(
        scalar(c, "Select ArrangeTime From WorkTimeData Where HolderNo = '1'").toDouble(), 160);
    // Holder 2's leap-day shift adds one: 21 × 8 = 168.
    EXPECT_DOUBLE_EQ(
        scalar(c, "Select ArrangeTime From WorkTimeData Where HolderNo = '2'").toDouble(), 168);
}

TEST_P(MonthLength, PasteWritesOnlyTheDaysTheTargetMonthHas) {
    const masterdata::Roster roster(c);
    QStringList january;
    // The values "S1" to "S31" stand for a full month of 31 days.
    for (int d = 1; d <= 31; ++d)
        january << QString("S%1").arg(d);
    struct Case {
        int year, month, days;
    };
    // The cases are a leap February (29 days), a common February (28), April (30) and March (31).
    for (const Case& k :
         {Case{2004, 2, 29}, Case{2005, 2, 28}, Case{2004, 4, 30}, Case{2004, 3, 31}}) {
        // Each case adds its own row for holder 1 and reads its DataNo back by year and month.
        c.run("Insert Into ArrangeData (HolderNo, YearStr, MonthStr) Values ('1', ?, ?)",
              {QString::number(k.year), QString::number(k.month)});
        const int dataNo =
            scalar(c, "Select DataNo From ArrangeData Where YearStr = ? And MonthStr = ?",
                   {QString::number(k.year), QString::number(k.month)})
                .toInt();
        roster.setDays(dataNo, january);
        // All 31 day columns are checked; for 2005-2, Day29 to Day31 stay empty.
        for (int d = 1; d <= 31; ++d)
            EXPECT_EQ(scalar(c, QString("Select Day%1 From ArrangeData Where DataNo = ?").arg(d),
                             {dataNo})
                          .toString(),
                      d <= k.days ? QString("S%1").arg(d) : QString())
                << k.year << "-" << k.month << " day " << d;
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, MonthLength, ::testing::ValuesIn(gravo::test::engines()),
                         gravo::test::engineName);
