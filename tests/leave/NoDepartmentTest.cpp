/*
 * Checks that holders with no department are treated as a group of their own. This covers a holder
 * whose department was deleted and one whose department number matches no row. The group shows up
 * in record queries, leave and overtime statistics, attendance rules, attendance statistics,
 * printed reports, the command line and the leave view window. Passing db::noDepartment() where a
 * department name goes selects the group, and an empty name selects every holder. The database
 * fixtures run once for each engine.
 */
#include "analysis/AttendanceStats.h"
#include "db/DepartmentFilter.h"
#include "leave/RecordQuery.h"
#include "leave/Statistics.h"
#include "leave/TfrmLeaveView.h"
#include "masterdata/Holders.h"
#include "masterdata/Rules.h"
#include "reports/ReportCatalog.h"
#include "support/CliDb.h"
#include "support/Fixture.h"
#include "support/Gui.h"
#include "support/TestDb.h"
#include "support/WindowFixture.h"
#include "syslib/CivilTime.h"
#include "syslib/ProfileFile.h"
#include "syslib/Session.h"
#include "ui/WindowContext.h"

#include <QStandardItemModel>
#include <QTreeWidget>

using gravo::test::named;

using namespace gravo;
using gravo::test::scalar;

namespace {

// The small company with Cai Lin (0003) left without a department when O'Hara
// Office is deleted, and Dan Ho (0004) carrying a number no department has.
// Each of them has a confirmed leave and overtime in May 2004.
class NoDepartment : public gravo::test::SchemaDbTest {
protected:
    void SetUp() override {
        SchemaDbTest::SetUp();
        if (IsSkipped()) return;
        test::fillSmallCompany(c);
        masterdata::Holders(c, 2004, 5).deleteDepartment("D2");
        // Clearing the fixture's overtime leaves only the rows inserted below, so 0002, who also
        // has no leave, appears in none of the record lists.
        c.run("Delete From OverTimeData");
        c.run("Update AttendType Set AttendUnit = '0' Where AttendNo = 'SL'"); // counted in hours
        // 0001, 0003 and 0004 each get one confirmed 2-hour SL leave, one confirmed 1-hour PJ
        // overtime and an attendance rule, so every list below can be compared holder for holder.
        for (const char* no : {"0001", "0003", "0004"}) {
            c.run("Insert Into LeaveData (HolderNo, AttendNo, LeaveDate, FromTime, ToTime, "
                  "TotalTime, Confirm) "
                  "Values (?, 'SL', ?, '08:00', '10:00', 2, 1)",
                  {no, civil(2004, 5, 20)});
            c.run("Insert Into OverTimeData (HolderNo, AttendNo, OverTimeDate, FromTime, ToTime, "
                  "TotalTime, Confirm) "
                  "Values (?, 'PJ', ?, '18:00', '19:00', 1, 1)",
                  {no, civil(2004, 5, 21)});
            c.run("Insert Into AttendRule (HolderNo) Values (?)", {no});
        }
    }
    // Numbers are trimmed so stored padding does not matter. Duplicates are dropped because a
    // holder can have several records, and the list is sorted so the statement's order does not
    // matter.
    static QStringList holders(QSqlQuery q) {
        QStringList out;
        while (q.next())
            out << q.value("HolderNo").toString().trimmed();
        out.removeDuplicates();
        out.sort();
        return out;
    }
    // Cross-table rows without a holder number are skipped, so only holders are compared.
    static QStringList holders(const db::CrossTable& t) {
        QStringList out;
        for (const db::CrossRow& r : t.rows)
            if (!r.holderNo.isEmpty()) out << r.holderNo;
        out.sort();
        return out;
    }
};

} // namespace

