/*
 * Tests the login rules against a real schema database, once for each engine that
 * gravo::test::engines() lists. They cover which menu buttons a group row enables, how checkLogin
 * answers for holders with no PIN, a plain PIN or a hashed PIN, and the per-holder waiting time
 * that LoginAttempts imposes after wrong PINs. They also cover the SQL that gridStatement builds
 * for the Arrange and Attend grids under one filter or several. Each TEST_P starts from the
 * fixture's freshly built database, reached through c.
 */
#include "frame/Login.h"
#include "frame/MainGrids.h"
#include "schema/SchemaCheck.h"
#include "support/TestDb.h"
#include "syslib/LoginAttempts.h"
#include "syslib/Pin.h"

using namespace gravo;
using gravo::test::scalar;

class Login : public gravo::test::SchemaDbTest {};

TEST_P(Login, AdminGroupGrantsOnlyGroupLevelAndLanguageSelect) {
    const auto enabled = frame::DecideBtn(frame::groupRow(c, "0000"));
    QStringList on;
    for (auto it = enabled.cbegin(); it != enabled.cend(); ++it)
        if (it.value()) on << it.key();
    EXPECT_EQ(on, (QStringList{"mnuGroupLevel", "mnuLanguageSelect"}));
    // The map holds an entry for every button, enabled or not, so its size stays fixed however the
    // group's rights are set.
    EXPECT_EQ(enabled.size(), 28 + 1 + 3); // Leave Balances goes with Leave Statistics

    // Any nonzero right enables its buttons: AttendAnalyze = 2 and HolderSetup = -1 both count as
    // granted, and GroupLevel = 0 takes away the one right the group had.
    c.run("Update GroupData Set AttendAnalyze = 2, HolderSetup = -1, GroupLevel = 0, LeaveSta = 1");
    const auto other = frame::DecideBtn(frame::groupRow(c, "0000"));
    EXPECT_TRUE(other["mnuLeaveStatistical"]);
    // There is no separate right for Leave Balances: LeaveSta = 1 turns on both leave entries.
    EXPECT_TRUE(other["mnuLeaveBalance"]);
    EXPECT_TRUE(other["mnuAttendAnalyze"]);
    EXPECT_TRUE(other["btnAnalyze"]);
    EXPECT_TRUE(other["mnuHolder"]);
    EXPECT_FALSE(other["mnuGroupLevel"]);
}

TEST_P(Login, OnlyTheBuiltInAdminWithoutPinMayComeInAndOnlyToChooseOne) {
    LoginAttempts attempts;
    using frame::PinLogin;
    // An empty string here and a NULL in the next insert must lead to the same refusal.
    c.run("Insert Into HolderData (HolderNo, HolderName, GroupNo, HolderPIN) Values ('7', 'Al', "
          "'0000', '')");
    c.run(
        "Insert Into HolderData (HolderNo, HolderName, GroupNo) Values ('8', 'Bo', '0000')"); // NULL
                                                                                              // PIN
    for (const QString pin : {"", "x"}) {
        // Holder 0000 with no PIN is sent to choose one, whatever PIN is typed, while other
        // holders without a PIN are refused outright.
        EXPECT_EQ(frame::checkLogin(c, attempts, "0000", pin), PinLogin::NewPinNeeded);
        EXPECT_EQ(frame::checkLogin(c, attempts, "7", pin), PinLogin::NoPin);
        EXPECT_EQ(frame::checkLogin(c, attempts, "8", pin), PinLogin::NoPin);
    }
    EXPECT_EQ(attempts.waitLeft("7"), 0); // a refusal is not a wrong PIN
    // An unknown holder gets the same answer as a wrong PIN.
    EXPECT_EQ(frame::checkLogin(c, attempts, "nobody", ""), PinLogin::Wrong);

    EXPECT_TRUE(frame::setFirstPin(c, "0000", "2468"));
    // setFirstPin writes only while no PIN is stored, so a second call returns false and leaves
    // 2468 in place.
    EXPECT_FALSE(frame::setFirstPin(c, "0000", "1357")); // set meanwhile elsewhere: it stays
    EXPECT_EQ(frame::checkLogin(c, attempts, "0000", ""), PinLogin::Wrong);
    EXPECT_EQ(frame::checkLogin(c, attempts, "0000", "1357"), PinLogin::Wrong);
    EXPECT_EQ(frame::checkLogin(c, attempts, "0000", "2468"), PinLogin::Right);
    EXPECT_TRUE(isPinHash(
        scalar(c, "Select HolderPIN From HolderData Where HolderNo = '0000'").toString()));
    EXPECT_TRUE(frame::setHolderPin(c, "8", "9753"));
    // setHolderPin returns false when no row has that holder number.
    EXPECT_FALSE(frame::setHolderPin(c, "99", "9753"));
    EXPECT_EQ(frame::checkLogin(c, attempts, "8", "9753"), PinLogin::Right);
}

