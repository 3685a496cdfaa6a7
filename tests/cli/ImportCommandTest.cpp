/*
 * Drives the import subcommand against a throwaway database, once per engine, with a SQLite in/out
 * source written by the fixture. SetUp writes the profile keys the import reads; each test then
 * adds or changes keys and runs commands in sequence. Later steps depend on the rows earlier ones
 * stored. The first test covers departments, cards and punches, then field-name and missing-file
 * errors. The second goes from the att2000 preset through the connection test to the imports on an
 * .mdb fixture.
 */
#include "support/Cli.h"
#include "support/InOutFixture.h"
#include "support/TestDb.h"
#include "syslib/ProfileFile.h"

#include "support/Paths.h"
#include <QDir>
#include <QFileInfo>

using namespace gravo;
using gravo::test::runCli;
using gravo::test::scalar;

class ImportCommand : public gravo::test::DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        // When the base setup skipped this engine, the fixture must not touch the temporary
        // directory.
        if (IsSkipped()) return;
        dir = tdb->dir.path();
        gravo::test::writeTrevikInOut(dir + "/inout.db");
        ini = ProfileFile(dir + "/GRAVO.ini");
        // Only PostgreSQL gets an explicit connection string. For the other engine the command
        // finds its database through --dir.
        if (isPg()) ini.writeString("Database", "DBString", tdb->connString);
        // The relative Data Source resolves against the --dir directory, where the fixture wrote
        // inout.db, as the missing-file error below shows.
        ini.writeString("InOutData", "DBString", "Provider=SQLite;Data Source=inout.db");
        ini.writeString("SelectControl", "2", "0");
    }
    gravo::test::CliResult run(const QStringList& args) {
        // Every call names the same directory, so each run reads the profile as the test last
        // wrote it.
        return runCli(QStringList{"--dir", dir, "import"} + args);
    }
    QString dir;
    ProfileFile ini;
};

TEST_P(ImportCommand, ImportsDepartmentsCardsAndPunchesOfTheSelectedGates) {
    // Kind and mapping are missing: the TREVIK preset's names are set, the kind defaults.
    for (const auto& [section, key, value] :
         std::initializer_list<std::tuple<const char*, const char*, const char*>>{
             {"InOutData", "TableName", "InOut"},
             {"InOutData", "ControllerID", "ControllerID"},
             {"InOutData", "ControllerName", "ControllerName"},
             {"CardData", "TableName", "Card"},
             {"CardData", "CardNo", "CardNo"},
             {"CardData", "Holder", "Holder"},
             {"CardData", "HolderNo", "Staff"},
             {"DepartmentData", "TableName", "Department"}})
        ini.writeString(section, key, value);

    auto deps = run({"departments"});
    ASSERT_EQ(deps.exitCode, 0) << deps.err.toStdString();
    // Each department is listed, then the count read from the source table, then how many were
    // newly added.
    EXPECT_EQ(deps.out, "D1  Sales\nD2  Works\nDepartments read: 2 (table Department)\nAdded: 2\n");
    auto cards = run({"cards", "--month", "2026-03"});
    ASSERT_EQ(cards.exitCode, 0) << cards.err.toStdString();
    // Four cards are read but only three are added, so one card of the source does not become a
    // new holder.
    EXPECT_TRUE(cards.out.startsWith(
        "H001  Ann\nH002  Bob\nH003  Cy\nCards read: 4 (table Card)\nAdded: 3\n"));
    // No shift type exists: the new holders' rosters are empty, and the user is told.
    EXPECT_TRUE(cards.out.trimmed().endsWith("before analysing.")) << cards.out.toStdString();
    // --from narrows the read to the 28th through month end. Of the nine punches read, four are
    // stored and two are skipped for an unselected gate.
    auto punches = run({"punches", "--month", "2026-03", "--from", "2026-03-28"});
    ASSERT_EQ(punches.exitCode, 0) << punches.err.toStdString();
    EXPECT_TRUE(punches.out.startsWith(
        "H001  Ann --> 2\nH002  Bob --> 1\nH003  Cy --> 1\n"
        "Punches read: 9 (table InOut, 2026-03-28 .. 2026-03-31)\nStored: 4\n"))
        << punches.out.toStdString();
    EXPECT_TRUE(punches.out.contains("\nSkipped, gate not selected: 2\n"))
        << punches.out.toStdString();
    // The whole month by default: only the punch of the 27th is new.
    EXPECT_TRUE(run({"punches", "--month", "2026-03"})
                    .out.startsWith("H001  Ann --> 1\nPunches read: 10 "));
    // Four punches from the first run plus the one of the 27th make five rows.
    EXPECT_EQ(scalar(c, "Select Count(*) From AttendData").toInt(), 5);

    // Pointing the time field at a column the source lacks makes the punch import exit 1 and name
    // both table and column.
    ini.writeString("InOutData", "IOTime", "Time Of Day");
    auto bad = run({"punches", "--month", "2026-03"});
    EXPECT_EQ(bad.exitCode, 1);
    EXPECT_TRUE(bad.err.endsWith("Field Name Error!\ntable InOut has no column Time Of Day\n"))
        << bad.err.toStdString();
    // A missing source file is reported with its full path under the directory.
    ini.writeString("InOutData", "DBString", "Provider=SQLite;Data Source=missing.db");
    auto away = run({"departments"});
    EXPECT_EQ(away.exitCode, 1);
    EXPECT_TRUE(away.err.endsWith("Connect Database Error!\nDatabase file not found: " + dir +
                                  "/missing.db\n"))
        << away.err.toStdString();
    // An unknown import kind is a usage error, exit code 2, unlike the runtime failures above.
    EXPECT_EQ(run({"badges"}).exitCode, 2);
}

