/*
 * Checks the month-close rules for each database engine. Closing a month makes requireOpen refuse
 * any day range that touches it, with a MonthClosed error naming who closed it. A second close or
 * reopen is refused, a reopen needs a non-blank reason, and each close and reopen leaves one audit
 * row. When closeMonth runs inside a caller's transaction that is left uncommitted, neither the
 * close nor its audit row remains.
 */
#include "leave/MonthClose.h"
#include "leave/AuditLog.h"
#include "support/Fixture.h"
#include "support/TestDb.h"
#include "syslib/CivilTime.h"
#include "syslib/Error.h"

using namespace gravo;

namespace {

class MonthClosing : public gravo::test::SchemaDbTest {
protected:
    // When the base setup has skipped this engine, the company is not filled.
    void SetUp() override {
        SchemaDbTest::SetUp();
        if (IsSkipped()) return;
        gravo::test::fillSmallCompany(c);
    }
    // The refusal's text, or "open" when the check lets the days through.
    QString check(const QDate& from, const QDate& to) {
        // An Error with any key other than MonthClosed still returns its text, but it also fails
        // the EXPECT, so a wrong refusal cannot pass as the expected message.
        try {
            leave::requireOpen(c, from, to);
            return "open";
        } catch (const Error& e) {
            EXPECT_EQ(e.key(), "MonthClosed");
            return e.text();
        }
    }
};

TEST_P(MonthClosing, AClosedMonthRefusesItsDaysNamingWhoClosedIt) {
    // closeMonthLocked returns the state it wrote, so the closer, the reason and the stamp are
    // read straight from the call.
    const leave::MonthState s = leave::closeMonthLocked(c, 2004, 5, "os:clerk", "May paid");
    ASSERT_TRUE(s.closed);
    EXPECT_EQ(s.closedBy, "os:clerk");
    EXPECT_EQ(s.reason, "May paid");
    // The civil text is shaped like the one later cut with mid(5, 14), so its first 16 characters
    // are the date, hour and minute the refusal shows.
    const QString at = civilText(s.closedAt).left(16);
    const QString refusal =
        "Month 2004-05 was closed by os:clerk on " + at + "; nothing was changed.";
    EXPECT_EQ(check(QDate(2004, 5, 31), QDate(2004, 5, 31)), refusal);
    EXPECT_EQ(check(QDate(2004, 4, 20), QDate(2004, 6, 3)), refusal); // a range across it
    // Ranges in April and June on either side pass, so only days inside the closed month are
    // refused.
    EXPECT_EQ(check(QDate(2004, 4, 1), QDate(2004, 4, 30)), "open");
    EXPECT_EQ(check(QDate(2004, 6, 1), QDate(2004, 6, 1)), "open");
    EXPECT_EQ(check(QDate(2005, 5, 1), QDate(2005, 5, 1)), "open"); // the same month a year on

    // Closed twice is refused; the first close stays.
    EXPECT_THROW(leave::closeMonthLocked(c, 2004, 5, "os:other", "again"), Error);
    EXPECT_EQ(leave::monthState(c, 2004, 5).closedBy, "os:clerk");

    // Reopening needs a reason, and lets the days through.
    EXPECT_THROW(leave::reopenMonthLocked(c, 2004, 5, "0001", "  "), Error);
    // The reopen returns the new state, and closed false means the month is open again.
    EXPECT_FALSE(leave::reopenMonthLocked(c, 2004, 5, "0001", "Leave of Cai was wrong").closed);
    EXPECT_EQ(check(QDate(2004, 5, 1), QDate(2004, 5, 31)), "open");
    // A month that is already open cannot be reopened.
    EXPECT_THROW(leave::reopenMonthLocked(c, 2004, 5, "0001", "twice"), Error);

    // Audit entries are read with both filter arguments empty and kept only for the MonthClose
    // table. The refused attempts above must add no rows, so exactly two entries are expected, in
    // order.
    QStringList trail;
    for (const leave::AuditEntry& e : leave::auditEntries(c, {}, {}))
        if (e.table == "MonthClose")
            trail << e.changedBy + " " + e.action + " " + e.recordKey + " " + e.after;
    EXPECT_EQ(trail, QStringList({"os:clerk close 2004-05 Reason=May paid",
                                  "0001 reopen 2004-05 Reason=Leave of Cai was wrong"}));
}

TEST_P(MonthClosing, ARefusedCloseInTheCallersTransactionLeavesNothing) {
    {
        // The block ends without a commit. The test expects that to undo everything closeMonth
        // wrote in this transaction.
        db::RunTransaction t(c);
        leave::closeMonth(c, 2004, 5, "os:clerk", "payroll");
        // The caller's later step fails: no close and no audit row stay.
    }
    EXPECT_FALSE(leave::monthState(c, 2004, 5).closed);
    // Zero rows shows that the audit write went with the close, because the company data on its
    // own leaves none.
    EXPECT_EQ(gravo::test::scalar(c, "Select Count(*) From AuditLog").toInt(), 0);
}

TEST_P(MonthClosing, FiguresNameWhatClosingFreezes) {
    // The counts come from the small company's May 2004 data. June has no holders, so the figures
    // are taken per month.
    const leave::MonthFigures f = leave::monthFigures(c, 2004, 5);
    EXPECT_EQ(f.holders, 4);
    EXPECT_EQ(f.unconfirmedLeave, 1);
    EXPECT_EQ(f.unconfirmedOverTime, 0);
    EXPECT_EQ(f.unconfirmedEvents, 1);
    EXPECT_EQ(f.absentDays, 4);
    EXPECT_EQ(leave::monthFigures(c, 2004, 6).holders, 0);
}

// Every MonthClosing test runs once for each engine from engines(), and engineName labels each
// run.
INSTANTIATE_TEST_SUITE_P(Engines, MonthClosing, ::testing::ValuesIn(gravo::test::engines()),
                         gravo::test::engineName);

} // namespace
