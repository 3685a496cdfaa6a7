/*
 * Checks the statistics built on the small company of May 2004: leave, overtime and attendance
 * totals. It also covers the print tables filled from them, patch credit from overtime, shift
 * length and working time, the absent-event report, and whether two connections keep their own
 * print rows. Each statistic is a db::CrossTable of holder rows and rows without a holder, with
 * one total per attendance code. lines() flattens a table so it can be compared as strings. The
 * fixture empties the company's records, and the leave, overtime and event helpers then add only
 * what each case needs.
 */
#include "leave/Statistics.h"
#include "analysis/AttendanceStats.h"
#include "db/CrossTable.h"
#include "leave/PatchCredit.h"
#include "leave/PrintTables.h"
#include "reports/ReportCatalog.h"
#include "reports/WorkTime.h"
#include "schema/Ddl.h"
#include "schema/ScratchTables.h"
#include "schema/Tables.h"
#include "support/Fixture.h"
#include "support/TestDb.h"
#include "support/WindowFixture.h"
#include "syslib/CivilTime.h"
#include "syslib/Session.h"

using namespace gravo;
using gravo::test::scalar;

namespace {

// A cross table as "holder:CODE=total,…" lines, codes in column order.
QStringList lines(const db::CrossTable& t) {
    // Cells follow allCodes(), so they take the table's column order rather than the order the
    // totals were added. A code without a total in a row is left out, and a row without a holder
    // prints the department name in brackets.
    QStringList out;
    for (const db::CrossRow& r : t.rows) {
        QStringList cells;
        for (const QString& code : t.allCodes())
            if (r.totals.contains(code))
                cells << code + "=" + QString::number(r.totals.value(code));
        // QString::number prints 7.5 as 7.5 and 2.0 as 2, which the expected strings rely on.
        out << (r.holderNo.isEmpty() ? "(" + r.departmentName + ")" : r.holderNo) + ":" +
                   cells.join(',');
    }
    return out;
}

} // namespace

// The small company of May 2004, its attendance codes grouped as a new database
// groups them (SL counted in hours, XL in days) and its statistics tables empty.
class Statistics : public gravo::test::SchemaDbTest {
protected:
    void SetUp() override {
        SchemaDbTest::SetUp();
        if (IsSkipped()) return;
        gravo::test::fillSmallCompany(c);
        // The records and both print tables are emptied so that only the rows each test inserts
        // are counted.
        for (const char* sql :
             {"Delete From LeaveData", "Delete From OverTimeData", "Delete From AbsentData",
              "Delete From LeaveStaTemp", "Delete From OverTimeStaTemp"})
            c.run(sql);
        // Every code is first put in group 0. As the tests below show, group 3 holds the codes the
        // leave statistics total, and group 1 those the overtime statistics total.
        c.run("Update AttendType Set AttendGroup = '0', AttendUnit = '1'");
        c.run("Update AttendType Set AttendGroup = '3', AttendUnit = '0', AttendIndex = 2 Where "
              "AttendNo = 'SL'");
        c.run("Update AttendType Set AttendGroup = '1', AttendIndex = 1 Where AttendNo = 'PJ'");
        c.run("Update AttendType Set AttendGroup = '1', AttendIndex = 2 Where AttendNo = 'JJ'");
        c.run("Insert Into AttendType (AttendNo, AttendName, AttendIndex, AttendUnit, Visible, "
              "AttendGroup) "
              "Values ('XL', 'Personal Leave', 1, '1', 1, '3')");
        // D3 has no holders. It still shows in the attendance statistics as a row without a
        // holder.
        c.run("Insert Into DepartmentData (DepartmentNo, DepartmentName) Values ('D3', 'Empty "
              "Hall')");
    }
    // Every leave runs from 08:00 to 12:00 whatever hours are given. The totals use TotalTime, so
    // only the hours argument counts.
    void leave(const char* holder, const char* code, const QDate& day, double hours, int confirm) {
        c.run("Insert Into LeaveData (HolderNo, AttendNo, LeaveDate, FromTime, ToTime, TotalTime, "
              "Confirm) "
              "Values (?, ?, ?, '08:00', '12:00', ?, ?)",
              {holder, code, civil(day), hours, confirm});
    }
    void overtime(const char* holder, const char* code, const QDate& day, double hours,
                  int confirm) {
        c.run("Insert Into OverTimeData (HolderNo, AttendNo, OverTimeDate, FromTime, ToTime, "
              "TotalTime, Confirm) "
              "Values (?, ?, ?, '18:00', '20:00', ?, ?)",
              {holder, code, civil(day), hours, confirm});
    }
    // Each event uses the same time for record and schedule, has a delta of 5 and is unconfirmed.
    void event(const char* holder, const char* code, const QDateTime& when) {
        c.run("Insert Into AbsentData (HolderNo, RecDateTime, ScheDateTime, AttendNo, DeltaTime, "
              "Confirm) "
              "Values (?, ?, ?, ?, 5, 0)",
              {holder, when, when, code});
    }
    static QDate may(int d) { return QDate(2004, 5, d); }
};

