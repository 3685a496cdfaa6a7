/*
 * Checks how leave hours become days and how yearly balances of a counted code are built from
 * grants, carry-overs, expiries and leave rows. The pure helpers (shift length, hours to days,
 * months in service, pro rata) are tested on tables of cases. The Balances fixture then fills a
 * database for each engine with a roster, code rules, three holders' leave and their grants. Every
 * later test reads its figures through balances(), ledger() or entryBalance(). The figures helper
 * packs one holder's balance into a six-number string, so each case compares a single line. Tests
 * that read Cid's carried days must run year-end 2025 first, because only that run writes the
 * carry-over.
 */
#include "leave/Balances.h"
#include "leave/AuditLog.h"
#include "leave/Confirmations.h"
#include "leave/LeaveDays.h"
#include "support/Periods.h"
#include "support/TestDb.h"
#include "syslib/CivilTime.h"
#include "syslib/TimeArith.h"

using namespace gravo;
using gravo::test::periods;
using gravo::test::scalar;

// Hours to days: the day's shift length from the roster, else the code's standard
// hours per day.
TEST(LeaveDays, HoursCountByTheDaysShiftOrTheStandardDay) {
    const auto day = periods({{"08:00", "12:00"}, {"13:00", "17:00"}});
    const auto night = periods({{"22:00", "06:00"}});
    // longDay is 5 + 4 = 9 hours and shortDay 6. A half day of either is half its own length, for
    // example 4.5 / 9 = 0.5, rather than a share of the standard day.
    const auto longDay = periods({{"07:00", "12:00"}, {"12:30", "16:30"}});
    const auto shortDay = periods({{"08:00", "14:00"}});
    struct Case {
        const leave::ShiftPeriods* shift; // none: no roster row that day
        double hours, standard, expected;
    } cases[] = {
        {&day, 8, 8, 1},                                 // a whole day shift
        {&day, 4, 8, 0.5},                               // half of it
        {&shortDay, 3, 8, 0.5},                          // half of a 6-hour shift, not 3/8
        {&night, 8, 8, 1},                               // 22:00-06:00 runs past midnight: 8 hours
        {&night, 4, 8, 0.5},    {&longDay, 4.5, 8, 0.5}, // unit 0.5: 4.5 hours of a 9-hour shift
        {&longDay, 9, 8, 1},    {nullptr, 4, 8, 0.5},    // no roster row: the standard day
        {nullptr, 7.5, 7.5, 1}, {nullptr, 3.5, 7, 0.5},
    };
    for (const Case& c : cases) {
        // A null shift stands for a day with no roster row. leaveDays then gets no length and
        // falls back to the standard hours, so 3.5 of 7 gives 0.5.
        const std::optional<double> length =
            c.shift ? std::optional<double>(leave::shiftHours(*c.shift)) : std::nullopt;
        EXPECT_DOUBLE_EQ(leave::leaveDays(c.hours, length, c.standard), c.expected)
            << c.hours << " h, standard " << c.standard;
    }
    EXPECT_DOUBLE_EQ(leave::shiftHours(night), 8);
    EXPECT_DOUBLE_EQ(leave::shiftHours(longDay), 9);
}

// A month counts when the holder is in service on its 15th. Joining on 15 July keeps July (6
// months) and joining on the 16th loses it (5). An empty date is no bound, and joining in 2027
// gives 0 months for 2026.
TEST(LeaveDays, ProRataByMonthsInServiceOnThe15th) {
    struct Case {
        const char *joined, *left;
        int months;
        double days; // of 20
    } cases[] = {
        {"", "", 12, 20},           {"2026-07-01", "", 6, 10},           {"2026-07-15", "", 6, 10},
        {"2026-07-16", "", 5, 8.5}, // 8.33 to the half day
        {"", "2026-03-31", 3, 5},   {"2026-04-01", "2026-09-30", 6, 10}, {"2027-01-01", "", 0, 0},
    };
    for (const Case& c : cases) {
        const leave::Service s{QDate::fromString(c.joined, Qt::ISODate),
                               QDate::fromString(c.left, Qt::ISODate)};
        EXPECT_EQ(leave::serviceMonths(s, 2026), c.months) << c.joined << " " << c.left;
        // proRataDays scales the yearly days by months out of 12 and rounds to a half day: 20 × 5
        // / 12 = 8.33 gives 8.5, and 20 × 3 / 12 = 5.
        EXPECT_DOUBLE_EQ(leave::proRataDays(20, c.months), c.days) << c.joined << " " << c.left;
    }
}