TEST_P(NoDepartment, HoldersWithoutADepartmentAreListedAndChosenAsAGroupOfTheirOwn) {
    // The group's name is used as a filter and is also compared below to label failures.
    const QString none = db::noDepartment();
    const QStringList everyone{"0001", "0003", "0004"}, without{"0003", "0004"}, assembly{"0001"};
    struct Case {
        QString department;
        QStringList expected;
    };
    // An empty name, the group's name and Assembly are each run through the record statement and
    // the statistics for both kinds, then through the rules.
    for (const Case& k :
         {Case{QString(), everyone}, Case{none, without}, Case{"Assembly", assembly}}) {
        // Failures read none instead of printing the group's name.
        const std::string which = k.department == none ? "none" : k.department.toStdString();
        for (const leave::Kind kind : {leave::Kind::Leave, leave::Kind::OverTime}) {
            leave::RecordFilter f;
            f.department = k.department;
            // recordStatement fills v with the values its statement binds, so the same v must go
            // to runNamed with it.
            db::NamedValues v;
            EXPECT_EQ(holders(c.runNamed(leave::recordStatement(kind, f, v), v)), k.expected)
                << which;
            const auto stats =
                leave::statistics(c, kind, QDate(2004, 5, 1), QDate(2004, 5, 31), k.department);
            EXPECT_EQ(holders(stats), k.expected) << which;
        }
        QStringList ruled;
        // The rule rows are compared without sorting, so they must come back in holder order.
        for (const auto& r :
             masterdata::ruleRows(c, masterdata::RuleScope::Department, k.department))
            ruled << r.value("HolderNo").toString();
        // An empty name lists every holder with a rule, and these are only the three that got one
        // in SetUp.
        EXPECT_EQ(ruled, k.department.isEmpty() ? everyone : k.expected) << which;
    }
    // The attendance statistics list every holder, 0002 (no leave) and the
    // administrator (0000, no department) too.
    analysis::refreshAttendance(c, 2004, 5);
    EXPECT_EQ(holders(analysis::attendanceStatistics(c, QString())),
              (QStringList{"0000", "0001", "0002", "0003", "0004"}));
    EXPECT_EQ(holders(analysis::attendanceStatistics(c, none)),
              (QStringList{"0000", "0003", "0004"}));
    EXPECT_EQ(holders(analysis::attendanceStatistics(c, "Assembly")),
              (QStringList{"0001", "0002"}));
    // 0004's 2 hours of SL reach his totals, so the holder with an unknown department number is
    // counted, not only listed.
    const auto all = analysis::attendanceStatistics(c, QString());
    for (const db::CrossRow& r : all.rows) {
        if (r.holderNo == "0004") {
            EXPECT_DOUBLE_EQ(r.totals.value("SL"), 2);
        }
    }
}

TEST_P(NoDepartment, PrintsGroupThemUnderTheNoDepartmentHeading) {
    // The language and report resources are copied next to the test database, so the Session built
    // on that directory can build reports.
    test::copyResources(tdb->dir.path(), {"Language", "Report"});
    Session s(tdb->dir.path());
    reports::ReportParams p{2004, 5, 20, {}, {}, {}};
    p.allDates = true;
    // Each of the three reports must print the group heading and both holders without a
    // department.
    for (const char* name : {"LeaveView", "OverTimeView", "AttendMonth"}) {
        const auto report = reports::printReport(reports::buildReport(name, s, c, p), s, c);
        const QString text = report.plainText();
        EXPECT_TRUE(text.contains("(no department)")) << name;
        EXPECT_TRUE(text.contains("Dan Ho")) << name;
        EXPECT_TRUE(text.contains("Cai Lin")) << name;
    }
    // Chosen alone, the group prints without the others.
    p.department = db::noDepartment();
    const QString alone =
        reports::printReport(reports::buildReport("LeaveView", s, c, p), s, c).plainText();
    EXPECT_TRUE(alone.contains("Dan Ho"));
    EXPECT_FALSE(alone.contains("Ann Lee"));
    // The overtime statistics print takes the group from the cross table.
    NullProgress progress;
    // OverTimeSta prints what fillStatisticsTable wrote, so the table is filled first from
    // overtime statistics over every department. p.department still names the group here.
    leave::fillStatisticsTable(
        c, leave::Kind::OverTime,
        leave::statistics(c, leave::Kind::OverTime, QDate(2004, 5, 1), QDate(2004, 5, 31), {}),
        progress);
    const QString sta =
        reports::printReport(reports::buildReport("OverTimeSta", s, c, p), s, c).plainText();
    EXPECT_TRUE(sta.contains("(no department)"));
    EXPECT_TRUE(sta.contains("Dan Ho"));
}

INSTANTIATE_TEST_SUITE_P(Engines, NoDepartment, ::testing::ValuesIn(gravo::test::engines()),
                         gravo::test::engineName);

// The command line lists them too, and takes the group's caption as a department.
class NoDepartmentCommands : public gravo::test::CliDbTest {
protected:
    // Here the lost department is the number GONE, which no department row has. Each holder gets
    // one confirmed SL leave and one confirmed PJ overtime in early May.
    void SetUp() override {
        CliDbTest::SetUp();
        // Nothing is inserted when ready() is false.
        if (!ready()) return;
        c.run("Insert Into DepartmentData (DepartmentNo, DepartmentName) Values ('D1', 'Works')");
        c.run("Insert Into HolderData (HolderNo, HolderName, DepartmentNo, CardNo, PunchCard) "
              "Values ('H001', 'Ann Lee', 'D1', 'C001', 1)");
        c.run("Insert Into HolderData (HolderNo, HolderName, DepartmentNo, CardNo, PunchCard) "
              "Values ('H002', 'Bob Wu', 'GONE', 'C002', 1)");
        for (const char* no : {"H001", "H002"}) {
            c.run("Insert Into LeaveData (HolderNo, AttendNo, LeaveDate, FromTime, ToTime, "
                  "TotalTime, Confirm) "
                  "Values (?, 'SL', ?, '08:00', '12:00', 4, 1)",
                  {no, civil(2004, 5, 3)});
            c.run("Insert Into OverTimeData (HolderNo, AttendNo, OverTimeDate, FromTime, ToTime, "
                  "TotalTime, Confirm) "
                  "Values (?, 'PJ', ?, '18:00', '20:00', 2, 1)",
                  {no, civil(2004, 5, 4)});
        }
    }
};