TEST_P(Statistics, AttendanceTotalsCountEventsLeaveHoursLeaveDaysAndOvertime) {
    // The three LA events on the 3rd to the 5th give LA=3.
    for (int d : {3, 4, 5})
        event("0001", "LA", civil(2004, 5, d, 8, 5));
    event("0001", "X", civil(2004, 5, 6, 8, 0));
    event("0001", "X", civil(2004, 5, 31, 23, 59, 59)); // the month's last instant counts
    event("0001", "X", civil(2004, 6, 1, 0, 0));        // the next month does not
    leave("0001", "SL", may(7), 4, 0);                  // hours, confirmed or not
    leave("0002", "XL", may(7), 8, 1);                  // counted in days: one record
    // XL comes out as 2: two records at one day each despite the 8 hours, and the second one
    // unconfirmed.
    leave("0002", "XL", may(8), 8, 0);
    // Unconfirmed overtime still totals 2.5 under PJ in the attendance statistics.
    overtime("0002", "PJ", may(12), 2.5, 0);
    c.run(
        "Insert Into Attendance (HolderNo, AttendNo, Summary) Values ('0003', 'LA', 9)"); // last
                                                                                          // month's
    analysis::refreshAttendance(c, 2004, 5);
    // After the refresh 0003 has no totals, so the Attendance row inserted earlier was replaced.
    // The June 1 event is not among 0001's two X.
    EXPECT_EQ(lines(analysis::attendanceStatistics(c, QString())),
              (QStringList{"0000:", "0004:", "0001:LA=3,X=2,SL=4", "0002:PJ=2.5,XL=2",
                           "(Empty Hall):", "0003:"}));
    // The Assembly filter keeps only 0001 and 0002 and drops the rows that have no totals.
    EXPECT_EQ(lines(analysis::attendanceStatistics(c, "Assembly")),
              (QStringList{"0001:LA=3,X=2,SL=4", "0002:PJ=2.5,XL=2"}));
}

TEST_P(Statistics, LeaveTotalsOnlyConfirmedVisibleLeaveOfTheRangeAndDepartment) {
    leave("0001", "SL", may(3), 4, 1);
    leave("0001", "SL", may(4), 3.5, 1);
    leave("0001", "SL", may(5), 8, 0);  // not confirmed
    leave("0001", "SL", may(21), 8, 1); // after the range
    leave("0003", "XL", may(4), 8, 1);
    leave("0003", "sl", may(4), 1, 1); // the code in other letters is the same code
    // The range runs from 1 to 20 May, so the leave on the 21st is excluded.
    const auto range = [this](const QString& dept) {
        return lines(leave::statistics(c, leave::Kind::Leave, may(1), may(20), dept));
    };
    // 0001 sums 4 + 3.5 = 7.5. XL comes before SL in 0003's row because it comes first in the
    // column order.
    EXPECT_EQ(range(QString()), (QStringList{"0001:SL=7.5", "0003:XL=8,SL=1"}));
    // The department name contains a quote and still matches 0003's department.
    EXPECT_EQ(range("O'Hara Office"), (QStringList{"0003:XL=8,SL=1"}));
    // Hiding XL removes it from the leave statistics, so 0003 keeps only SL.
    c.run("Update AttendType Set Visible = 0 Where AttendNo = 'XL'");
    EXPECT_EQ(range(QString()), (QStringList{"0001:SL=7.5", "0003:SL=1"}));
}

