/*
 * Runs the statement helpers against every engine from gravo::test::engines(), on the schema that
 * SchemaDbTest prepares in the connection c. That schema already holds one holder, the admin with
 * number "0000", so counts and listings include it. Each test writes rows with bound values, then
 * reads them back through helpers such as OpenWhereText, MaxOfColumn and OpenSqlForDay. Together
 * the tests check that quotes stay plain values and that text too long for its column is refused.
 * They also check that text keys compare without case and that civil times survive the
 * daylight-saving changes. Finally, they check that Transaction and RunTransaction nest and that
 * Conditions joins its clauses and binds their values.
 */
#include "db/Statements.h"
#include "db/Conditions.h"
#include "db/DepartmentFilter.h"
#include "schema/SchemaCheck.h"
#include "support/TestDb.h"
#include "syslib/CivilTime.h"
#include "syslib/Error.h"

using namespace gravo;
using namespace gravo::db;
using gravo::test::scalar;

class Statements : public gravo::test::SchemaDbTest {
protected:
    // Inserts a holder with its three values bound by position, so quotes in them need no
    // escaping.
    void addHolder(const QString& no, const QString& name, const QString& dept) {
        c.run("Insert Into HolderData (HolderNo, HolderName, DepartmentNo) Values (?, ?, ?)",
              {no, name, dept});
    }
};

// Every lookup helper is given a value containing a single quote and must find the row by it. A
// quote reaching the SQL unbound would either break the statement or match the wrong rows.
TEST_P(Statements, SingleQuoteRoundTripsThroughEveryHelper) {
    addHolder("O'Brien", "Pat O'Brien", "D'1");
    addHolder("A1", "Ann", "D'1");
    // The query is taken by value; an empty QString means no row was returned.
    auto firstName = [](QSqlQuery q) {
        return q.next() ? q.value("HolderName").toString() : QString();
    };

    EXPECT_EQ(firstName(OpenWhereText(c, "HolderData", "HolderNo", "O'Brien")), "Pat O'Brien");
    EXPECT_EQ(firstName(OpenWhereText2(c, "HolderData", "DepartmentNo", "D'1", "HolderName",
                                       "Pat O'Brien")),
              "Pat O'Brien");
    // Ordered by HolderName, "Ann" comes before "Pat O'Brien" within department D'1.
    EXPECT_EQ(firstName(OpenWhereTextOrdered(c, "HolderData", "DepartmentNo", "D'1", "HolderName")),
              "Ann");
    QSqlQuery ordered = OpenTableOrdered2(c, "HolderData", "HolderName", "HolderNo");
    QStringList names;
    while (ordered.next())
        names << ordered.value("HolderName").toString();
    // The list includes the schema's own "admin" holder, ordered by HolderName.
    EXPECT_EQ(names, (QStringList{"admin", "Ann", "Pat O'Brien"}));
    EXPECT_EQ(
        firstName(OpenSql(c, "Select * From HolderData Where HolderName = ?", {"Pat O'Brien"})),
        "Pat O'Brien");
    // MaxOfColumn compares as text. "O'Brien" beats "A1" and the admin's "0000" because 'O' > 'A'
    // > '0'.
    EXPECT_EQ(MaxOfColumn(c, "HolderData", "HolderNo"), "O'Brien");
    // A value shaped like an Or clause is compared as a plain string and matches nothing.
    EXPECT_EQ(
        scalar(c, "Select Count(*) From HolderData Where HolderNo = ?", {"x' OR '1'='1"}).toInt(),
        0);

    c.run("Insert Into ControllerData (ControllerID, StationName) Values (?, ?)", {"7", "Gate 7"});
    // ShiftType has no rows yet, so the numeric lookup returns an empty result instead of failing.
    EXPECT_EQ(OpenWhereNumber(c, "ShiftType", "CycleTime", 24).next(), false);
    DeleteAll(c, "ControllerData");
    EXPECT_EQ(scalar(c, "Select Count(*) From ControllerData").toInt(), 0);
    // A table name carrying a second statement is refused with an Error instead of being run.
    EXPECT_THROW(OpenTable(c, "HolderData; Drop Table HolderData"), Error);
}

