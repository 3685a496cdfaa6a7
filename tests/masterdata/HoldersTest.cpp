/*
 * Parameterised tests of the master-data service for holders, departments, attendance rules,
 * holidays and number suggestion, run against a schema database through connection c. Each test
 * builds the service through the fixture and then checks tables directly with scalar queries or
 * with rows(). Other tests check the reports built from that data and the audit trail of PIN
 * changes and deletes. Each TEST_P runs once for every engine listed by gravo::test::engines().
 */
#include "masterdata/Holders.h"
#include "leave/AuditLog.h"
#include "masterdata/Holidays.h"
#include "masterdata/Rules.h"
#include "reports/ReportCatalog.h"
#include "support/TestDb.h"
#include "syslib/Error.h"
#include "syslib/Pin.h"
#include "syslib/Session.h"

#include <QFile>
#include <tuple>

using namespace gravo;
using gravo::test::scalar;
using masterdata::Record;

// Fixture shared by every TEST_P; it holds no state of its own beyond what SchemaDbTest provides.
class Holders : public gravo::test::SchemaDbTest {
protected:
    // Builds a new service on each call, always for year 2004 month 2, so tests treat 2004-02 as
    // the working month.
    masterdata::Holders service() { return masterdata::Holders(c, 2004, 2); }
    // PunchCard 1 makes the holder take part in attendance and 0 keeps them out; an empty card
    // string stands for a holder without a card.
    Record holder(const QString& no, const QString& dept, int punch, const QString& card) {
        return {{"HolderNo", no},
                {"HolderName", "Name " + no},
                {"DepartmentNo", dept},
                {"PunchCard", punch},
                {"CardNo", card}};
    }
    // Departments D1 "One" (holders 1 and 2) and D2 "Two" (holder 3), all with cards.
    void twoDepartmentsThreeHolders() {
        service().saveDepartment({{"DepartmentNo", "D1"}, {"DepartmentName", "One"}}, true);
        service().saveDepartment({{"DepartmentNo", "D2"}, {"DepartmentName", "Two"}}, true);
        service().saveHolder(holder("1", "D1", 1, "C1"), true);
        service().saveHolder(holder("2", "D1", 1, "C2"), true);
        service().saveHolder(holder("3", "D2", 1, "C3"), true);
    }
    // The table name is pasted into the SQL, so callers pass only fixed table names; the holder
    // number is bound.
    int rows(const QString& table, const QString& no) {
        return scalar(c, "Select Count(*) From " + table + " Where HolderNo = ?", {no}).toInt();
    }
};

// Shift 'A' is the only shift type, so the arrangement created for a punch-card holder is expected
// to hold 'A' in Day2.
TEST_P(Holders, PunchCardEntersAndLeavesAttendanceAndDeleteLeavesNothing) {
    c.run("Insert Into ShiftType (ShiftNo, ShiftName) Values ('A', 'Day')");
    service().saveHolder(holder("H1", "D1", 1, "C1"), true);
    // With no rules given, saving a punch-card holder is expected to create AttendRule defaults:
    // LaterLate 5, HoArrange 1 and StandardTime 176.
    EXPECT_EQ(scalar(c, "Select LaterLate From AttendRule Where HolderNo = 'H1'").toInt(), 5);
    EXPECT_EQ(scalar(c, "Select HoArrange From AttendRule Where HolderNo = 'H1'").toInt(), 1);
    EXPECT_EQ(scalar(c, "Select StandardTime From AttendRule Where HolderNo = 'H1'").toInt(), 176);
    EXPECT_EQ(scalar(c, "Select StandardTime From WorkTimeData Where HolderNo = 'H1'").toInt(),
              176);
    EXPECT_EQ(scalar(c, "Select Day2 From ArrangeData Where HolderNo = 'H1'").toString(), "A");
    EXPECT_EQ(rows("AttendResult", "H1"), 1);
    EXPECT_EQ(scalar(c, "Select CheckMark From HolderData Where HolderNo = 'H1'").toInt(), 1);

    // The third argument is the holder's current number, so this is an update; turning PunchCard
    // to 0 drops arrangement and result rows but keeps the rules and working time.
    service().saveHolder(holder("H1", "D1", 0, "C1"), false, "H1");
    EXPECT_EQ(rows("ArrangeData", "H1"), 0);
    EXPECT_EQ(rows("AttendResult", "H1"), 0);
    EXPECT_EQ(rows("AttendRule", "H1"), 1);
    EXPECT_EQ(rows("WorkTimeData", "H1"), 1);

    // These rows are written directly, so the delete below must find them by HolderNo without the
    // service having created them.
    c.run("Insert Into AttendData (HolderNo, CardNo) Values ('H1', 'C1')");
    c.run("Insert Into LeaveData (HolderNo) Values ('H1')");
    c.run("Insert Into AbsentData (HolderNo) Values ('H1')");
    service().deleteHolder("H1");
    for (const QString& t : masterdata::Holders::perHolderTables())
        EXPECT_EQ(rows(t, "H1"), 0) << t.toStdString();
    EXPECT_EQ(rows("HolderData", "H1"), 0);
}