// Three holders: Ann rostered on the day shift A all year (a night shift on
// 10 March), Bob joining on 1 July without a roster, Cid without a department
// who carries days over from 2025. AL is counted (20 days, 5 carried until
// 31 March, pro rata); SL has no balance.
class Balances : public gravo::test::SchemaDbTest {
protected:
    void SetUp() override {
        SchemaDbTest::SetUp();
        // When the engine is unavailable the test is skipped and no rows are written.
        if (IsSkipped()) return;
        c.run("Insert Into ShiftType (ShiftNo, ShiftName, StartTime1, EndTime1, StartTime2, "
              "EndTime2) Values ('A', 'Day', '08:00', '12:00', '13:00', '17:00')");
        c.run("Insert Into ShiftType (ShiftNo, ShiftName, StartTime1, EndTime1) Values ('N', "
              "'Night', '22:00', '06:00')");
        c.run("Insert Into DepartmentData (DepartmentNo, DepartmentName) Values ('D1', 'Works')");
        for (const char* h : {"0001,Ann Lee,D1", "0002,Bob Ray,D1", "0003,Cid Fox,"}) {
            const QStringList f = QString::fromLatin1(h).split(',');
            c.run("Insert Into HolderData (HolderNo, HolderName, DepartmentNo, PunchCard) Values "
                  "(?, ?, ?, 1)",
                  {f[0], f[1], f[2]});
        }
        // Both codes share group '3'. Only AL gets a counted rule below, while SL is saved with
        // defaults.
        for (const char* code : {"AL", "SL"})
            c.run("Insert Into AttendType (AttendNo, AttendName, AttendGroup) Values (?, ?, '3')",
                  {code, code});
        QStringList days;
        for (int d = 1; d <= 31; ++d)
            days << QStringLiteral("Day%1").arg(d);
        // Ann gets one roster row for each month of 2026 with all 31 day columns filled: shift A
        // everywhere except N on 10 March. This way every leave date of hers finds a shift.
        for (int m = 1; m <= 12; ++m) {
            QVariantList v{QStringLiteral("0001"), QStringLiteral("2026"), QString::number(m)};
            for (int d = 1; d <= 31; ++d)
                v << (m == 3 && d == 10 ? QStringLiteral("N") : QStringLiteral("A"));
            c.run("Insert Into ArrangeData (HolderNo, YearStr, MonthStr, " + days.join(", ") +
                      ") Values (?, ?, ?" + QString(", ?").repeated(31) + ")",
                  v);
        }
        // AL grants 20 days a year, carries at most 5 into the next year, lets them lapse after 31
        // March, and is pro rata by months in service.
        leave::CodeRule al;
        al.attendNo = "AL";
        al.counted = true;
        al.yearDays = 20;
        al.carryCap = 5;
        al.expiryDay = "03-31";
        al.proRata = true;
        leave::saveCodeRule(c, al, "tester");
        // SL keeps the rule's defaults, and the tests below expect it to have no balance.
        leave::CodeRule sl;
        sl.attendNo = "SL";
        leave::saveCodeRule(c, sl, "tester");
        // Bob's service starts on 1 July 2026, so his 2026 grant is pro rata (10 days) and dated
        // from that day.
        leave::setHolderService(c, "0002", {QDate(2026, 7, 1), QDate()}, "tester");

        // Ann: 6 days, a night shift and a half day taken, one day requested, SL aside.
        for (int d = 2; d <= 7; ++d)
            addLeave("0001", "AL", QDate(2026, 2, d), "08:00", "17:00", 8, 1);
        addLeave("0001", "AL", QDate(2026, 3, 10), "22:00", "06:00", 8, 1);
        addLeave("0001", "AL", QDate(2026, 3, 12), "08:00", "12:00", 4, 1);
        addLeave("0001", "AL", QDate(2026, 5, 4), "08:00", "17:00", 8, 0);
        addLeave("0001", "SL", QDate(2026, 5, 5), "08:00", "17:00", 8, 1);
        // Bob: half a standard day.
        addLeave("0002", "AL", QDate(2026, 8, 3), "08:00", "12:00", 4, 1);
        // Cid: 8 of 20 days left in 2025; 2 days taken before the carried days expire.
        leave::grant(c, {"0003"}, "AL", 2025, std::nullopt, QString(), false, "tester");
        for (int d = 1; d <= 12; ++d)
            addLeave("0003", "AL", QDate(2025, 6, d), "08:00", "17:00", 8, 1);
        addLeave("0003", "AL", QDate(2026, 2, 2), "08:00", "17:00", 8, 1);
        addLeave("0003", "AL", QDate(2026, 2, 3), "08:00", "17:00", 8, 1);
        // The 2026 grant runs for all three holders after their leave rows and must write a row
        // for each.
        const leave::GrantResult g = leave::grant(c, {"0001", "0002", "0003"}, "AL", 2026,
                                                  std::nullopt, QString(), false, "tester");
        ASSERT_EQ(g.written, 3);
    }
    // Inserts one LeaveData row with Unit 1, whose LeaveDate is the day at the start time, and
    // returns the DataNo from the insert. Per the figures, confirm 0 makes the row a request and 1
    // a taken leave.
    qint64 addLeave(const char* holder, const char* code, const QDate& day, const char* from,
                    const char* to, double hours, int confirm) {
        const ClockTime t = parseClockTime(QString::fromLatin1(from));
        QSqlQuery q = c.run("Insert Into LeaveData (HolderNo, Reason, AttendNo, Unit, LeaveDate, "
                            "FromTime, ToTime, TotalTime, Confirm) Values (?, '', ?, 1, ?, ?, ?, "
                            "?, ?) Returning DataNo",
                            {QString::fromLatin1(holder), QString::fromLatin1(code),
                             civil(day, QTime(t.hour, t.minute)), QString::fromLatin1(from),
                             QString::fromLatin1(to), hours, confirm});
        EXPECT_TRUE(q.next());
        return q.value(0).toLongLong();
    }
    // "entitled carried expired taken requested left" of a holder's AL.
    QString figures(const char* holder, int year, const QDate& asOf = QDate()) {
        leave::BalanceQuery q;
        q.year = year;
        q.asOf = asOf;
        q.holderNo = holder;
        const QList<leave::Balance> b = leave::balances(c, q);
        // Any result other than exactly one row comes back as a row count, so a mismatch shows how
        // many balances were found.
        if (b.size() != 1) return QStringLiteral("%1 rows").arg(b.size());
        return QStringLiteral("%1 %2 %3 %4 %5 %6")
            .arg(b[0].entitled)
            .arg(b[0].carried)
            .arg(b[0].expired)
            .arg(b[0].taken)
            .arg(b[0].requested)
            .arg(b[0].left());
    }
    // Counts every entitlement row, so a rerun of year-end can be shown to add none.
    int entitlementRows() { return scalar(c, "Select Count(*) From LeaveEntitlement").toInt(); }
};