TEST_P(Statements, MaxOfColumnOnAnEmptyTableIsEmpty) {
    // With no rows, MaxOfColumn answers with an empty string rather than throwing.
    EXPECT_EQ(MaxOfColumn(c, "ShiftType", "ShiftNo"), "");
}

TEST_P(Statements, TooLongTextIsRefusedAndNeverPadded) {
    // Eleven characters exceed the HolderNo column, so the insert throws. The row is not stored
    // cut short or padded, and only the admin remains.
    EXPECT_THROW(addHolder("12345678901", "x", ""), DbError);
    EXPECT_EQ(scalar(c, "Select Count(*) From HolderData").toInt(), 1); // the admin only
    addHolder("7", "Seven", "");
    EXPECT_EQ(scalar(c, "Select HolderNo From HolderData Where HolderName = 'Seven'").toString(),
              "7");
    // Two characters exceed the No1 column, so this insert throws as well.
    EXPECT_THROW(c.run("Insert Into AttendData (No1) Values (?)", {"ab"}), DbError);
}

TEST_P(Statements, TextKeysCompareWithoutCase) {
    // A second key that differs only in case collides with "a01" and throws. A lookup with "A01"
    // still finds the row, and a join of Day1 'a' onto ShiftNo 'A' matches in the same way.
    addHolder("a01", "Ann", "");
    EXPECT_THROW(addHolder("A01", "Other", ""), DbError);
    QSqlQuery q = OpenWhereText(c, "HolderData", "HolderNo", "A01");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value("HolderNo").toString(), "a01"); // stored as entered
    c.run("Insert Into ShiftType (ShiftNo, ShiftName) Values (?, ?)", {"A", "Day"});
    c.run("Insert Into ArrangeData (HolderNo, YearStr, MonthStr, Day1) Values (?, ?, ?, ?)",
          {"A01", "2004", "2", "a"});
    EXPECT_EQ(scalar(c, "Select ShiftType.ShiftName From ArrangeData Inner Join ShiftType "
                        "On ArrangeData.Day1 = ShiftType.ShiftNo")
                  .toString(),
              "Day");
}

TEST_P(Statements, CivilDateTimesSurviveDaylightSavingChanges) {
    // 02:30 on 28 March 2021 does not exist in Berlin; 02:30 on 31 October 2021 exists twice.
    const QDateTime gap = civil(2021, 3, 28, 2, 30, 0, 0);
    // The rows are inserted out of order and must come back sorted by their civil value: gap, then
    // last, then fold. Milliseconds are kept.
    const QDateTime fold = civil(2021, 10, 31, 2, 30, 15, 250);
    const QDateTime last = civil(2021, 3, 28, 23, 59, 59, 999);
    for (const QDateTime& t : {gap, fold, last})
        c.run("Insert Into AttendData (CardNo, RecDateTime) Values (?, ?)", {"1", t});
    QSqlQuery q = c.run("Select RecDateTime From AttendData Order By RecDateTime");
    QList<QDateTime> back;
    while (q.next())
        back << civilFromValue(q.value(0));
    EXPECT_EQ(back, (QList<QDateTime>{gap, last, fold}));

    // OpenSqlForDay binds :date1 and :date2 to the bounds of 28 March. It counts both the gap time
    // and 23:59:59.999, so the day's end includes its last millisecond.
    QSqlQuery day = OpenSqlForDay(
        c, "Select Count(*) From AttendData Where RecDateTime Between :date1 and :date2",
        QDate(2021, 3, 28));
    ASSERT_TRUE(day.next());
    EXPECT_EQ(day.value(0).toInt(), 2);
    // Deleting over the whole of 31 October removes only the fold row, which leaves 2.
    ExecSqlForPeriod(c, "Delete From AttendData Where RecDateTime Between :date1 and :date2",
                     dayStart(QDate(2021, 10, 31)), dayEnd(QDate(2021, 10, 31)));
    EXPECT_EQ(scalar(c, "Select Count(*) From AttendData").toInt(), 2);
}

TEST_P(Statements, TransactionRollsBackUnlessCommitted) {
    {
        // A Transaction left without commit() rolls back when it goes out of scope.
        Transaction t(c);
        addHolder("T1", "Temp", "");
    }
    EXPECT_EQ(scalar(c, "Select Count(*) From HolderData Where HolderNo = 'T1'").toInt(), 0);
    {
        Transaction t(c);
        addHolder("T2", "Kept", "");
        t.commit();
    }
    EXPECT_EQ(scalar(c, "Select Count(*) From HolderData Where HolderNo = 'T2'").toInt(), 1);
}