TEST_P(Statistics, OvertimeOfAnInvisibleKindIsStillTotalledAndPrinted) {
    c.run("Update AttendType Set Visible = 0 Where AttendNo = 'PJ'");
    overtime("0002", "PJ", may(12), 2.5, 1);
    overtime("0002", "JJ", may(15), 3, 1);
    overtime("0003", "PJ", may(12), 4, 1);
    overtime("0003", "PJ", may(13), 6, 0); // not confirmed
    // The hidden PJ moves from codes to extra instead of disappearing, and its totals stay: 2.5
    // for 0002 and 4 for 0003. The unconfirmed 6 hours are left out.
    const db::CrossTable t =
        leave::statistics(c, leave::Kind::OverTime, may(1), may(31), QString());
    EXPECT_EQ(t.codes, QStringList{"JJ"});
    EXPECT_EQ(t.extra, QStringList{"PJ"});
    // JJ comes before PJ, so the visible codes come first and the extra ones follow.
    EXPECT_EQ(lines(t), (QStringList{"0002:JJ=3,PJ=2.5", "0003:PJ=4"}));
    NullProgress progress;
    // The hidden PJ still fills its column in OverTimeStaTemp. A code with no total, such as JJ
    // for 0003 or GJ, prints as 0.
    leave::fillStatisticsTable(c, leave::Kind::OverTime, t, progress);
    QSqlQuery q =
        c.run("Select DepartmentName, HolderNo, PJ, JJ, GJ From OverTimeStaTemp Order By HolderNo");
    QStringList rows;
    while (q.next())
        rows << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                            q.value(3).toString(), q.value(4).toString()}
                    .join(';');
    EXPECT_EQ(rows, (QStringList{"Assembly;0002;2.5;3;0", "O'Hara Office;0003;4;0;0"}));
}

TEST_P(Statistics, AFillThatCannotFinishLeavesThePrintTableAsItWas) {
    schema::ensureScratchTable(c, "LeaveStaTemp"); // the table this connection prints from
    // This row stands for an earlier print and must survive every fill that does not finish.
    c.run("Insert Into LeaveStaTemp (HoldertNo, HolderName, SL) Values ('0009', 'Old Print', 1)");
    // QQ is a leave code with no column in LeaveStaTemp, so a fill that meets its total must fail.
    c.run("Insert Into AttendType (AttendNo, AttendName, AttendIndex, AttendUnit, Visible, "
          "AttendGroup) "
          "Values ('QQ', 'Study Leave', 3, '0', 1, '3')");
    leave("0001", "SL", may(3), 4, 1);
    leave("0002", "SL", may(3), 4, 1);
    leave("0003", "QQ", may(3), 2, 1);
    const db::CrossTable t = leave::statistics(c, leave::Kind::Leave, may(1), may(31), QString());
    const auto printed = [this] {
        return scalar(c, "Select Count(*) From LeaveStaTemp").toString() + " rows, " +
               scalar(c, "Select HolderName From LeaveStaTemp Order By DataNo").toString();
    };
    NullProgress progress;
    try {
        leave::fillStatisticsTable(c, leave::Kind::Leave, t, progress);
        ADD_FAILURE() << "a code without a column was printed";
    } catch (const Error& e) {
        // The error names the code that has no column.
        EXPECT_TRUE(e.text().contains("'QQ'")) << e.text().toStdString();
    }
    // The failed fill left the earlier row as it was and added nothing.
    EXPECT_EQ(printed(), "1 rows, Old Print");

    c.run("Delete From LeaveData Where AttendNo = 'QQ'");
    const db::CrossTable fits =
        leave::statistics(c, leave::Kind::Leave, may(1), may(31), QString());
    // The progress object cancels partway through the fill. The fill must throw Cancelled and
    // again leave the old row alone.
    gravo::test::CancelAfter cancelOnSecond(2);
    EXPECT_THROW(leave::fillStatisticsTable(c, leave::Kind::Leave, fits, cancelOnSecond),
                 Cancelled);
    EXPECT_EQ(printed(), "1 rows, Old Print");
    // A complete fill replaces the old row with the two SL holders, and Ann Lee comes first by
    // DataNo.
    leave::fillStatisticsTable(c, leave::Kind::Leave, fits, progress);
    EXPECT_EQ(printed(), "2 rows, Ann Lee");
}

