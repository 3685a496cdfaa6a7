/*
 * Checks the init command on each engine. A first run creates every table of the schema and prints
 * each name. A second run on the same database prints nothing and keeps existing rows. Bad
 * connections give exit code 1 and bad usage exit code 2. Rows seeded between the two runs show
 * that init does not empty the two statistics tables.
 */
#include "db/Statements.h"
#include "schema/Tables.h"
#include "support/Cli.h"
#include "support/TestDb.h"

#include <QFile>

using namespace gravo;
using gravo::test::runCli;
using gravo::test::scalar;

class InitCommand : public gravo::test::DbTest {};

TEST_P(InitCommand, CreatesTheTablesOnceAndKeepsTheStatisticsTables) {
    const QString dir = tdb->dir.path();
    // For PostgreSQL the profile must name the server; otherwise init creates GRAVO.db in the
    // directory, as checked below.
    if (isPg()) {
        QFile ini(dir + "/GRAVO.ini");
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(("[Database]\nDBString=" + tdb->connString + "\n").toUtf8());
    }
    auto first = runCli({"--dir", dir, "init"});
    ASSERT_EQ(first.exitCode, 0) << first.err.toStdString();
    const QStringList lines = first.out.split('\n', Qt::SkipEmptyParts);
    // The 24 tables, then the program's own, in the order of the check.
    ASSERT_EQ(lines.size(), int(gravo::schema::tables().size()));
    EXPECT_EQ(lines.first(), "AbsentData");
    // With indices 0 to 23 taken by the 24 tables, PayCode must come first among the program's
    // own.
    EXPECT_EQ(lines[24], "PayCode");
    EXPECT_TRUE(lines.contains("GroupRight"));
    EXPECT_TRUE(lines.contains("LeaveEntitlement"));
    if (!isPg()) EXPECT_TRUE(QFile::exists(dir + "/GRAVO.db"));

    c.run("Insert Into LeaveStaTemp (HoldertNo) Values ('1')");
    c.run("Insert Into OverTimeStaTemp (HolderNo) Values ('1')");
    auto second = runCli({"--dir", dir, "init"});
    EXPECT_EQ(second.exitCode, 0) << second.err.toStdString();
    EXPECT_EQ(second.out, "");
    EXPECT_EQ(scalar(c, "Select Count(*) From LeaveStaTemp").toInt(), 1);
    EXPECT_EQ(scalar(c, "Select Count(*) From OverTimeStaTemp").toInt(), 1);
    // A holder named admin is present after the second run.
    EXPECT_EQ(scalar(c, "Select HolderName From HolderData").toString(), "admin");
}

INSTANTIATE_TEST_SUITE_P(Engines, InitCommand, ::testing::ValuesIn(gravo::test::engines()),
                         gravo::test::engineName);

TEST(InitCommandErrors, UnopenableDatabaseAndBadUsage) {
    QTemporaryDir fresh;
    // With no profile at all, init still succeeds and creates GRAVO.db in the directory.
    EXPECT_EQ(runCli({"--dir", fresh.path(), "init"}).exitCode, 0);
    EXPECT_TRUE(QFile::exists(fresh.filePath("GRAVO.db")));

    QTemporaryDir dir;
    QFile ini(dir.filePath("GRAVO.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    // Port 1 on the local host gives a connection that fails, so init must exit 1.
    ini.write("[Database]\nDBString=Provider=PostgreSQL;Host=127.0.0.1;Port=1;Database=x;"
              "User ID=u;Password=Hush4242\n");
    ini.close();
    auto r = runCli({"--dir", dir.path(), "init"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_FALSE(r.err.isEmpty());
    // The error text must not echo the password held in the connection string.
    EXPECT_FALSE((r.err + r.out).contains("Hush4242"));

    // A directory with no command, an unknown command and an unknown option are each usage errors.
    EXPECT_EQ(runCli({"--dir", dir.path()}).exitCode, 2);
    EXPECT_EQ(runCli({"frobnicate"}).exitCode, 2);
    EXPECT_EQ(runCli({"init", "--bogus"}).exitCode, 2);
}