TEST_P(NoDepartmentCommands, StatisticsAndLeaveListShowTheGroupAndFilterByIt) {
    // Each command runs unfiltered, then filtered by the group's caption, then by Works. The
    // output rows begin with number, name and department separated by semicolons.
    const QStringList month{"--from", "2004-05-01", "--to", "2004-05-31"};
    const QList<QStringList> commands{QStringList{"stats", "leave"} + month,
                                      QStringList{"stats", "overtime"} + month,
                                      {"stats", "attendance", "--month", "2004-05"},
                                      QStringList{"leave", "list"} + month};
    for (const QStringList& command : commands) {
        const std::string what = command.join(' ').toStdString();
        const test::CliResult all = cli(command);
        ASSERT_EQ(all.exitCode, 0) << what << all.err.toStdString();
        EXPECT_TRUE(all.out.contains("H002;Bob Wu;(no department)"))
            << what << all.out.toStdString();
        EXPECT_TRUE(all.out.contains("H001;Ann Lee;Works")) << what;
        // The command line accepts the caption (no department) as a department name.
        const test::CliResult none = cli(command + QStringList{"--department", "(no department)"});
        ASSERT_EQ(none.exitCode, 0) << what << none.err.toStdString();
        EXPECT_TRUE(none.out.contains("H002;")) << what;
        EXPECT_FALSE(none.out.contains("H001;")) << what;
        const test::CliResult works = cli(command + QStringList{"--department", "Works"});
        // The Works run checks only which holders are printed, not its exit code.
        EXPECT_FALSE(works.out.contains("H002;")) << what;
        EXPECT_TRUE(works.out.contains("H001;")) << what;
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, NoDepartmentCommands, ::testing::ValuesIn(gravo::test::engines()),
                         gravo::test::engineName);

namespace {
class NoDepartmentWindows : public gravo::test::WindowFixture {
protected:
    NoDepartmentWindows() : WindowFixture(QDate(2004, 5, 6)) {}
};
} // namespace

TEST_F(NoDepartmentWindows, LeaveViewOffersTheGroupAndConfirmsHisLeave) {
    // Bob Wu's department GONE matches no row, so the tree shows him under a second child of the
    // root after Assembly. Both leaves are unconfirmed.
    c.run("Insert Into DepartmentData (DepartmentNo, DepartmentName) Values ('D1', 'Assembly')");
    c.run("Insert Into HolderData (HolderNo, HolderName, DepartmentNo) Values ('0001', 'Ann Lee', "
          "'D1')");
    c.run("Insert Into HolderData (HolderNo, HolderName, DepartmentNo) Values ('0002', 'Bob Wu', "
          "'GONE')");
    for (const char* no : {"0001", "0002"})
        c.run("Insert Into LeaveData (HolderNo, AttendNo, LeaveDate, FromTime, ToTime, TotalTime, "
              "Confirm) "
              "Values (?, 'SL', ?, '08:00', '12:00', 4, 0)",
              {no, civil(2004, 5, 6, 8, 0)});
    TfrmLeaveView w(*ctx);
    w.show();
    // The first top-level item holds Assembly and then the no-department group as its children.
    QTreeWidgetItem* root = named<QTreeWidget>(&w, "tvwDepartment")->topLevelItem(0);
    ASSERT_EQ(root->childCount(), 2);
    QTreeWidgetItem* none = root->child(1);
    EXPECT_EQ(none->text(0), "(no department)");
    // Emitting itemClicked runs the window's filtering, as a click on the group would.
    Q_EMIT named<QTreeWidget>(&w, "tvwDepartment")->itemClicked(none, 0);
    ASSERT_EQ(w.model->rowCount(), 1);
    EXPECT_EQ(w.model->item(0, 0)->text(), "0002");
    // A click in column 8 of the only row confirms that row's leave. The database shows that only
    // 0002's record changed.
    w.cellClicked(0, 8);
    EXPECT_EQ(scalar(c, "Select Confirm From LeaveData Where HolderNo = '0002'").toInt(), 1);
    EXPECT_EQ(scalar(c, "Select Confirm From LeaveData Where HolderNo = '0001'").toInt(), 0);
    // Going back to Assembly reloads the model with 0001 alone.
    Q_EMIT named<QTreeWidget>(&w, "tvwDepartment")->itemClicked(root->child(0), 0); // Assembly
    ASSERT_EQ(w.model->rowCount(), 1);
    EXPECT_EQ(w.model->item(0, 0)->text(), "0001");
}
