/*
 * Drives punch add, punch remove and the month close, reopen and status commands through the CLI
 * for one holder who already has a terminal punch. Exit codes are checked: 0 for done, 1 for
 * refused and 2 for bad usage, along with the messages. The steps depend on their order: closing
 * the month blocks a removal that then succeeds once the month is reopened with a reason.
 */
#include "support/Cli.h"
#include "support/TestDb.h"
#include "syslib/CivilTime.h"
#include "syslib/ProfileFile.h"

using namespace gravo;
using gravo::test::runCli;
using gravo::test::scalar;

class PunchAndMonthCommands : public gravo::test::SchemaDbTest {
protected:
    gravo::test::CliResult cli(const QStringList& args) {
        const QString dir = tdb->dir.path();
        // On PostgreSQL every call first writes the fixture's connection string into GRAVO.ini, so
        // each CLI run reaches the same database as c.
        if (isPg())
            ProfileFile(dir + "/GRAVO.ini").writeString("Database", "DBString", tdb->connString);
        return runCli(QStringList{"--dir", dir} + args);
    }
};

TEST_P(PunchAndMonthCommands, AddRemoveAndRefuseAsTheWindowsDo) {
    c.run("Insert Into HolderData (HolderNo, HolderName, CardNo, PunchCard) Values ('H1', 'Ann', "
          "'C1', 1)");
    // This punch is recorded with ControllerID '1'. Removing it at 08:55 later is refused as one
    // that came from a terminal, and its 12 seconds lie within that minute.
    c.run("Insert Into AttendData (ControllerID, CardNo, RecDateTime, HolderNo) Values ('1', 'C1', "
          "?, 'H1')",
          {civil(2026, 3, 2, 8, 55, 12)});
    const QStringList add{"punch", "add", "--holder", "H1", "--at", "2026-03-02 18:05"};
    const auto added = cli(add + QStringList{"--reason", "forgot the card"});
    ASSERT_EQ(added.exitCode, 0) << added.err.toStdString();
    EXPECT_EQ(added.out, "Added H1 2026-03-02 18:05\n");
    EXPECT_EQ(cli(add + QStringList{"--reason", "again"}).exitCode, 1); // one minute, one punch
    EXPECT_EQ(cli(add).exitCode, 2);                                    // --reason is required
    // An --at value without a time of day is a usage error, exit 2.
    EXPECT_EQ(
        cli({"punch", "add", "--holder", "H1", "--at", "2026-03-02", "--reason", "x"}).exitCode, 2);
    const auto terminal =
        cli({"punch", "remove", "--holder", "H1", "--at", "2026-03-02 08:55", "--reason", "wrong"});
    EXPECT_EQ(terminal.exitCode, 1);
    EXPECT_TRUE(terminal.err.contains("came from a terminal")) << terminal.err.toStdString();

    const auto closed = cli({"month", "close", "--month", "2026-03", "--reason", "paid"});
    ASSERT_EQ(closed.exitCode, 0) << closed.err.toStdString();
    EXPECT_TRUE(closed.out.startsWith("Month 2026-03\nState closed\n")) << closed.out.toStdString();
    // The 18:05 punch was added by hand, yet the closed month still refuses its removal and names
    // the os: user who closed it.
    const auto refused = cli({"punch", "remove", "--holder", "H1", "--at", "2026-03-02 18:05",
                              "--reason", "typed wrong"});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.err.contains("Month 2026-03 was closed by os:"))
        << refused.err.toStdString();
    EXPECT_EQ(cli({"month", "reopen", "--month", "2026-03"}).exitCode, 2); // no reason
    ASSERT_EQ(cli({"month", "reopen", "--month", "2026-03", "--reason", "late"}).exitCode, 0);
    EXPECT_EQ(cli({"punch", "remove", "--holder", "H1", "--at", "2026-03-02 18:05", "--reason",
                   "typed wrong"})
                  .exitCode,
              0);
    // Only the 08:55 terminal punch is left; the hand-added one was removed after the reopen.
    EXPECT_EQ(scalar(c, "Select Count(*) From AttendData").toInt(), 1);
    EXPECT_TRUE(cli({"month", "status", "--month", "2026-03"}).out.contains("State open\n"));
}

INSTANTIATE_TEST_SUITE_P(Engines, PunchAndMonthCommands,
                         ::testing::ValuesIn(gravo::test::engines()), gravo::test::engineName);