TEST_P(Login, PlainPinIsAcceptedOnceAndStoredHashed) {
    LoginAttempts attempts;
    using frame::PinLogin;
    c.run("Insert Into HolderData (HolderNo, HolderName, GroupNo, HolderPIN) Values ('7', 'Al', "
          "'0000', 'Ab12')");
    // The wrong-case attempt leaves the plain stored value untouched.
    EXPECT_EQ(frame::checkLogin(c, attempts, "7", "ab12"), PinLogin::Wrong); // compared with case
    EXPECT_EQ(scalar(c, "Select HolderPIN From HolderData Where HolderNo = '7'").toString(),
              "Ab12");
    // The first right login rewrites the plain PIN as a hash. The second login then succeeds
    // against that hash, and the plain text is gone from the column.
    EXPECT_EQ(frame::checkLogin(c, attempts, "7", "Ab12"), PinLogin::Right);
    EXPECT_EQ(frame::checkLogin(c, attempts, "7", "Ab12"), PinLogin::Right);
    const QString stored =
        scalar(c, "Select HolderPIN From HolderData Where HolderNo = '7'").toString();
    EXPECT_TRUE(isPinHash(stored));
    EXPECT_FALSE(stored.contains("Ab12"));
    EXPECT_EQ(frame::loginHolders(c, "0000").size(), 2);
}

TEST_P(Login, WrongPinsMakeTheHoldersNextTriesWait) {
    qint64 now = 0;
    LoginAttempts attempts;
    // The clock is injected so waits can be crossed by setting now instead of sleeping.
    attempts.setClock([&] { return now; });
    using frame::PinLogin;
    frame::setHolderPin(c, "0000", "2468");
    c.run("Insert Into HolderData (HolderNo, HolderName, GroupNo) Values ('7', 'Al', '0000')");
    frame::setHolderPin(c, "7", "1357");
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(frame::checkLogin(c, attempts, "0000", "1111"), PinLogin::Wrong);
    // The fourth try falls in the one-second wait that follows the third wrong PIN, so even the
    // right PIN comes back Waiting.
    EXPECT_EQ(frame::checkLogin(c, attempts, "0000", "2468"),
              PinLogin::Waiting);                                            // not even checked
    EXPECT_EQ(frame::checkLogin(c, attempts, "7", "1357"), PinLogin::Right); // others go on
    // At 1000 ms the wait that began at 0 has exactly run out.
    now = 1000;
    EXPECT_EQ(frame::checkLogin(c, attempts, "0000", "2468"), PinLogin::Right);
    // A right PIN forgets the count: three more wrong ones before the next wait.
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(frame::checkLogin(c, attempts, "0000", "1111"), PinLogin::Wrong);
    // Two wrong PINs after a reset stay below the third failure that starts a wait.
    EXPECT_EQ(attempts.waitLeft("0000"), 0);
    // Every wrong PIN that was checked is in the audit trail, without the PIN.
    EXPECT_EQ(
        gravo::test::scalar(
            c, "Select Count(*) From AuditLog Where Action = 'login-failed' And RecordKey = '0000'")
            .toInt(),
        5);
    EXPECT_EQ(
        gravo::test::scalar(
            c, "Select Count(*) From AuditLog Where BeforeValue Like '%1111%' Or AfterValue Like "
               "'%1111%'")
            .toInt(),
        0);
}

// Tests LoginAttempts alone, with no database.
TEST(LoginAttemptsWait, DoublesFromTheThirdWrongPinUpToThirtySeconds) {
    qint64 now = 5000;
    LoginAttempts a;
    a.setClock([&] { return now; });
    // The first two failures cost nothing. From the third, the wait starts at 1000 ms and doubles
    // each time (2000, 4000, 8000, 16000), then is capped at 30000 where 32000 would follow.
    const qint64 expected[] = {0, 0, 1000, 2000, 4000, 8000, 16000, 30000, 30000, 30000};
    for (qint64 wait : expected) {
        a.failed("A01");
        // The lookup key "a01 " differs from "A01" in case and a trailing blank, yet finds the
        // same holder.
        EXPECT_EQ(a.waitLeft("a01 "), wait); // holder numbers compare without case
        // Advancing by exactly the wait must bring the remainder to zero.
        now += wait;
        EXPECT_EQ(a.waitLeft("A01"), 0);
    }
    for (int i = 0; i < 100; ++i)
        a.failed("A01");
    // A hundred more failures still cap the wait at 30000.
    EXPECT_EQ(a.waitLeft("A01"), 30000);
    now += 12000;
    // The wait counts from the last failure: 12000 ms after it, 30000 - 12000 = 18000 remain.
    EXPECT_EQ(a.waitLeft("A01"), 18000);
    // Counts are kept per holder.
    EXPECT_EQ(a.waitLeft("B02"), 0);
    a.succeeded("A01");
    EXPECT_EQ(a.waitLeft("A01"), 0);
}

