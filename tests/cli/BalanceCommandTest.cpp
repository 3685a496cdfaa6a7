/*
 * Checks the gravo-cli leave commands for grants, balances, the ledger and year-end carry-over on
 * a database the CLI initialised. SetUp adds a department and three holders by SQL, then defines
 * the counted AL code and one joining date through the CLI, so every test goes through the
 * commands a user would run. ok() runs a command, expects exit code 0 and returns standard output,
 * which lets tests compare the semicolon-separated reports exactly. One test follows a year of
 * grants into the next year's expiry; the other checks that bad arguments fail with the expected
 * code and message and write no entitlement.
 */
#include "support/CliDb.h"
#include "support/TestDb.h"
#include "syslib/ProfileFile.h"

using namespace gravo;
using gravo::test::CliResult;
using gravo::test::runCli;
using gravo::test::scalar;

// A database made by `gravo-cli init`: two holders of Works, one joining on 1 July,
// a third without a department and the administrator; AL counted with 20 days, 5 carried, pro rata.
class BalanceCommands : public gravo::test::CliDbTest {
protected:
    void SetUp() override {
        CliDbTest::SetUp();
        // Returns early unless ready() holds, so neither SQL nor CLI commands run.
        if (!ready()) return;
        c.run("Insert Into DepartmentData (DepartmentNo, DepartmentName) Values ('D1', 'Works')");
        c.run("Insert Into HolderData (HolderNo, HolderName, DepartmentNo) Values ('H001', 'Ann "
              "Lee', 'D1'), ('H002', 'Bob Ray', 'D1'), ('H003', 'Cid Fox', '')");
        // AL: 20 days a year, at most 5 carried into the next year and usable until 31 March, pro
        // rata for later joiners.
        ok({"leave", "code", "--code", "AL", "--counted", "--year-days", "20", "--carry-cap", "5",
            "--expiry", "03-31", "--pro-rata", "--over", "refuse"});
        // H002's join on 1 July is what turns the 20-day grant into 10.
        ok({"leave", "service", "--holder", "H002", "--join", "2026-07-01"});
    }
    std::string ok(const QStringList& args) {
        const CliResult r = cli(args);
        // A failing command still returns its output; the message shows the arguments and standard
        // error.
        EXPECT_EQ(r.exitCode, 0) << args.join(' ').toStdString() << ": " << r.err.toStdString();
        return r.out.toStdString();
    }
};

TEST_P(BalanceCommands, GrantBalanceLedgerAndYearEnd) {
    EXPECT_EQ(ok({"leave", "grant", "--department", "Works", "--code", "AL", "--year", "2026"}),
              "Granted 2 holder(s), 30 days in all\n"); // 20 and, from July, 10
    // With --all, H003 and the administrator get 20 each, 40 in all; H001 and H002 already hold a
    // 2026 grant and are skipped.
    EXPECT_EQ(ok({"leave", "grant", "--all", "--code", "AL", "--year", "2026"}),
              "Granted 2 holder(s), 40 days in all\n"
              "Skipped 2 holder(s) granted already (correct with --adjustment)\n");
    // The adjustment carries the note it needs; -1.5 takes H001 from 20 to 18.5, as balance and
    // ledger then show.
    ok({"leave", "grant", "--holder", "H001", "--code", "AL", "--year", "2026", "--days", "-1.5",
        "--adjustment", "--note", "booked twice"});
    EXPECT_EQ(ok({"leave", "balance", "--year", "2026", "--department", "Works"}),
              "HolderNo;HolderName;Department;Code;Entitled;Carried;Expired;Taken;Requested;Left\n"
              "H001;Ann Lee;Works;AL;18.5;0;0;0;0;18.5\n"
              "H002;Bob Ray;Works;AL;10;0;0;0;0;10\n");
    EXPECT_EQ(ok({"leave", "ledger", "--holder", "H001", "--year", "2026"}),
              "Code;Date;Source;Days;Hours;Left;Note\n"
              "AL;2026-01-01;grant;20;;20;\n"
              "AL;2026-01-01;adjustment;-1.5;;18.5;booked twice\n");
    // All four holders have at least 5 days left, so each carries the cap of 5: 4 rows, 20 days; a
    // second year-end finds nothing more to carry.
    EXPECT_EQ(ok({"leave", "year-end", "--year", "2026"}),
              "Expired 0 days in 0 row(s)\nCarried 20 days into 2027 in 4 row(s)\n");
    EXPECT_EQ(ok({"leave", "year-end", "--year", "2026"}),
              "Expired 0 days in 0 row(s)\nCarried 0 days into 2027 in 0 row(s)\n");
    // The carried days last until 31 March.
    EXPECT_EQ(
        ok({"leave", "balance", "--year", "2027", "--holder", "H003", "--as-of", "2027-03-31"}),
        "HolderNo;HolderName;Department;Code;Entitled;Carried;Expired;Taken;Requested;Left\n"
        "H003;Cid Fox;(no department);AL;0;5;0;0;0;5\n");
    // Without --as-of the carried 5 show as expired and Left falls to 0.
    EXPECT_EQ(ok({"leave", "balance", "--year", "2027", "--holder", "H003"}),
              "HolderNo;HolderName;Department;Code;Entitled;Carried;Expired;Taken;Requested;Left\n"
              "H003;Cid Fox;(no department);AL;0;5;5;0;0;0\n");
    // Every grant and adjustment is in the audit.
    EXPECT_EQ(
        scalar(c, "Select Count(*) From AuditLog Where TableName = 'LeaveEntitlement'").toInt(), 9);
}

TEST_P(BalanceCommands, BadInputIsRefusedAndWritesNothing) {
    struct Case {
        QStringList args;
        int exitCode;
        // Each case's expected exit code and a fragment its standard error must contain.
        const char* err;
    } cases[] = {
        {{"leave", "grant", "--code", "AL", "--year", "2026"},
         2,
         "--holder, --department or --all"},
        {{"leave", "grant", "--all", "--code", "SL", "--year", "2026"}, 1, "SL has no balance"},
        {{"leave", "grant", "--all", "--code", "AL", "--year", "2026", "--days", "1",
          "--adjustment"},
         1,
         "needs a note"},
        {{"leave", "grant", "--department", "Nowhere", "--code", "AL", "--year", "2026"},
         1,
         "Nowhere"},
        {{"leave", "code", "--code", "AL", "--expiry", "31-03"}, 1, "MM-DD"},
        {{"leave", "balance", "--year", "2026", "--as-of", "2026-13-01"}, 2, "--as-of"},
    };
    // Exit 2 is expected where arguments are missing or malformed (no holder selector, month 13 in
    // --as-of), and 1 where the request is refused, such as SL without a balance or an --expiry in
    // DD-MM order.
    for (const Case& k : cases) {
        const CliResult r = cli(k.args);
        EXPECT_EQ(r.exitCode, k.exitCode) << k.args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(k.err)) << r.err.toStdString();
    }
    // SetUp grants nothing, so any entitlement row here could only come from one of the refused
    // commands.
    EXPECT_EQ(scalar(c, "Select Count(*) From LeaveEntitlement").toInt(), 0);
}

// Both tests run once per engine that engines() returns, named by engineName.
INSTANTIATE_TEST_SUITE_P(Engines, BalanceCommands, ::testing::ValuesIn(gravo::test::engines()),
                         gravo::test::engineName);