TEST_P(Statistics, PatchCreditFollowsConfirmedOvertimeOfHoldersWhoseRuleSaysSo) {
    // BecomePatch is set for 0001 and 0003 and cleared for 0002, and 0004 has no rule.
    c.run("Insert Into AttendRule (HolderNo, BecomePatch) Values ('0001', 1)");
    c.run("Insert Into AttendRule (HolderNo, BecomePatch) Values ('0002', 0)");
    c.run("Insert Into AttendRule (HolderNo, BecomePatch) Values ('0003', 1)");
    overtime("0001", "PJ", may(3), 2.5, 1);
    overtime("0001", "JJ", may(8), 3, 1);
    overtime("0001", "PJ", may(4), 7, 0);            // not confirmed
    overtime("0001", "PJ", QDate(2004, 6, 1), 9, 1); // next month
    overtime("0002", "PJ", may(3), 4, 1);            // his rule keeps the credit as it is
    const auto credits = [this] {
        QSqlQuery q = c.run(
            "Select HolderNo, PatchDays From PatchData Where YearStr = '2004' And MonthStr = '5' "
            "Order By HolderNo");
        QStringList out;
        while (q.next())
            out << q.value(0).toString() + "=" + QString::number(q.value(1).toDouble());
        return out;
    };
    // The call returns 2, which matches the two holders whose rule sets BecomePatch.
    EXPECT_EQ(leave::computePatchCredit(c, 2004, 5), 2);
    // 0001 gets 2.5 + 3 = 5.5 from confirmed May overtime. 0003 has none and gets 0, and 0002 and
    // 0004 keep the 2.5 they already had.
    EXPECT_EQ(credits(), (QStringList{"0001=5.5", "0002=2.5", "0003=0", "0004=2.5"}));
    // After all overtime is unconfirmed, a rerun takes 0001 to 0, so the credit is rewritten, not
    // added to.
    c.run("Update OverTimeData Set Confirm = 0");
    leave::computePatchCredit(c, 2004, 5);
    EXPECT_EQ(credits(), (QStringList{"0001=0", "0002=2.5", "0003=0", "0004=2.5"}));
}

TEST(ShiftLength, PeriodsUpToTheFirstBlankStartEndingTheNextDayWhenEarlier) {
    // Some worked cases. 22:00 to 06:00 wraps past midnight, 120 + 360 = 480 minutes. 08:30 to
    // 08:10 is 1440 − 20 = 1420. 20:00 to 23:30 plus 00:30 to 04:00 is 210 + 210 = 420. A blank
    // first start stops before 08:00 to 17:00 is reached, giving 0.
    struct Case {
        QStringList starts, ends;
        int minutes;
    } cases[] = {
        {{"08:00", "13:00", "  :  "}, {"12:00", "17:00", "  :  "}, 480},
        {{"22:00", "  :  "}, {"06:00", "  :  "}, 480},
        {{"08:30"},
         {"08:10"},
         1420}, // an end earlier than the start is the next day's, as in the analysis
        {{"20:00", "00:30"}, {"23:30", "04:00"}, 420},
        {{"  :  ", "08:00"}, {"  :  ", "17:00"}, 0},
        {{""}, {""}, 0},
    };
    for (const Case& k : cases)
        EXPECT_EQ(reports::shiftMinutes(k.starts, k.ends), k.minutes)
            << k.starts.join(',').toStdString();
}