TEST_P(Balances, FiguresAsOfADate) {
    // The 2026 figures of 0003 rely on the carry-over that only this run writes.
    ASSERT_EQ(leave::yearEnd(c, 2025, "tester").carryRows, 1);
    struct Case {
        const char* holder;
        int year;
        QDate asOf;
        const char* expected; // entitled carried expired taken requested left
    } cases[] = {
        // 20 − (6 days + a night shift + a half day); the request is apart.
        {"0001", 2026, QDate(), "20 0 0 7.5 1 12.5"},
        {"0001", 2026, QDate(2026, 2, 28), "20 0 0 6 1 14"},
        // Joined on 1 July: half the year; 4 hours of a standard day.
        {"0002", 2026, QDate(), "10 0 0 0.5 0 9.5"},
        {"0002", 2026, QDate(2026, 6, 30), "0 0 0 0 0 0"}, // granted from the day he joined
        // 8 left of 2025, 5 carried; 2 taken by 31 March, the other 3 expire after it.
        {"0003", 2025, QDate(), "20 0 0 12 0 8"},
        {"0003", 2026, QDate(2026, 3, 31), "20 5 0 2 0 23"},
        {"0003", 2026, QDate(2026, 4, 1), "20 5 3 2 0 20"},
    };
    // Ann: 6 + 1 + 0.5 = 7.5 taken, and as of 28 February only February's 6. Her 4 May request is
    // counted apart and never lowers left. Cid on 1 April: of 5 carried, 2 were taken by 31 March,
    // so 3 expire and 20 + 5 − 2 − 3 = 20 remain.
    for (const Case& k : cases)
        EXPECT_EQ(figures(k.holder, k.year, k.asOf), k.expected)
            << k.holder << " " << k.year << " " << k.asOf.toString(Qt::ISODate).toStdString();
}