// A transaction inside another: the inner rollback undoes the inner part only, a
// failed statement inside does not spoil the outer one, and nothing lasts unless
// the outermost commits.
TEST_P(Statements, TransactionsNest) {
    // True when exactly one holder with that number exists.
    const auto has = [&](const char* no) {
        return scalar(c, "Select Count(*) From HolderData Where HolderNo = ?", {no}).toInt() == 1;
    };
    {
        RunTransaction outer(c);
        addHolder("N1", "Outer", "");
        {
            // This inner Transaction is never committed, so its scope end undoes N2. The failed
            // duplicate of N1 inside it must not leave the outer transaction unusable.
            Transaction inner(c);
            addHolder("N2", "Dropped", "");
            EXPECT_THROW(addHolder("N1", "Twice", ""), DbError); // the key is taken
        }
        {
            // A committed inner RunTransaction keeps N3, but only for as long as the outer
            // transaction also commits.
            RunTransaction inner(c);
            addHolder("N3", "Kept", "");
            inner.commit();
        }
        // Both inner transactions are closed, so only the outer level remains open.
        EXPECT_EQ(c.transactionDepth(), 1);
        outer.commit();
    }
    EXPECT_EQ(c.transactionDepth(), 0);
    EXPECT_TRUE(has("N1"));
    EXPECT_FALSE(has("N2"));
    EXPECT_TRUE(has("N3"));
    {
        // Here the inner transaction commits but the outer one does not, so N4 is rolled back with
        // the outer one and the depth returns to 0.
        Transaction outer(c);
        Transaction inner(c);
        addHolder("N4", "Inner", "");
        inner.commit();
    }
    EXPECT_FALSE(has("N4"));
    EXPECT_EQ(c.transactionDepth(), 0);
}

// Optional conditions join with And after one Where, and their values are bound:
// a quote or an injection attempt is just a value, and no condition lists every row.
TEST_P(Statements, OptionalConditionsBindTheirValues) {
    // The literal doubles its quote by hand; the holders below bind theirs.
    c.run("Insert Into DepartmentData (DepartmentNo, DepartmentName) Values ('D1', 'O''Hara "
          "Office')");
    addHolder("1", "Pat O'Brien", "D1");
    addHolder("2", "Ann", "D1");
    addHolder("3", "Bo", "");
    // Builds the binding for :name, so the text is sent as a value and never becomes part of the
    // SQL.
    auto name = [](const char* n) { return NamedValues{{":name", QString::fromUtf8(n)}}; };
    struct Case {
        const char* what;
        Conditions where;
        QStringList holders;
    };
    // Holders come out in text order of HolderNo. "none" lists all four, including the admin
    // "0000". department() filters on the department's name, which here contains a quote, and it
    // combines with the second condition through And. noDepartment() matches the holders without a
    // department: the admin and 3.
    const QList<Case> cases = {
        {"none", Conditions(), {"0000", "1", "2", "3"}},
        {"quoted value", Conditions().add("HolderName = :name", name("Pat O'Brien")), {"1"}},
        {"injection", Conditions().add("HolderName = :name", name("x' Or '1'='1")), {}},
        {"two conditions",
         Conditions().department("O'Hara Office").add("HolderData.HolderNo > :no", {{":no", "1"}}),
         {"2"}},
        {"no department", Conditions().department(noDepartment()), {"0000", "3"}},
    };
    for (const Case& k : cases) {
        // where() supplies the " Where ..." text, which is empty for no conditions. values()
        // supplies the matching named bindings for runNamed.
        QSqlQuery q =
            c.runNamed("Select HolderData.HolderNo From HolderData Left Join DepartmentData On "
                       "DepartmentData.DepartmentNo = HolderData.DepartmentNo" +
                           k.where.where() + " Order By HolderData.HolderNo",
                       k.where.values());
        QStringList got;
        while (q.next())
            got << q.value(0).toString();
        EXPECT_EQ(got, k.holders) << k.what;
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, Statements, ::testing::ValuesIn(gravo::test::engines()),
                         gravo::test::engineName);
