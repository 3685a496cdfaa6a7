/*
 * Checks the pin command end to end. A PIN read from standard input is stored so that
 * frame::checkLogin accepts it, and each refused input leaves the earlier PIN in force. Neither
 * the output nor the audit trail carries the PIN. Exactly one pin-changed row by an os: user
 * records the change. The test runs once for each engine in gravo::test::engines().
 */
#include "frame/Login.h"
#include "support/Cli.h"
#include "support/TestDb.h"
#include "syslib/ProfileFile.h"

using namespace gravo;
using gravo::test::runCli;
using gravo::test::runCliWithInput;
using gravo::test::scalar;

class PinCommand : public gravo::test::SchemaDbTest {};

TEST_P(PinCommand, SetsAPinThatTheLoginAcceptsAndNeverPrintsIt) {
    const QString dir = tdb->dir.path();
    // On PostgreSQL the CLI process gets its database from the DBString in GRAVO.ini, so the
    // fixture's connection string is written there first and the CLI opens the database that c is
    // connected to.
    if (isPg())
        ProfileFile(dir + "/GRAVO.ini").writeString("Database", "DBString", tdb->connString);
    // The PIN reaches the command only as standard input, never among the arguments, so a leak can
    // only come from the command's own output or storage.
    auto pin = [&](const QString& holder, const QByteArray& input) {
        return runCliWithInput({"--dir", dir, "pin", "--holder", holder}, input);
    };
    const auto set = pin("0000", "5791\n");
    ASSERT_EQ(set.exitCode, 0) << set.err.toStdString();
    EXPECT_EQ(set.out, "PIN set for holder 0000 (admin)\n");
    EXPECT_FALSE((set.out + set.err).contains("5791"));
    LoginAttempts attempts;
    EXPECT_EQ(frame::checkLogin(c, attempts, "0000", "5791"), frame::PinLogin::Right);
    EXPECT_EQ(frame::checkLogin(c, attempts, "0000", ""), frame::PinLogin::Wrong);

    // Refusals change nothing and say why, without the PIN either.
    struct Refused {
        const char* holder;
        QByteArray input;
        const char* says;
    };
    // The cases are a three-digit PIN, blanks only, no input at all and an unknown holder. Each
    // must exit 1 and name its reason, and 5791 must still log in afterwards.
    for (const Refused& r :
         {Refused{"0000", "579\n", "at least 4"}, Refused{"0000", "    \n", "not only blanks"},
          Refused{"0000", "", "No PIN"}, Refused{"9999", "2468\n", "no holder 9999"}}) {
        const auto res = pin(r.holder, r.input);
        EXPECT_EQ(res.exitCode, 1) << r.says;
        EXPECT_TRUE(res.err.contains(r.says)) << res.err.toStdString();
        EXPECT_FALSE(res.out.contains("579") || res.err.contains("579") ||
                     res.err.contains("2468"));
    }
    EXPECT_EQ(frame::checkLogin(c, attempts, "0000", "5791"), frame::PinLogin::Right);
    EXPECT_EQ(runCli({"--dir", dir, "pin"}).exitCode, 2); // --holder is required

    // The change is in the audit trail: who and when, never the PIN or its hash.
    int changes = 0;
    QSqlQuery q = c.run("Select ChangedBy, Action, BeforeValue, AfterValue From AuditLog");
    while (q.next()) {
        const QString all = q.value(2).toString() + q.value(3).toString();
        EXPECT_FALSE(all.contains("5791") || all.contains("argon")) << all.toStdString();
        // A bool adds 0 or 1, so only rows whose Action is pin-changed and whose ChangedBy starts
        // with os: are counted.
        changes +=
            q.value(1).toString() == "pin-changed" && q.value(0).toString().startsWith("os:");
    }
    EXPECT_EQ(changes, 1);
}

INSTANTIATE_TEST_SUITE_P(Engines, PinCommand, ::testing::ValuesIn(gravo::test::engines()),
                         gravo::test::engineName);