TEST_P(Balances, OneRowPerHolderAndCountedCodeFilteredByDepartment) {
    leave::BalanceQuery q;
    q.year = 2026;
    QStringList rows;
    for (const leave::Balance& b : leave::balances(c, q))
        rows << b.holderNo + " " + b.attendNo + " " + b.department;
    // Only AL appears, because SL is not counted. Rows run by holder number, and a holder with no
    // department shows an empty department.
    EXPECT_EQ(rows, QStringList({"0000 AL ", "0001 AL Works", "0002 AL Works", "0003 AL "}));
    q.department = "Works";
    // Filtering by the department name keeps only Ann and Bob.
    EXPECT_EQ(leave::balances(c, q).size(), 2);
}

TEST_P(Balances, YearEndCapsTheCarryWritesTheExpiryAndASecondRunNothing) {
    const leave::YearEndResult first = leave::yearEnd(c, 2025, "tester");
    EXPECT_EQ(first.carryRows, 1);
    EXPECT_DOUBLE_EQ(first.carriedDays, 5); // 8 left, capped at 5
    const int rows = entitlementRows();
    // Running the same year again finds its carry-over already written and adds no row.
    const leave::YearEndResult again = leave::yearEnd(c, 2025, "tester");
    EXPECT_EQ(again.carryRows + again.expiryRows, 0);
    EXPECT_EQ(entitlementRows(), rows);

    // Year-end 2026 writes Cid's expiry of the 3 unused carried days, and a capped carry into 2027
    // for each of the three holders.
    const leave::YearEndResult y2026 = leave::yearEnd(c, 2026, "tester");
    EXPECT_EQ(y2026.expiryRows, 1);
    EXPECT_DOUBLE_EQ(y2026.expiredDays, 3);
    EXPECT_EQ(y2026.carryRows, 3); // Ann 12.5, Bob 9.5, Cid 20 left: 5 each
    // The expiry is stored as a negative number of days.
    EXPECT_EQ(scalar(c, "Select Days From LeaveEntitlement Where Source = 'expiry'").toDouble(),
              -3);
    // The written expiry replaces the one worked out: still 3, not 6.
    EXPECT_EQ(figures("0003", 2026, QDate(2026, 4, 1)), "20 5 3 2 0 20");
    const int after = entitlementRows();
    // A second 2026 run writes neither a carry nor an expiry.
    const leave::YearEndResult twice = leave::yearEnd(c, 2026, "tester");
    EXPECT_EQ(twice.carryRows + twice.expiryRows, 0);
    EXPECT_EQ(entitlementRows(), after);
}