// Holder and card numbers clash regardless of case: "A01" against "a01" and "c1" against "C1".
TEST_P(Holders, NewHolderNeedsAFreeNumberAndCardButMayHaveNoCard) {
    service().saveHolder(holder("a01", "D1", 0, "C1"), true);
    EXPECT_THROW(service().saveHolder(holder("A01", "D1", 0, "C9"), true), DuplicateKey);
    try {
        service().saveHolder(holder("B02", "D1", 0, "c1"), true);
        FAIL();
    } catch (const DuplicateKey& d) {
        // The exception names the clashing field, here CardNo rather than HolderNo.
        EXPECT_EQ(d.field(), "CardNo");
    }
    // Two holders with an empty card are both accepted, so blank cards are not checked for
    // duplicates.
    service().saveHolder(holder("B02", "D1", 0, ""), true);
    service().saveHolder(holder("B03", "D1", 0, ""), true);
    Record longPhoto = holder("B04", "D1", 0, "");
    // The path is 21 + 40 + 4 = 65 characters; saving it must fail with an error naming PhotoPath.
    longPhoto["PhotoPath"] = "/home/clerk/pictures/" + QString(40, 'p') + ".jpg";
    try {
        service().saveHolder(longPhoto, true);
        FAIL();
    } catch (const Error& e) {
        EXPECT_TRUE(e.text().contains("PhotoPath")) << e.text().toStdString();
    }
    // Checks that the long value was rejected outright and not truncated into a stored row.
    EXPECT_EQ(rows("HolderData", "B04"), 0); // refused, not cut
}

TEST_P(Holders, QuotesInNamesSaveListPrintAndDelete) {
    service().saveDepartment({{"DepartmentNo", "RD"}, {"DepartmentName", "R&D \"East\""}}, true);
    service().saveHolder(
        {{"HolderNo", "OB1"}, {"HolderName", "O'Brien"}, {"DepartmentNo", "RD"}, {"PunchCard", 0}},
        true);
    const auto listed = service().holders().list();
    // Two rows: the holder saved here and one holder already in the schema database, with O'Brien
    // listed last.
    ASSERT_EQ(listed.size(), 2);
    EXPECT_EQ(listed.last().value("HolderName").toString(), "O'Brien");
    Session s(tdb->dir.path());
    const auto report =
        reports::printReport(reports::buildReport("Holder", s, c, {2004, 2, 1, {}, {}, {}}), s, c);
    EXPECT_TRUE(report.plainText().contains("O'Brien"));
    EXPECT_TRUE(report.plainText().contains("R&D \"East\""));
    service().deleteHolder("OB1");
    // The holder is deleted first; after that the department can be removed and DepartmentData is
    // left empty.
    service().deleteDepartment("RD");
    EXPECT_EQ(scalar(c, "Select Count(*) From DepartmentData").toInt(), 0);
}

// Each ShiftType row should give a new department one DepartmentShift row with ShiftSelect 0: two
// shifts, two rows.
TEST_P(Holders, DepartmentGetsAShiftRowPerShiftAndLosesThemWhenDeleted) {
    c.run("Insert Into ShiftType (ShiftNo) Values ('A')");
    c.run("Insert Into ShiftType (ShiftNo) Values ('B')");
    service().saveDepartment({{"DepartmentNo", "D1"}, {"DepartmentName", "One"}}, true);
    EXPECT_EQ(
        scalar(c,
               "Select Count(*) From DepartmentShift Where DepartmentNo = 'D1' And ShiftSelect = 0")
            .toInt(),
        2);
    // Department numbers also clash regardless of case.
    EXPECT_THROW(
        service().saveDepartment({{"DepartmentNo", "d1"}, {"DepartmentName", "Two"}}, true),
        DuplicateKey);
    service().deleteDepartment("D1");
    EXPECT_EQ(scalar(c, "Select Count(*) From DepartmentShift").toInt(), 0);
}

