#include "inout/InOutImport.h"
#include "schema/SchemaCheck.h"
#include "support/TestDb.h"

#include <QFileInfo>

using namespace gravo;
using namespace gravo::inout;

// The empty database a widespread attendance program creates, read with the
// mapping its tables need: one date-time column for date and time, a numeric card
// column and a gate table of its own.
class AccessSource : public gravo::test::SchemaDbTest {
protected:
    void SetUp() override {
        file = QStringLiteral(GRAVO_FIXTURES_DIR "/access-att2000-empty/att2000.mdb");
        if (!QFileInfo::exists(file))
            GTEST_SKIP() << "no Access fixture at " << file.toStdString();
        SchemaDbTest::SetUp();
        m.punchTable = "CHECKINOUT";
        m.punchCard = "USERID";
        m.punchGateNo = "SENSORID";
        m.punchDate = m.punchTime = "CHECKTIME";
        m.cardTable = "USERINFO";
        m.cardCard = "USERID";
        m.cardHolderNo = "Badgenumber";
        m.cardHolder = "Name";
        m.cardDepartment = "DEFAULTDEPTID";
        m.departTable = "DEPARTMENTS";
        m.departNo = "DEPTID";
        m.departName = "DEPTNAME";
        m.gateTable = "Machines";
        m.gateNo = "MachineNumber";
        m.gateName = "MachineAlias";
    }
    std::unique_ptr<InOutSource> open() {
        return openInOutSource("Provider=Microsoft.Jet.OLEDB.4.0;Persist Security Info=False;Data Source=" + file +
                                   ";Jet OLEDB:Database Password=vorkt ",
                               QString());
    }
    QString file;
    InOutMapping m;
};

// The program creates it with its three default terminals and one department;
// there are no users and no punches.
TEST_P(AccessSource, ThreeImportsRunOnTheEmptyDatabase) {
    auto src = open();
    InOutImport imp(c, *src, m);
    NullProgress p;
    const auto none = [](const QString&) {};
    EXPECT_EQ(imp.gates({}).size(), 3);
    QStringList lines;
    EXPECT_EQ(imp.importDepartments(p, [&](const QString& l) { lines << l; }), 1);
    EXPECT_EQ(lines, QStringList{"1  OUR COMPANY"});
    EXPECT_EQ(imp.importCards(2026, 3, p, none), 0);
    const auto r = imp.importPunches({"1"}, QDate(2026, 3, 1), QDate(2026, 3, 31), p, none);
    EXPECT_EQ(r.read, 0);
    EXPECT_EQ(gravo::test::scalar(c, "Select Count(*) From AttendData").toInt(), 0);
    EXPECT_EQ(gravo::test::scalar(c, "Select Count(*) From HolderData Where CardNo <> ''").toInt(), 0);
}

TEST_P(AccessSource, WrongTableOrColumnGivesFieldNameError) {
    auto src = open();
    NullProgress p;
    InOutMapping wrongColumn = m;
    wrongColumn.punchCard = "CARDNUMBER";
    InOutMapping wrongTable = m;
    wrongTable.departTable = "DEPARTMENT";
    for (const InOutMapping& bad : {wrongColumn, wrongTable}) {
        InOutImport imp(c, *src, bad);
        try {
            imp.importPunches({"1"}, QDate(2026, 3, 1), QDate(2026, 3, 31), p, [](const QString&) {});
            imp.importDepartments(p, [](const QString&) {});
            ADD_FAILURE() << "no error";
        } catch (const Error& e) {
            EXPECT_EQ(e.text(), "Field Name Error!");
        }
    }
    EXPECT_THROW(openInOutSource("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/nonexistent/x.mdb", QString()),
                 DbError);
}

INSTANTIATE_TEST_SUITE_P(Engines, AccessSource, ::testing::Values(std::string("SQLite")),
                         gravo::test::engineName);