TEST_P(Balances, DeletingOrUnconfirmingALeaveGivesTheDaysBack) {
    EXPECT_EQ(figures("0001", 2026), "20 0 0 7.5 1 12.5");
    // Unconfirming Ann's 2 February leave turns one taken day into a request: taken 6.5 and
    // requested 2. Left becomes 13.5, because requests do not lower it.
    ASSERT_EQ(
        leave::confirmDay(c, leave::Confirmable::Leave, "0001", QDate(2026, 2, 2), 0, "tester"), 1);
    EXPECT_EQ(figures("0001", 2026), "20 0 0 6.5 2 13.5"); // now requested
    // The earliest unconfirmed row of Ann is now the 2 February one, ahead of the 4 May request.
    const qint64 key =
        scalar(c, "Select DataNo From LeaveData Where HolderNo = '0001' And Confirm = 0 Order By "
                  "LeaveDate")
            .toLongLong();
    // Deleting that row drops the extra request, and left stays at 13.5.
    ASSERT_TRUE(leave::deleteRecord(c, leave::Kind::Leave, key, "tester"));
    EXPECT_EQ(figures("0001", 2026), "20 0 0 6.5 1 13.5");
}

TEST_P(Balances, TheLedgerListsEveryRowOfTheFigure) {
    ASSERT_EQ(leave::yearEnd(c, 2025, "tester").carryRows, 1);
    QStringList lines;
    // Each line carries the running left after it: 5 carried, 20 granted, two days taken, then the
    // 3 expired days dated on the expiry day.
    for (const leave::LedgerLine& l : leave::ledger(c, "0003", 2026, QDate(2026, 4, 1)))
        lines << QStringLiteral("%1 %2 %3 %4")
                     .arg(l.date.toString(Qt::ISODate), l.source)
                     .arg(l.days)
                     .arg(l.left);
    EXPECT_EQ(lines, QStringList({"2026-01-01 carry-over 5 5", "2026-01-01 grant 20 25",
                                  "2026-02-02 taken -1 24", "2026-02-03 taken -1 23",
                                  "2026-03-31 expiry -3 20"}));
    // Ann's ten lines are the grant, six February days, 10 and 12 March, and finally the 4 May
    // request, which leaves left unchanged at 12.5.
    const QList<leave::LedgerLine> ann = leave::ledger(c, "0001", 2026);
    ASSERT_EQ(ann.size(), 10);
    EXPECT_EQ(ann[7].date, QDate(2026, 3, 10)); // the night shift: 8 hours, one day
    EXPECT_DOUBLE_EQ(ann[7].days, -1);
    EXPECT_EQ(ann[9].source, "requested");
    EXPECT_DOUBLE_EQ(ann[9].left, 12.5);
}