// Holder 2 is given LaterLate 9 first, so the check for 7 shows that saveRules overwrites values a
// holder already had.
TEST_P(Holders, RulesOfADepartmentAndWorkingTimeOnlyWhenStandardChanged) {
    twoDepartmentsThreeHolders();
    c.run("Update AttendRule Set LaterLate = 9 Where HolderNo = '2'");
    QStringList dept1;
    // The department scope is looked up by the name "One", not by the number D1.
    for (const auto& r : masterdata::ruleRows(c, masterdata::RuleScope::Department, "One"))
        dept1 << r.value("HolderNo").toString();
    EXPECT_EQ(dept1, (QStringList{"1", "2"}));
    Record values{{"LaterLate", 7}, {"StandardTime", 176}};
    // Only holders 1 and 2 are listed, so holder 3 keeps the default LaterLate 5.
    masterdata::saveRules(c, dept1, values, false, 2004, 2);
    EXPECT_EQ(scalar(c, "Select Count(*) From AttendRule Where LaterLate = 7").toInt(), 2);
    EXPECT_EQ(scalar(c, "Select LaterLate From AttendRule Where HolderNo = '3'").toInt(), 5);
    values["StandardTime"] = 160;
    // With the fourth argument false, a new StandardTime does not reach WorkTimeData: all three
    // rows stay at 176.
    masterdata::saveRules(c, dept1, values, false, 2004, 2);
    EXPECT_EQ(scalar(c, "Select Count(*) From WorkTimeData Where StandardTime = 176").toInt(), 3);
    // With true, the two listed holders move to 160 in WorkTimeData while holder 3 stays at 176.
    masterdata::saveRules(c, dept1, values, true, 2004, 2);
    EXPECT_EQ(scalar(c, "Select Count(*) From WorkTimeData Where StandardTime = 160").toInt(), 2);
    EXPECT_EQ(scalar(c, "Select StandardTime From WorkTimeData Where HolderNo = '3'").toInt(), 176);
}

TEST_P(Holders, ClearingPunchCardKeepsTheMonthsBeforeTheWorkingMonth) {
    // Saving with a punch card creates rows for the working month 2004-02 in ArrangeData and
    // AttendResult.
    service().saveHolder(holder("H1", "D1", 1, "C1"), true); // working month 2004-02
    // Earlier and later months; "10" and "12" sort before "2" as text.
    for (const auto& [year, month] :
         {std::pair{"2003", "12"}, {"2004", "1"}, {"2004", "3"}, {"2004", "10"}})
        for (const char* table : {"ArrangeData", "AttendResult"})
            c.run(QString("Insert Into %1 (HolderNo, YearStr, MonthStr) Values ('H1', ?, ?)")
                      .arg(table),
                  {year, month});
    // Months are compared as numbers, so 2004-03 and 2004-10 count as after February while 2003-12
    // and 2004-1 do not; the result shows months as two digits.
    EXPECT_EQ(service().monthsLostWithoutPunchCard("H1"),
              (QStringList{"2004-02", "2004-03", "2004-10"}));
    // Clearing the punch card must delete only the months from the working month on, leaving the
    // earlier rows untouched.
    service().saveHolder(holder("H1", "D1", 0, "C1"), false, "H1");
    for (const char* table : {"ArrangeData", "AttendResult"}) {
        QStringList kept;
        QSqlQuery q =
            c.run(QString("Select YearStr, MonthStr From %1 Where HolderNo = 'H1' Order By DataNo")
                      .arg(table));
        while (q.next())
            kept << q.value(0).toString() + "-" + q.value(1).toString();
        // The kept rows keep their stored text, so "2004-1" is not padded here.
        EXPECT_EQ(kept, (QStringList{"2003-12", "2004-1"})) << table;
    }
    // Once the rows are gone, nothing is left to lose and the list comes back empty.
    EXPECT_TRUE(service().monthsLostWithoutPunchCard("H1").isEmpty());
}

