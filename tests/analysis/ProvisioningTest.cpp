/*
 * Checks provisionCardHolders, which for a year and month gives each holder who punches and has a
 * non-blank card one row in PatchData, ArrangeData, AttendResult and WorkTimeData, plus an
 * AttendRule row when none matches, and returns per-table counts of the rows it created. The
 * fixture adds shift types A and B and helpers to insert holders, count a holder's 2004 month rows
 * and run provisioning with a NullProgress. The tests cover skipped holders, starting values,
 * reruns and a second month, exact holder-number matching, runs larger than one write chunk, and
 * cancellation.
 */
#include "analysis/Provisioning.h"
#include "db/Statements.h"
#include "schema/SchemaCheck.h"
#include "support/TestDb.h"

#include <set>

using namespace gravo;
using gravo::test::scalar;

class Provisioning : public gravo::test::SchemaDbTest {
protected:
    // Shift types A and B exist before provisioning; the first test expects A on every weekday of
    // the new roster.
    void SetUp() override {
        SchemaDbTest::SetUp();
        if (IsSkipped()) return;
        c.run("Insert Into ShiftType (ShiftNo, ShiftName) Values ('A', 'Day')");
        c.run("Insert Into ShiftType (ShiftNo, ShiftName) Values ('B', 'Night')");
    }
    // punch goes to PunchCard and card to CardNo; the first test uses 0 and a blank card to make
    // holders that must be skipped.
    void holder(const QString& no, int punch, const QString& card) {
        c.run(
            "Insert Into HolderData (HolderNo, HolderName, PunchCard, CardNo) Values (?, ?, ?, ?)",
            {no, "H " + no, punch, card});
    }
    // Counts a holder's rows of a 2004 month table; month is compared as text, like the '2' the
    // tests insert.
    int count(const QString& table, const QString& no, const QString& month = "2") {
        return scalar(c,
                      "Select Count(*) From " + table +
                          " Where HolderNo = ? And YearStr = '2004' And MonthStr = ?",
                      {no, month})
            .toInt();
    }
    analysis::ProvisionCounts run(int month = 2) {
        NullProgress p;
        return analysis::provisionCardHolders(c, 2004, month, p);
    }
};

TEST_P(Provisioning, CardHoldersGetTheirMonthRowsWithStartingValues) {
    holder("1", 1, "C1");
    holder("2", 1, "   "); // blank card: skipped, later holders still provisioned
    holder("3", 0, "C3");  // does not punch
    holder("4", 1, "C4");
    // Only holders 1 and 4 count: holder 2 has a blank card and holder 3 has PunchCard 0.
    const auto n = run();
    EXPECT_EQ(n.holders, 2);
    EXPECT_EQ(n.ArrangeData, 2);
    for (const char* t : {"PatchData", "ArrangeData", "AttendResult", "WorkTimeData"}) {
        EXPECT_EQ(count(t, "1"), 1) << t;
        EXPECT_EQ(count(t, "4"), 1) << t;
        EXPECT_EQ(count(t, "2"), 0) << t;
        EXPECT_EQ(count(t, "3"), 0) << t;
    }
    // One AttendRule row each for holders 1 and 4, with LaterLate 5 as its starting value.
    EXPECT_EQ(scalar(c, "Select Count(*) From AttendRule").toInt(), 2);
    EXPECT_EQ(scalar(c, "Select LaterLate From AttendRule Where HolderNo = '1'").toInt(), 5);
    EXPECT_EQ(scalar(c, "Select StandardTime From WorkTimeData Where HolderNo = '1'").toInt(), 176);

    QSqlQuery r = db::OpenWhereText(c, "ArrangeData", "HolderNo", "1");
    ASSERT_TRUE(r.next());
    EXPECT_EQ(r.value("Cycle").toInt(), 7);
    EXPECT_EQ(r.value("Lock").toInt(), 1);
    // Monday to Friday of February 2004, whose 1st was a Sunday; the loop runs to Day31, so Day30
    // and Day31, which February lacks, must be empty too.
    const std::set<int> weekdays{2,  3,  4,  5,  6,  9,  10, 11, 12, 13,
                                 16, 17, 18, 19, 20, 23, 24, 25, 26, 27};
    for (int d = 1; d <= 31; ++d)
        EXPECT_EQ(r.value(QString("Day%1").arg(d)).toString(), weekdays.count(d) ? "A" : "") << d;
}