TEST_P(Balances, GrantsAndAdjustmentsAreAddedAndAudited) {
    // A second grant of the year is refused per holder; a correction is an adjustment.
    const leave::GrantResult again =
        leave::grant(c, {"0001"}, "AL", 2026, 20, QString(), false, "tester");
    // A grant of days to a holder who already has the year's grant writes nothing and is counted
    // as already granted.
    EXPECT_EQ(again.written, 0);
    EXPECT_EQ(again.alreadyGranted, 1);
    // An adjustment without a note is refused. With a note, the −2 days lower Ann's entitlement to
    // 18 and her left to 10.5.
    EXPECT_THROW(leave::grant(c, {"0001"}, "AL", 2026, -2, QString(), true, "tester"), Error);
    leave::grant(c, {"0001"}, "AL", 2026, -2, "booked twice", true, "tester");
    EXPECT_EQ(figures("0001", 2026), "18 0 0 7.5 1 10.5");
    // SL is not counted, so granting it is refused.
    EXPECT_THROW(leave::grant(c, {"0001"}, "SL", 2026, 5, QString(), false, "tester"), Error);

    QStringList audited;
    // The audited values of LeaveEntitlement rows are split at '; ' and fields 4 to 5 kept. The
    // five rows are Cid's 2025 grant, the three 2026 grants and the adjustment.
    for (const leave::AuditEntry& e : leave::auditEntries(c, QDate(), QDate()))
        if (e.table == "LeaveEntitlement") audited << e.after.section("; ", 4, 5);
    EXPECT_EQ(audited.size(), 5);
    EXPECT_EQ(audited.last(), "Source=adjustment; Note=booked twice");
}

TEST_P(Balances, ALeavePastTheBalanceIsRefusedOrLeftToAsk) {
    // 12 rostered days from 1 June: 11.5 left after the request, -0.5 after it.
    leave::Entry e;
    e.holderNo = "0001";
    e.attendNo = "AL";
    e.date = QDate(2026, 6, 1);
    e.fromTime = "08:00";
    e.toTime = "17:00";
    e.days = 12;
    // The plan spreads the 12 days from 1 June over Ann's roster. entryBalance compares them with
    // 12.5 left minus the 1 requested day, which is 11.5, giving −0.5 after.
    const leave::Plan plan = leave::planEntry(c, leave::Kind::Leave, e);
    const leave::EntryBalance b = leave::entryBalance(c, e, plan, std::nullopt);
    EXPECT_TRUE(b.counted);
    EXPECT_DOUBLE_EQ(b.days, 12);
    EXPECT_DOUBLE_EQ(b.before, 11.5);
    EXPECT_DOUBLE_EQ(b.after, -0.5);
    EXPECT_TRUE(b.over());
    // A translator that returns the default text yields the English line.
    const auto english = [](const QString&, const QString& def) { return def; };
    EXPECT_EQ(leave::balanceLine(b, english), "AL: 11.5 days left, -0.5 after this leave");

    struct Case {
        bool refuse;
        int rowsAfter;
    } cases[] = {{true, 0}, {false, 12}};
    // The refusing case runs first, so no row from 1 June exists when it is checked. The allowing
    // case then writes one row for each of the 12 rostered days.
    for (const Case& k : cases) {
        // Reloads the stored AL rule and saves it back with only refuseOver changed.
        leave::CodeRule r = *leave::codeRule(c, "AL");
        r.refuseOver = k.refuse;
        leave::saveCodeRule(c, r, "tester");
        if (k.refuse)
            EXPECT_THROW(leave::saveEntry(c, leave::Kind::Leave, e, std::nullopt, "tester"),
                         leave::Refusal);
        else
            leave::saveEntry(c, leave::Kind::Leave, e, std::nullopt, "tester");
        EXPECT_EQ(
            scalar(c, "Select Count(*) From LeaveData Where HolderNo = '0001' And LeaveDate >= ?",
                   {civil(QDate(2026, 6, 1))})
                .toInt(),
            k.rowsAfter);
    }
    // Uncounted codes have no balance line and never refuse.
    e.attendNo = "SL";
    e.date = QDate(2026, 7, 1);
    // SL is not counted, so its entry carries no balance to check.
    EXPECT_FALSE(leave::entryBalance(c, e, leave::planEntry(c, leave::Kind::Leave, e), std::nullopt)
                     .counted);
}

// Every Balances test runs once for each engine the support code lists.
INSTANTIATE_TEST_SUITE_P(Engines, Balances, ::testing::ValuesIn(gravo::test::engines()),
                         gravo::test::engineName);