// The holder is written directly with CheckMark 0, so the service sees it for the first time on
// renumbering.
TEST_P(Holders, RenumberingAnImportedHolderCarriesEveryRowAndRefusesATakenNumber) {
    for (const char* no : {"IMP1", "H2"})
        c.run("Insert Into HolderData (HolderNo, HolderName, CardNo, PunchCard, CheckMark) Values "
              "(?, 'N', ?, 0, 0)",
              {no, QString("C") + no});
    QStringList tables = masterdata::Holders::perHolderTables();
    tables << "OverTimeStaTemp";
    for (const QString& t : tables)
        c.run("Insert Into " + t + " (HolderNo) Values ('IMP1')");
    // LeaveStaTemp keys its rows by a column spelled HoldertNo, so it is counted apart from the
    // other tables.
    c.run("Insert Into LeaveStaTemp (HoldertNo) Values ('IMP1')");
    const auto rowsOf = [&](const QString& no) {
        int n = scalar(c, "Select Count(*) From LeaveStaTemp Where HoldertNo = ?", {no}).toInt();
        for (const QString& t : tables)
            n += rows(t, no);
        return n;
    };

    Record moved = holder("H1", "", 0, "CIMP1");
    // "h2" clashes with H2 regardless of case; the refused renumbering must leave every row under
    // IMP1.
    EXPECT_THROW(service().saveHolder(holder("h2", "", 0, "CIMP1"), false, "IMP1"), DuplicateKey);
    // One row was inserted per listed table plus one in LeaveStaTemp.
    const int all = int(tables.size()) + 1;
    EXPECT_EQ(rowsOf("IMP1"), all); // refused: nothing moved
    EXPECT_EQ(rows("HolderData", "IMP1"), 1);

    // The card "CIMP1" is the holder's own, so keeping it while renumbering does not count as a
    // duplicate.
    service().saveHolder(moved, false, "IMP1");
    EXPECT_EQ(rowsOf("IMP1"), 0);
    EXPECT_EQ(rowsOf("H1"), all);
    EXPECT_EQ(rows("HolderData", "IMP1"), 0);
    // After the move, the holder is marked with CheckMark 1.
    EXPECT_EQ(scalar(c, "Select CheckMark From HolderData Where HolderNo = 'H1'").toInt(), 1);
    // H2's own card rows were never created, and moving IMP1 must not add any under H2.
    EXPECT_EQ(rows("AttendData", "H2"), 0);
}

// Month and day are stored as text, but the expected order is numeric: month 10 must come after
// month 2.
TEST_P(Holders, NamedHolidaysListByMonthAndDay) {
    const masterdata::Holidays holidays(c);
    for (const auto& [name, month, day] : {std::tuple{"National Day", "10", "10"},
                                           {"Valentine", "2", "14"},
                                           {"New Year", "1", "1"},
                                           {"Lantern", "2", "5"},
                                           {"Christmas", "12", "25"}})
        c.run("Insert Into HolidayType (HolidayName, HolidayMonth, HolidayDay) Values (?, ?, ?)",
              {name, month, day});
    QStringList names;
    for (const Record& r : holidays.namedInCalendarOrder())
        names << r.value("HolidayName").toString();
    EXPECT_EQ(names,
              (QStringList{"New Year", "Lantern", "Valentine", "National Day", "Christmas"}));
}