TEST_P(Statistics, WorkingTimeCountsArrangedShiftsAndTheDaysNotAbsent) {
    // Shift B's first period is blank, so a day arranged on it counts zero minutes.
    c.run("Insert Into ShiftType (ShiftNo, ShiftName, StartTime1, EndTime1) Values ('B', 'Blank', "
          "'  :  ', '  :  ')");
    // 0001: shift A (08-12, 13-17; the roster spells it "a") on the 21 weekdays of
    // May 2004 and Saturday the 1st: 22 days, two absent, one not analysed yet, one
    // on leave.
    QStringList arrange, result;
    int days = 0;
    for (int d = 1; d <= 31; ++d) {
        // dayOfWeek() numbers Monday as 1, so a value of 5 or less is a weekday. Adding the bool
        // counts each working day once.
        const bool work = d == 1 || may(d).dayOfWeek() <= 5;
        days += work;
        arrange << QStringLiteral("Day%1 = '%2'").arg(d).arg(work ? "a" : "");
        // Working days get X on the 3rd and 4th, nothing on the 5th, SL on the 6th and V on the
        // rest.
        const char* code = !work ? "" : d == 3 || d == 4 ? "X" : d == 5 ? "" : d == 6 ? "SL" : "V";
        result << QStringLiteral("Day%1 = '%2'").arg(d).arg(code);
    }
    ASSERT_EQ(days, 22);
    c.run("Update ArrangeData Set " + arrange.join(',') + " Where HolderNo = '0001'");
    c.run("Update AttendResult Set " + result.join(',') + " Where HolderNo = '0001'");
    // 0002: the night shift on three days and a shift that does not exist on two.
    c.run("Update ArrangeData Set Day3 = 'N', Day4 = 'N', Day5 = 'N', Day6 = 'Q', Day7 = 'Q' Where "
          "HolderNo = '0002'");
    c.run("Update AttendResult Set Day3 = 'V', Day4 = 'V', Day5 = 'V', Day6 = 'V', Day7 = 'V' "
          "Where HolderNo = '0002'");
    // 0003: a shift whose first period is blank.
    c.run("Update ArrangeData Set Day3 = 'B', Day4 = '', Day5 = '' Where HolderNo = '0003'");
    const auto hours = [this] {
        QSqlQuery q =
            c.run("Select HolderNo, ArrangeTime, ActualTime From WorkTimeData Order By HolderNo");
        QStringList out;
        while (q.next())
            out << q.value(0).toString() + "=" + QString::number(q.value(1).toDouble()) + "/" +
                       QString::number(q.value(2).toDouble());
        return out;
    };
    NullProgress progress;
    // Only 0003 is in O'Hara Office, so one holder is recomputed. The others keep the 24/16 that
    // WorkTimeData already held.
    EXPECT_EQ(reports::recomputeWorkTime(c, 2004, 5, "O'Hara Office", progress), 1);
    EXPECT_EQ(hours(), (QStringList{"0001=24/16", "0002=24/16", "0003=0/0", "0004=24/16"}));
    // Without a department all four holders are recomputed.
    EXPECT_EQ(reports::recomputeWorkTime(c, 2004, 5, QString(), progress), 4);
    // 22 days of 8 hours, 2 absent and 1 not analysed.
    EXPECT_EQ(hours(), (QStringList{"0001=176/152", "0002=24/24", "0003=0/0", "0004=24/16"}));
}

TEST_P(Statistics, AbsentViewListsTheWholeToDayAndEveryDepartmentByDefault) {
    // The events at 23:59 and at 23:59:59.999 on the 10th both fall on the last day of the range,
    // and midnight of the 11th does not.
    event("0001", "LA", civil(2004, 5, 10, 23, 59, 0));
    event("0001", "LA", civil(2004, 5, 10, 23, 59, 59, 999));
    event("0003", "X", civil(2004, 5, 9, 8, 0));
    event("0001", "X", civil(2004, 5, 11, 0, 0)); // the next day
    Session s(tdb->dir.path());
    reports::ReportParams p;
    p.year = 2004;
    p.month = 5;
    p.from = may(9);
    p.to = may(10);
    // The report's own statement and values run directly, so the listing has the report's order:
    // latest first, every department included.
    const reports::ReportRequest r = reports::buildReport("AbsentView", s, c, p);
    QSqlQuery q = c.runNamed(r.sql, r.values);
    QStringList listed;
    while (q.next())
        listed << q.value("HolderNo").toString() + " " +
                      civilText(civilFromValue(q.value("ScheDateTime"))).mid(5, 14);
    EXPECT_EQ(listed,
              (QStringList{"0001 05-10 23:59:59", "0001 05-10 23:59:00", "0003 05-09 08:00:00"}));
}

