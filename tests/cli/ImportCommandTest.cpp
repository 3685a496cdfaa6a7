#include "support/Cli.h"
#include "support/InOutFixture.h"
#include "support/TestDb.h"
#include "syslib/ProfileFile.h"

using namespace gravo;
using gravo::test::runCli;
using gravo::test::scalar;

static QString lastLine(const QString& text) { return text.trimmed().split('\n').last(); }

class ImportCommand : public gravo::test::DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        dir = tdb->dir.path();
        gravo::test::writeTrevikInOut(dir + "/inout.db");
        ini = ProfileFile(dir + "/GRAVO.ini");
        if (isPg())
            ini.writeString("Database", "DBString", tdb->connString);
        ini.writeString("InOutData", "DBString", "Provider=SQLite;Data Source=inout.db");
        ini.writeString("SelectControl", "2", "0");
    }
    gravo::test::CliResult run(const QStringList& args) { return runCli(QStringList{"--dir", dir, "import"} + args); }
    QString dir;
    ProfileFile ini;
};

TEST_P(ImportCommand, ImportsDepartmentsCardsAndPunchesOfTheSelectedGates) {
    // Kind and mapping are missing: the TREVIK preset's names are set, the kind defaults.
    for (const auto& [section, key, value] :
         std::initializer_list<std::tuple<const char*, const char*, const char*>>{
             {"InOutData", "TableName", "InOut"}, {"InOutData", "ControllerID", "ControllerID"},
             {"InOutData", "ControllerName", "ControllerName"}, {"CardData", "TableName", "Card"},
             {"CardData", "CardNo", "CardNo"}, {"CardData", "Holder", "Holder"}, {"CardData", "HolderNo", "Staff"},
             {"DepartmentData", "TableName", "Department"}})
        ini.writeString(section, key, value);

    auto deps = run({"departments"});
    ASSERT_EQ(deps.exitCode, 0) << deps.err.toStdString();
    EXPECT_EQ(deps.out, "D1  Sales\nD2  Works\n");
    auto cards = run({"cards", "--month", "2026-03"});
    ASSERT_EQ(cards.exitCode, 0) << cards.err.toStdString();
    EXPECT_EQ(cards.out, "H001  Ann\nH002  Bob\nH003  Cy\n");
    auto punches = run({"punches", "--month", "2026-03", "--from", "2026-03-28"});
    ASSERT_EQ(punches.exitCode, 0) << punches.err.toStdString();
    EXPECT_EQ(punches.out, "H001  Ann --> 2\nH002  Bob --> 1\nH003  Cy --> 1\n");
    // The whole month by default: only the punch of the 27th is new.
    EXPECT_EQ(run({"punches", "--month", "2026-03"}).out, "H001  Ann --> 1\n");
    EXPECT_EQ(scalar(c, "Select Count(*) From AttendData").toInt(), 5);

    ini.writeString("InOutData", "IOTime", "Time Of Day");
    auto bad = run({"punches", "--month", "2026-03"});
    EXPECT_EQ(bad.exitCode, 1);
    EXPECT_EQ(lastLine(bad.err), "Field Name Error!");
    ini.writeString("InOutData", "DBString", "Provider=SQLite;Data Source=missing.db");
    auto away = run({"departments"});
    EXPECT_EQ(away.exitCode, 1);
    EXPECT_EQ(lastLine(away.err), "Connect Database Error!");
    EXPECT_EQ(run({"badges"}).exitCode, 2);
}

INSTANTIATE_TEST_SUITE_P(Engines, ImportCommand, ::testing::ValuesIn(gravo::test::engines()),
                         gravo::test::engineName);