TEST_P(Login, GridFiltersByDepartmentTypeAndTitle) {
    // Two departments share a name with an apostrophe. Department filtering must therefore match
    // by name and carry the quote through bound values.
    c.run(
        "Insert Into DepartmentData (DepartmentNo, DepartmentName) Values ('D1', 'O''Neil Works')");
    c.run(
        "Insert Into DepartmentData (DepartmentNo, DepartmentName) Values ('D2', 'O''Neil Works')");
    c.run("Insert Into OccupationType (TypeNo, TypeName) Values ('T1', 'Driver')");
    // Holder 2 has no occupation type, and holder 3 points at a department that DepartmentData
    // does not hold.
    const char* holders[][3] = {{"1", "D1", "T1"}, {"2", "D2", ""}, {"3", "D3", "T1"}};
    for (auto& h : holders) {
        c.run("Insert Into HolderData (HolderNo, HolderName, DepartmentNo, TypeNo) Values (?, ?, "
              "?, ?)",
              {h[0], "N", h[1], h[2]});
        for (const char* t : {"ArrangeData", "AttendResult"})
            c.run(QString("Insert Into %1 (HolderNo, YearStr, MonthStr) Values (?, '2004', '2')")
                      .arg(t),
                  {h[0]});
    }
    // Builds one grid's statement for a single filter kind and value, runs it, and returns
    // "HolderNo:HolderName" pairs in result order.
    auto holdersOf = [&](frame::GridTable t, frame::GridFilter f, const QString& n) {
        const auto st = frame::gridStatement(t, f, "2004", "2", n);
        QSqlQuery q = c.run(st.sql, st.values);
        QStringList out;
        while (q.next())
            out << q.value("HolderNo").toString() + ":" + q.value("HolderName").toString();
        return out;
    };
    using F = frame::GridFilter;
    for (auto t : {frame::GridTable::Arrange, frame::GridTable::Attend}) {
        // With no filter, holder 3 still appears even though its department D3 has no row.
        EXPECT_EQ(holdersOf(t, F::None, ""), (QStringList{"1:N", "2:N", "3:N"}));
        EXPECT_EQ(holdersOf(t, F::Department, "O'Neil Works"), (QStringList{"1:N", "2:N"}));
        // The type name matches without regard to case: "driver" finds Driver.
        EXPECT_EQ(holdersOf(t, F::OccupationType, "driver"), (QStringList{"1:N", "3:N"}));
        EXPECT_TRUE(holdersOf(t, F::OccupationTitle, "Boss").isEmpty());
    }
    EXPECT_TRUE(holdersOf(frame::GridTable::Attend, F::None, "").size() == 3);

    // the boxes at once: each filter narrows what the others left
    auto combined = [&](frame::GridTable t, const frame::GridFilters& f) {
        const auto st = frame::gridStatement(t, f, "2004", "2");
        QSqlQuery q = c.run(st.sql, st.values);
        QStringList out;
        while (q.next())
            out << q.value("HolderNo").toString();
        return out;
    };
    for (auto t : {frame::GridTable::Arrange, frame::GridTable::Attend}) {
        EXPECT_EQ(combined(t, {}), (QStringList{"1", "2", "3"}));
        EXPECT_EQ(combined(t, {"O'Neil Works", "", ""}), (QStringList{"1", "2"}));
        // Department and type together leave only holder 1, the one row that passes both.
        EXPECT_EQ(combined(t, {"O'Neil Works", "driver", ""}), (QStringList{"1"}));
        EXPECT_EQ(combined(t, {"", "Driver", ""}), (QStringList{"1", "3"}));
        EXPECT_TRUE(combined(t, {"", "Driver", "Boss"}).isEmpty());
    }
}

// Runs every Login test once per engine, with each run named by engineName.
INSTANTIATE_TEST_SUITE_P(Engines, Login, ::testing::ValuesIn(gravo::test::engines()),
                         gravo::test::engineName);