TEST_P(Provisioning, AnotherMonthIsAddedWithoutTouchingTheFirstAndRunsTwiceCreateOnce) {
    holder("1", 1, "C1");
    run(2);
    // Changing Day1 and LaterLate after the first run shows that a second run for the same month
    // neither recreates nor overwrites rows, and all five created-counts are 0.
    c.run("Update ArrangeData Set Day1 = 'B' Where MonthStr = '2'");
    c.run("Update AttendRule Set LaterLate = 9");
    const auto again = run(2);
    EXPECT_EQ(again.ArrangeData + again.PatchData + again.AttendResult + again.WorkTimeData +
                  again.AttendRule,
              0);
    // March gets its own ArrangeData row while February's keeps Day1 = 'B'.
    run(3);
    EXPECT_EQ(count("ArrangeData", "1", "2"), 1);
    EXPECT_EQ(count("ArrangeData", "1", "3"), 1);
    EXPECT_EQ(scalar(c, "Select Day1 From ArrangeData Where MonthStr = '2'").toString(), "B");
    EXPECT_EQ(scalar(c, "Select LaterLate From AttendRule").toInt(), 9);
}

TEST_P(Provisioning, MonthRowsMatchTheHolderNumberExactly) {
    // A row stored under "a01" does not stand for holder "A01"; his rule row does.
    holder("A01", 1, "C1");
    c.run("Insert Into AttendRule (HolderNo) Values ('a01')");
    c.run("Insert Into PatchData (HolderNo, YearStr, MonthStr) Values ('a01', '2004', '2')");
    const auto n = run();
    // AttendRule created 0: the 'a01' rule row is taken as A01's; PatchData created 1: the 'a01'
    // month row is not.
    EXPECT_EQ(n.AttendRule, 0);
    EXPECT_EQ(n.PatchData, 1);
}

TEST_P(Provisioning, ManyHoldersEachGetOneRowPerTableAcrossWriteChunks) {
    // More holders than one written chunk (5,000 rows) holds, some already
    // provisioned: the tables' lists fill at different holders, and a chunk is
    // written while the holder in hand has rows of other tables still to come.
    const int n = 5003;
    // Inserts holders N0 to N5002 with a recursive query counting 0 to n - 1, each with PunchCard
    // 1 and card 'C' followed by the number.
    c.run(QString("With Recursive k(i) As (Select 0 Union All Select i + 1 From k Where i < %1) "
                  "Insert Into HolderData (HolderNo, HolderName, PunchCard, CardNo) "
                  "Select 'N' || i, 'H N' || i, 1, 'C' || i From k")
              .arg(n - 1));
    // N7 already has its February PatchData row and N9 an AttendRule with StandardTime 120, so
    // those two tables create n - 1 rows while the others create n.
    c.run("Insert Into PatchData (HolderNo, YearStr, MonthStr) Values ('N7', '2004', '2')");
    c.run("Insert Into AttendRule (HolderNo, StandardTime) Values ('N9', 120)");
    const auto made = run();
    EXPECT_EQ(made.holders, n);
    EXPECT_EQ(made.PatchData, n - 1);
    EXPECT_EQ(made.AttendRule, n - 1);
    for (const char* t : {"PatchData", "ArrangeData", "AttendResult", "WorkTimeData"}) {
        EXPECT_EQ(scalar(c, QString("Select Count(*) From %1").arg(t)).toInt(), n) << t;
        EXPECT_EQ(scalar(c, QString("Select Count(Distinct HolderNo) From %1").arg(t)).toInt(), n)
            << t;
    }
    EXPECT_EQ(scalar(c, "Select Count(*) From AttendRule").toInt(), n);
    // N9's WorkTimeData takes StandardTime 120 from its existing rule row rather than the starting
    // value seen for new rules.
    EXPECT_EQ(scalar(c, "Select StandardTime From WorkTimeData Where HolderNo = 'N9'").toInt(),
              120);
    // N5002, the last holder, still gets shift A on Monday 2 February.
    EXPECT_EQ(scalar(c, "Select Day2 From ArrangeData Where HolderNo = 'N5002'").toString(), "A");
}

TEST_P(Provisioning, CancelLeavesNothingWritten) {
    holder("1", 1, "C1");
    holder("2", 1, "C2");
    struct CancelAfterOne : NullProgress {
        // cancelled() turns true once the progress value reaches 1, so the run stops after it has
        // started.
        bool cancelled() const override { return value() >= 1; }
    } p;
    EXPECT_THROW(analysis::provisionCardHolders(c, 2004, 2, p), Cancelled);
    // With Cancelled thrown, zero rows in ArrangeData and AttendRule show that the run left
    // nothing behind.
    EXPECT_EQ(scalar(c, "Select Count(*) From ArrangeData").toInt(), 0);
    EXPECT_EQ(scalar(c, "Select Count(*) From AttendRule").toInt(), 0);
}

INSTANTIATE_TEST_SUITE_P(Engines, Provisioning, ::testing::ValuesIn(gravo::test::engines()),
                         gravo::test::engineName);