// Two desktops or commands computing at once: each prints the rows it computed,
// whatever the other fills in between.
TEST_P(Statistics, EachConnectionReadsTheStatisticsItComputed) {
    leave("0001", "SL", may(3), 4, 1);
    leave("0003", "SL", may(4), 2, 1);
    overtime("0002", "PJ", may(12), 2.5, 1);
    event("0001", "LA", civil(2004, 5, 3, 8, 5));
    // A second connection to the same database. The fills and refreshes below alternate between
    // the two.
    db::Connection other;
    other.open(tdb->connString, tdb->dir.path());
    NullProgress progress;
    const auto fill = [&](db::Connection& on, leave::Kind k, const QString& department) {
        leave::fillStatisticsTable(on, k, leave::statistics(on, k, may(1), may(31), department),
                                   progress);
    };
    const auto holders = [](db::Connection& on, const char* table, const char* column) {
        QStringList out;
        QSqlQuery q = on.run(QStringLiteral("Select %2 From %1 Order By %2").arg(table, column));
        while (q.next())
            out << q.value(0).toString();
        return out.join(',');
    };
    // c fills leave for Assembly only and overtime for everyone, and other does the reverse, so
    // each table's contents show whose fill a connection reads.
    fill(c, leave::Kind::Leave, "Assembly");
    fill(other, leave::Kind::Leave, QString());
    fill(c, leave::Kind::OverTime, QString());
    fill(other, leave::Kind::OverTime, "O'Hara Office");
    // other refreshes June, when nothing is recorded, so its attendance rows carry no totals.
    analysis::refreshAttendance(c, 2004, 5);
    analysis::refreshAttendance(other, 2004, 6);
    // c still reads only 0001, although other filled its leave table after c did.
    EXPECT_EQ(holders(c, "LeaveStaTemp", "HoldertNo"), "0001");
    EXPECT_EQ(holders(other, "LeaveStaTemp", "HoldertNo"), "0001,0003");
    EXPECT_EQ(holders(c, "OverTimeStaTemp", "HolderNo"), "0002");
    // Only 0002 has overtime, and he is in Assembly, so other's O'Hara Office fill is empty.
    EXPECT_EQ(holders(other, "OverTimeStaTemp", "HolderNo"), "");
    EXPECT_EQ(lines(analysis::attendanceStatistics(c, "Assembly")),
              (QStringList{"0001:LA=1,SL=4", "0002:PJ=2.5"}));
    EXPECT_EQ(lines(analysis::attendanceStatistics(other, "Assembly")),
              (QStringList{"0001:", "0002:"}));
    // The print reads the same rows through the report's own statement.
    Session s;
    reports::ReportParams p{2004, 5};
    // LeaveSta built for other, with a default Session, reads the 0001 and 0003 that other filled.
    const reports::ReportRequest r = reports::buildReport("LeaveSta", s, other, p);
    QSqlQuery q = other.runNamed(r.sql, r.values);
    QStringList printed;
    while (q.next())
        printed << q.value("HoldertNo").toString();
    EXPECT_EQ(printed, (QStringList{"0001", "0003"}));
}

// The print tables take every name the master tables take, also in a database
// whose print table an older version made narrower.
TEST_P(Statistics, PrintTablesTakeNamesAsLongAsTheHolderTableAllows) {
    // The name is padded with x to 50 characters, more than the 40 of the narrowed column below.
    const QString name =
        QString("Maximiliane Oberhollenzer-Wittgenstein von Hammer").leftJustified(50, 'x');
    c.run("Update HolderData Set HolderName = ? Where HolderNo = '0001'", {name});
    // OverTimeStaTemp is rebuilt from its schema with HolderName narrowed to 40.
    schema::Table old = schema::table("OverTimeStaTemp");
    for (schema::Column& col : old.columns)
        if (col.name == "HolderName") col.width = 40;
    c.run("Drop Table OverTimeStaTemp");
    c.run(schema::createStatement(old, c.engine()));
    leave("0001", "SL", may(3), 4, 1);
    overtime("0001", "PJ", may(4), 2, 1);
    NullProgress progress;
    leave::fillStatisticsTable(c, leave::Kind::Leave,
                               leave::statistics(c, leave::Kind::Leave, may(1), may(31), QString()),
                               progress);
    // The full 50-character name comes back from both print tables, the narrowed one included.
    EXPECT_EQ(scalar(c, "Select HolderName From LeaveStaTemp").toString(), name);
    leave::fillStatisticsTable(
        c, leave::Kind::OverTime,
        leave::statistics(c, leave::Kind::OverTime, may(1), may(31), QString()), progress);
    EXPECT_EQ(scalar(c, "Select HolderName From OverTimeStaTemp").toString(), name);
    analysis::refreshAttendance(c, 2004, 5);
    // Attendance statistics written into LeaveStaTemp through fillPrintTable, keyed by HoldertNo,
    // also keep the whole name.
    leave::fillPrintTable(c, "LeaveStaTemp", "HoldertNo", false,
                          analysis::attendanceStatistics(c, "Assembly"), progress);
    EXPECT_EQ(scalar(c, "Select HolderName From LeaveStaTemp Where HoldertNo = '0001'").toString(),
              name);
}

INSTANTIATE_TEST_SUITE_P(Engines, Statistics, ::testing::ValuesIn(gravo::test::engines()),
                         gravo::test::engineName);