// From the common fingerprint program's Access file to imported data in four
// commands, as the README's quick start has them.
TEST_P(ImportCommand, Att2000PresetThenTheImportsRunOnTheAccessFile) {
    const QString file =
        gravo::test::fixturesDir() + QStringLiteral("/access-att2000-empty/att2000.mdb");
    // The .mdb fixture is optional; without it the test is skipped rather than failed.
    if (!QFileInfo::exists(file)) GTEST_SKIP() << "no Access fixture at " << file.toStdString();
    // The preset writes its keys into the profile and echoes each as '[Section] Key=Value'. One
    // source field serves as both date and time.
    auto preset = runCli({"--dir", dir, "inout", "preset", "att2000", "--source", file});
    ASSERT_EQ(preset.exitCode, 0) << preset.err.toStdString();
    for (const char* line : {"[InOutData] TableName=CHECKINOUT", "[InOutData] IODate=CHECKTIME",
                             "[InOutData] IOTime=CHECKTIME", "[CardData] HolderNo=Badgenumber",
                             "[GateData] TableName=Machines", "[System] RemoteDatabase=TREVIK"})
        EXPECT_TRUE(preset.out.contains(QString(line) + "\n")) << line;
    EXPECT_TRUE(preset.out.contains("[InOutData] DBString=Provider=Microsoft.Jet.OLEDB.4.0;"
                                    "Persist Security Info=False;Data Source=" +
                                    QDir::cleanPath(file) + "\n"));
    // The key is read back from the file too, so the echo matches what was stored.
    EXPECT_EQ(ProfileFile(dir + "/GRAVO.ini").readString("InOutData", "IODate"), "CHECKTIME");

    auto test = runCli({"--dir", dir, "inout", "test"});
    ASSERT_EQ(test.exitCode, 0) << test.err.toStdString();
    // The connection test reports a count for each table the preset names. The fixture is empty
    // apart from one department and three gates.
    for (const char* line :
         {"Gates (table Machines): 3", "Punches (table CHECKINOUT): 0 rows",
          "Cards (table USERINFO): 0 rows", "Departments (table DEPARTMENTS): 1 rows"})
        EXPECT_TRUE(test.out.contains(QString(line) + "\n")) << line << test.out.toStdString();

    EXPECT_TRUE(run({"departments"}).out.startsWith("1  OUR COMPANY\n"));
    EXPECT_EQ(run({"cards", "--month", "2026-03"}).exitCode, 0);
    auto punches = run({"punches", "--month", "2026-03"});
    EXPECT_EQ(punches.exitCode, 0) << punches.err.toStdString();
    // With no punches in the source the import still succeeds, but it says why nothing was stored
    // and names the whole month as the range.
    EXPECT_TRUE(punches.out.endsWith(
        "Nothing stored: no punch of table CHECKINOUT lies between 2026-03-01 and "
        "2026-03-31.\n"))
        << punches.out.toStdString();
    EXPECT_EQ(
        scalar(c, "Select DepartmentName From DepartmentData Where DepartmentNo = '1'").toString(),
        "OUR COMPANY");

    // An unknown preset name is a usage error.
    EXPECT_EQ(runCli({"--dir", dir, "inout", "preset", "other"}).exitCode, 2);
    // Naming a card table the source lacks makes the connection test exit 1, with the section it
    // checked prefixed to the message.
    ini.writeString("CardData", "TableName", "USERS");
    auto wrong = runCli({"--dir", dir, "inout", "test"});
    EXPECT_EQ(wrong.exitCode, 1);
    EXPECT_TRUE(wrong.err.contains("Cards: Field Name Error!\nno table USERS\n"))
        << wrong.err.toStdString();
}

// Each test runs once per engine from engines(), named by engineName.
INSTANTIATE_TEST_SUITE_P(Engines, ImportCommand, ::testing::ValuesIn(gravo::test::engines()),
                         gravo::test::engineName);
