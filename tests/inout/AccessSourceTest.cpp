#include "inout/InOutImport.h"
#include "schema/SchemaCheck.h"
#include "support/TestDb.h"
#include "syslib/CivilTime.h"
#include "syslib/DetailedError.h"

#include "support/Paths.h"
#include <QFileInfo>

using namespace gravo;
using namespace gravo::inout;

// The empty database a widespread attendance program creates, read with the
// mapping its tables need: one date-time column for date and time, a numeric card
// column and a gate table of its own.
class AccessSource : public gravo::test::SchemaDbTest {
protected:
    void SetUp() override {
        file = gravo::test::fixturesDir() + QStringLiteral("/access-att2000-empty/att2000.mdb");
        if (!QFileInfo::exists(file)) GTEST_SKIP() << "no Access fixture at " << file.toStdString();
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
        return openInOutSource(
            "Provider=Microsoft.Jet.OLEDB.4.0;Persist Security Info=False;Data Source=" + file +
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
    EXPECT_EQ(imp.importDepartments(p, [&](const QString& l) { lines << l; }).added, 1);
    EXPECT_EQ(lines, QStringList{"1  OUR COMPANY"});
    EXPECT_EQ(imp.importCards(2026, 3, p, none).added, 0);
    const auto r = imp.importPunches({"1"}, QDate(2026, 3, 1), QDate(2026, 3, 31), p, none);
    EXPECT_EQ(r.read, 0);
    EXPECT_EQ(gravo::test::scalar(c, "Select Count(*) From AttendData").toInt(), 0);
    EXPECT_EQ(gravo::test::scalar(c, "Select Count(*) From HolderData Where CardNo <> ''").toInt(),
              0);
}

// The library keeps one buffer per column: a column asked twice must still give
// its value in both places, on every row.
TEST_P(AccessSource, ColumnAskedTwiceReadsTheSameValueInBothPlaces) {
    auto src = open();
    const struct {
        const char* table;
        QStringList columns;
        int rows;
    } cases[] = {
        {"Machines", {"MachineAlias", "ID", "MachineAlias", "IP", "ID"}, 3},
        {"DEPARTMENTS", {"DEPTID", "DEPTNAME", "DEPTNAME", "DEPTID"}, 1},
    };
    for (const auto& k : cases) {
        QList<SourceRow> rows;
        EXPECT_EQ(src->readTable(k.table, k.columns, [&](const SourceRow& r) { rows << r; }),
                  k.rows);
        for (const SourceRow& r : rows)
            for (int i = 0; i < k.columns.size(); ++i) {
                EXPECT_FALSE(valueText(r[i]).isEmpty())
                    << k.table << " " << k.columns[i].toStdString();
                EXPECT_EQ(r[i], r[k.columns.indexOf(k.columns[i])]) << k.table << " " << i;
            }
        if (!rows.isEmpty() && QString(k.table) == "DEPARTMENTS") {
            EXPECT_EQ(valueText(rows[0][1]) + valueText(rows[0][2]), "OUR COMPANYOUR COMPANY");
        }
    }
}

// The fixture holds no punch, but its log of the program's own actions has the
// shape of one: a user (Operator), a number (ID, read as the gate) and one
// date-time column serving as date and time.
TEST_P(AccessSource, PunchesWithOneDateTimeColumnAreStored) {
    auto src = open();
    InOutMapping log = m;
    log.punchTable = "SystemLog";
    log.punchCard = "Operator";
    log.punchGateNo = "ID";
    log.punchDate = log.punchTime = "LogTime";
    log.gateNo = "ID"; // Machines 1, 2, 3
    c.run("Insert Into HolderData (HolderNo, HolderName, CardNo) Values ('S1', 'Supervisor', "
          "'Supervisor')");
    InOutImport imp(c, *src, log);
    NullProgress p;
    const auto r = imp.importPunches({"1", "2"}, QDate(2019, 5, 15), QDate(2019, 5, 15), p,
                                     [](const QString&) {});
    EXPECT_EQ(r.read, 7);
    EXPECT_EQ(r.stored, 2);
    EXPECT_EQ(r.notSelected, 1);
    EXPECT_EQ(r.notListed, (QMap<QString, int>{{"4", 1}, {"5", 1}, {"6", 1}, {"7", 1}}));
    EXPECT_TRUE(r.unreadable.isEmpty());
    QStringList stored;
    QSqlQuery q = c.run("Select ControllerID, RecDateTime From AttendData Where HolderNo = 'S1' "
                        "Order By RecDateTime");
    while (q.next())
        stored << q.value(0).toString() + " " + civilText(civilFromValue(q.value(1)));
    EXPECT_EQ(stored, QStringList({"1 2019-05-15 12:19:32.000", "2 2019-05-15 12:21:52.000"}));
    EXPECT_EQ(imp.importPunches({"1", "2"}, QDate(2019, 5, 15), QDate(2019, 5, 15), p,
                                [](const QString&) {})
                  .already,
              2);
    // Outside the range: nothing read.
    EXPECT_EQ(
        imp.importPunches({"1"}, QDate(2019, 5, 16), QDate(2019, 5, 31), p, [](const QString&) {})
            .read,
        0);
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
            imp.importPunches({"1"}, QDate(2026, 3, 1), QDate(2026, 3, 31), p,
                              [](const QString&) {});
            imp.importDepartments(p, [](const QString&) {});
            ADD_FAILURE() << "no error";
        } catch (const Error& e) {
            EXPECT_EQ(e.text(), "Field Name Error!");
            // Followed by what went wrong.
            EXPECT_EQ(errorDetail(e), bad.punchCard == "CARDNUMBER"
                                          ? "table CHECKINOUT has no column CARDNUMBER"
                                          : "no table DEPARTMENT");
        }
    }
    EXPECT_THROW(openInOutSource("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/nonexistent/x.mdb",
                                 QString()),
                 DbError);
}

INSTANTIATE_TEST_SUITE_P(Engines, AccessSource, ::testing::ValuesIn(gravo::test::engines()),
                         gravo::test::engineName);