// Checks nextFreeNumber against a table of taken numbers and a column width, where an empty result
// means no number could be suggested.
TEST(NextFreeNumber, CountsUpTheGreatestNumberKeepingPrefixAndWidth) {
    struct Case {
        QStringList taken;
        int width;
        const char* next;
    };
    QStringList company;
    for (int i = 1; i <= 48; ++i)
        company << QString("H%1").arg(i, 6, 10, QChar('0'));
    const Case cases[] = {
        {company, 10, "H000049"},
        {{"9", "10"}, 10, "11"}, // greatest by number, not by text
        {{"0000"}, 4, "0001"},
        {{"A01", "a02"}, 10, "a03"}, // numbers compare without case
        {{"B9", "A10"}, 10, "A11"},
        {{"99"}, 2, ""},               // the successor would not fit the column
        {{"D8", "D9", "XL"}, 2, "XM"}, // nor here: the next free code after the greatest
        {{"LA", "V"}, 2, "W"},         // letters count up when there are no digits
        {{"AZ"}, 2, "BA"},
        {{"ZZ"}, 2, ""},
        {{}, 10, ""},
        {{" ", ""}, 10, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(masterdata::nextFreeNumber(c.taken, c.width), c.next)
            << c.taken.join(',').toStdString();
}

// Puts 48 numbered holders in the table so the suggestion must follow the greatest of them.
TEST_P(Holders, AppendSuggestsANumberThatIsFree) {
    for (int i = 1; i <= 48; ++i)
        c.run("Insert Into HolderData (HolderNo, HolderName) Values (?, 'N')",
              {QString("H%1").arg(i, 6, 10, QChar('0'))});
    const QString next = service().holders().suggestNumber();
    EXPECT_EQ(next, "H000049");
    // The suggested number must not already belong to a holder.
    EXPECT_FALSE(service().holders().exists(next));
}

TEST_P(Holders, DeletedDepartmentLeavesItsHoldersUnderNoDepartmentAndInTheReports) {
    twoDepartmentsThreeHolders();
    // Counts holders in department D1: 2 of the 3 seeded.
    EXPECT_EQ(service().holdersOfDepartment("D1"), 2);
    service().deleteDepartment("D1");
    // Deleting the department keeps its holders, setting their DepartmentNo to null instead.
    EXPECT_EQ(
        scalar(c, "Select Count(*) From HolderData Where HolderNo In ('1', '2', '3')").toInt(), 3);
    EXPECT_EQ(
        scalar(
            c,
            "Select Count(*) From HolderData Where DepartmentNo Is Null And HolderNo In ('1', '2')")
            .toInt(),
        2);
    EXPECT_EQ(service().holdersOfDepartment("D1"), 0);
    Session s(tdb->dir.path());
    for (const char* name : {"AttendMonth", "ArrangeData"}) {
        // The attendance and arrangement reports must still list holders without a department.
        const auto r = reports::buildReport(name, s, c, {2004, 2, 2, {}, {}, {}});
        QSqlQuery q = c.runNamed(r.sql, r.values);
        QStringList listed;
        while (q.next())
            listed << q.value("HolderNo").toString();
        // Sorted because the report's own row order is not what is being checked.
        listed.sort();
        EXPECT_EQ(listed, (QStringList{"1", "2", "3"})) << name;
    }
}

// Stores a PIN hash for the holder, then checks that neither the report's data set nor its CSV
// export ever shows it.
TEST_P(Holders, NoReportDataCarriesThePinHash) {
    service().saveHolder(holder("1", "D1", 0, "C1"), true);
    const QString hash = hashPin("4321");
    c.run("Update HolderData Set HolderPIN = ? Where HolderNo = '1'", {hash});
    Session s(tdb->dir.path());
    const auto r = reports::buildReport("Holder", s, c, {2004, 2, 1, {}, {}, {}});
    QSqlQuery q = c.runNamed(r.sql, r.values);
    const reports::DataSet d = reports::DataSet::fromQuery(r.dataSetName, q);
    ASSERT_EQ(d.rows.size(), 2); // the administrator and the holder
    // A column index of -1 means the data set has no HolderPIN column at all.
    EXPECT_EQ(d.column("HolderPIN"), -1);
    EXPECT_GE(d.column("HolderName"), 0);
    for (const QStringList& row : d.rows)
        EXPECT_FALSE(row.contains(hash));
    const QString csv = tdb->dir.filePath("Holder.csv");
    reports::printReport(r, s, c).exportCsv(csv);
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    EXPECT_FALSE(text.contains("HolderPIN"));
    EXPECT_FALSE(text.contains(hash.toUtf8()));
}

// Registers every TEST_P of this suite once per engine, including tests defined further down, each
// named by engineName.
INSTANTIATE_TEST_SUITE_P(Engines, Holders, ::testing::ValuesIn(gravo::test::engines()),
                         gravo::test::engineName);

TEST_P(Holders, PinChangesAndDeletedRowsAreAuditedWithoutThePin) {
    c.run("Insert Into DepartmentData (DepartmentNo, DepartmentName) Values ('D1', 'One')");
    // The fourth argument "0000" is recorded as changedBy in each audit entry below.
    const masterdata::Holders by(c, 2004, 2, "0000");
    Record ann = holder("H1", "D1", 0, "C1");
    // A PIN is set only through NewPinField; it is stored as a hash that checkPin accepts for
    // "2468".
    ann[masterdata::Holders::NewPinField] = "2468";
    by.saveHolder(ann, true);
    const QString hash =
        scalar(c, "Select HolderPIN From HolderData Where HolderNo = 'H1'").toString();
    EXPECT_EQ(checkPin(hash, "2468"), PinCheck::Right);

    // The rule, for the service as for every window: 4 characters, not only blanks.
    for (const QString bad : {"12", "abc", "    ", "\t \t "}) {
        EXPECT_THROW(by.setPin("H1", bad), Error) << bad.toStdString();
        Record r = holder("H1", "D1", 0, "C1");
        r[masterdata::Holders::NewPinField] = bad;
        EXPECT_THROW(by.saveHolder(r, false, "H1"), Error) << bad.toStdString();
    }
    // None of the refused attempts may have touched the stored hash.
    EXPECT_EQ(scalar(c, "Select HolderPIN From HolderData Where HolderNo = 'H1'").toString(), hash);
    // setPin returns true for an existing holder and false for an unknown one such as H9.
    EXPECT_TRUE(by.setPin("H1", " 1 2 "));
    EXPECT_FALSE(by.setPin("H9", "5555"));
    by.saveHolder(holder("H1", "D1", 0, "C1"), false, "H1"); // no PIN typed: no PIN change

    // Two leave rows and one overtime row for H1 are expected to become three delete entries; H2's
    // row must survive.
    c.run("Insert Into LeaveData (HolderNo, AttendNo, Reason) Values ('H1', 'SL', 'Flu')");
    c.run("Insert Into LeaveData (HolderNo, AttendNo, Reason) Values ('H1', 'AL', 'Sea')");
    c.run("Insert Into OverTimeData (HolderNo, AttendNo) Values ('H1', 'PJ')");
    c.run("Insert Into LeaveData (HolderNo, AttendNo) Values ('H2', 'SL')");
    by.deleteHolder("H1");

    QStringList trail;
    // Null dates are passed for both ends of the range, and the test expects the full trail back.
    for (const leave::AuditEntry& e : leave::auditEntries(c, QDate(), QDate())) {
        trail << e.changedBy + " " + e.table + " " + e.action;
        // No entry may hold the plain PIN, a hash starting "$argon2", or the HolderPIN field name.
        EXPECT_FALSE(e.before.contains("2468") || e.after.contains("2468") ||
                     e.before.contains("$argon2") || e.before.contains("HolderPIN"))
            << e.before.toStdString();
        if (e.table == "LeaveData") {
            EXPECT_FALSE(e.before.isEmpty());
        }
    }
    // Two pin-changed entries: one for the PIN given on first save and one for setPin; the save
    // without a PIN adds none.
    EXPECT_EQ(trail, (QStringList{"0000 HolderData pin-changed", "0000 HolderData pin-changed",
                                  "0000 HolderData delete", "0000 LeaveData delete",
                                  "0000 LeaveData delete", "0000 OverTimeData delete"}));
    EXPECT_EQ(rows("LeaveData", "H2"), 1);
}

// The fewest rights means the fewest flags set: G1 has three, G2 two and G3 one, so G3 is chosen.
TEST_P(Holders, ANewHolderStartsInTheGroupWithTheFewestRights) {
    // The built-in admin group may set rights: never a new holder's.
    EXPECT_EQ(service().leastPrivilegedGroup(), "");
    c.run("Insert Into GroupData (GroupNo, GroupName, LeaveInput, LeaveView, OTInput) Values "
          "('G1', 'HR', 1, 1, 1)");
    c.run("Insert Into GroupData (GroupNo, GroupName, LeaveView) Values ('G3', 'Staff', 1)");
    c.run("Insert Into GroupData (GroupNo, GroupName, LeaveView, DBSetup) Values ('G2', 'Clerk', "
          "1, 1)");
    EXPECT_EQ(service().leastPrivilegedGroup(), "G3");
}
