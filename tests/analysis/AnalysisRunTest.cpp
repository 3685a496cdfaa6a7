#include "analysis/AnalysisRun.h"
#include "inout/InOutImport.h"
#include "support/Cli.h"
#include "support/InOutFixture.h"
#include "support/TestDb.h"
#include "support/WindowFixture.h"
#include "syslib/CivilTime.h"
#include "syslib/ProfileFile.h"

using namespace gravo;
using gravo::test::runCli;
using gravo::test::scalar;

// Two departments, a two-section shift on the weekdays of March 2026, punches
// read from an In/Out database, confirmed and unconfirmed leave and a confirmed
// event; the analysis covers Monday 30 and Tuesday 31.
class AnalysisRun : public gravo::test::SchemaDbTest {
protected:
    void SetUp() override {
        SchemaDbTest::SetUp();
        if (IsSkipped()) return;
        c.run("Insert Into ShiftType (ShiftNo, ShiftName, StartTime1, EndTime1, StartTime2, "
              "EndTime2, StartCheck1, "
              "EndCheck1, StartCheck2, EndCheck2) Values ('A', 'Day', '08:00', '12:00', '13:00', "
              "'17:00', 1, 1, 1, 1)");
        const QString source = tdb->dir.filePath("inout.db");
        gravo::test::writeTrevikInOut(source);
        {
            db::Connection w;
            w.open("Provider=SQLite;Data Source=" + source, QString());
            w.run("Insert Into InOut (ControllerID, CardNo, IODate, IOTime) Values"
                  " (1, 'C001', '2026-03-30', '12:03:00'), (1, 'C001', '2026-03-30', '12:58:00'),"
                  " (1, 'C001', '2026-03-31', '08:07:00'), (1, 'C001', '2026-03-31', '12:03:00'),"
                  " (1, 'C001', '2026-03-31', '12:58:00'), (1, 'C001', '2026-03-31', '16:52:00')");
        }
        auto src = inout::openInOutSource("Provider=SQLite;Data Source=" + source, QString());
        inout::InOutMapping m;
        m.applyPreset(inout::KindTrevik);
        inout::InOutImport imp(c, *src, m);
        NullProgress p;
        const auto none = [](const QString&) {};
        imp.importDepartments(p, none);
        imp.importCards(2026, 3, p, none);
        imp.importPunches({"1", "2"}, QDate(2026, 3, 1), QDate(2026, 3, 31), p, none);

        const QString leave =
            "Insert Into LeaveData (HolderNo, AttendNo, LeaveDate, FromTime, ToTime, Confirm) "
            "Values (?, ?, ?, ?, ?, ?)";
        c.run(leave, {"H002", "SL", civil(2026, 3, 31), "08:00", "17:00", 1});
        c.run(leave, {"H002", "XL", civil(2026, 3, 30), "08:00", "17:00", 0}); // not confirmed
        c.run(leave, {"H003", "XL", civil(2026, 3, 30), "08:00", "17:00", 1}); // no punch at all
        c.run("Insert Into AbsentData (HolderNo, ScheDateTime, AttendNo, Confirm) Values ('H002', "
              "?, 'X', 1)",
              {civil(2026, 3, 30)});
        c.run("Update AttendResult Set Day29 = 'kept', Day30 = 'old', Day31 = 'old'");

        ProfileFile ini(tdb->dir.filePath("GRAVO.ini"));
        if (isPg()) ini.writeString("Database", "DBString", tdb->connString);
    }
    gravo::test::CliResult analyze(const QStringList& extra = {}) {
        return runCli(QStringList{"--dir", tdb->dir.path(), "analyze", "--month", "2026-03",
                                  "--from", "30", "--to", "31"} +
                      extra);
    }
    QString days(const QString& holder) {
        QSqlQuery q =
            c.run("Select Day29, Day30, Day31 From AttendResult Where HolderNo = ?", {holder});
        return q.next() ? q.value(0).toString() + "|" + q.value(1).toString() + "|" +
                              q.value(2).toString()
                        : "none";
    }
    QStringList events() {
        QStringList rows;
        QSqlQuery q = c.run("Select HolderNo, AttendNo, ScheDateTime, RecDateTime, DeltaTime, "
                            "Confirm From AbsentData "
                            "Order By HolderNo, ScheDateTime, AttendNo");
        while (q.next())
            rows << QStringList{q.value(0).toString(),
                                q.value(1).toString(),
                                civilText(civilFromValue(q.value(2))),
                                civilText(civilFromValue(q.value(3))),
                                q.value(4).toString(),
                                q.value(5).toString()}
                        .join(' ');
        return rows;
    }
    QString snapshot() { return days("H001") + days("H002") + days("H003") + events().join(';'); }
    analysis::AnalysisRange range(const QString& dept = {}) { return {2026, 3, 30, 31, dept}; }
};

TEST_P(AnalysisRun, WritesDayCodesAndEventsAndTheSameRowsWhenRunAgain) {
    const auto run = analyze();
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(
        run.out,
        "Holders 3\nDays BA 1\nDays SL 1\nDays V 1\nDays X 2\nDays XL 1\nEvents BA 1\nEvents LA 1\n"
        "Events X 1\n");
    EXPECT_EQ(days("H001"), "kept|V|BA");
    EXPECT_EQ(days("H002"), "kept|X|SL"); // the unconfirmed leave counts for nothing
    EXPECT_EQ(days("H003"), "kept|XL|X"); // a leave day without any punch
    const QStringList expected{
        "H001 BA 2026-03-31 08:00:00.000  0 0",
        "H001 LA 2026-03-31 08:00:00.000 2026-03-31 08:07:00.000 7 0",
        "H002 X 2026-03-30 00:00:00.000  0 1", // confirmed before: not written twice
        "H003 X 2026-03-31 00:00:00.000  0 0",
    };
    EXPECT_EQ(events(), expected);
    const auto again = analyze();
    ASSERT_EQ(again.exitCode, 0) << again.err.toStdString();
    EXPECT_EQ(events(), expected);
    EXPECT_EQ(days("H001"), "kept|V|BA");
}

// A re-analysis after a correction: the events it finds again unchanged stay as
// they are (the same rows), a changed one is written anew, one no longer found
// goes; what is stored is what a run from scratch stores.
TEST_P(AnalysisRun, ARunAgainKeepsTheEventsItFindsUnchanged) {
    ASSERT_EQ(analyze().exitCode, 0);
    const auto dataNo = [&](const QString& holder, const QString& code) {
        return scalar(c,
                      "Select DataNo From AbsentData Where HolderNo = ? And AttendNo = ? And "
                      "Confirm = 0",
                      {holder, code})
            .toLongLong();
    };
    const qint64 late = dataNo("H001", "LA"), absent = dataNo("H003", "X");
    c.run("Update AttendData Set RecDateTime = ? Where CardNo = 'C001' And RecDateTime = ?",
          {civil(2026, 3, 31, 8, 9), civil(2026, 3, 31, 8, 7)}); // later
    c.run("Delete From AttendData Where CardNo = 'C001' And RecDateTime = ?",
          {civil(2026, 3, 31, 12, 58)}); // a punch that fills the lunch break now missing
    const QStringList before = events();
    ASSERT_EQ(analyze().exitCode, 0);
    const QStringList again = events();
    EXPECT_NE(again, before);
    EXPECT_EQ(dataNo("H003", "X"), absent);
    EXPECT_NE(dataNo("H001", "LA"), late);
    EXPECT_TRUE(again.contains("H001 LA 2026-03-31 08:00:00.000 2026-03-31 08:09:00.000 9 0"))
        << again.join('\n').toStdString();
    // From scratch: the same rows.
    c.run("Delete From AbsentData Where Confirm = 0");
    ASSERT_EQ(analyze().exitCode, 0);
    EXPECT_EQ(events(), again);
}

TEST_P(AnalysisRun, DepartmentRunLeavesTheOtherDepartmentUntouched) {
    ASSERT_EQ(analyze().exitCode, 0);
    c.run("Delete From AttendData Where HolderNo = 'H001'");
    c.run("Update AttendResult Set Day30 = 'old' Where HolderNo = 'H001'");
    c.run("Update LeaveData Set AttendNo = 'BT' Where HolderNo = 'H002' And Confirm = 1");
    const auto works = analyze({"--department", "Works"});
    ASSERT_EQ(works.exitCode, 0) << works.err.toStdString();
    EXPECT_EQ(days("H002"), "kept|X|BT");
    EXPECT_EQ(days("H001"), "kept|old|BA"); // Sales: as it was
    EXPECT_EQ(events().filter("H001 LA").size(), 1);
    EXPECT_EQ(analyze({"--department", "Nowhere"}).exitCode, 1);
}

TEST_P(AnalysisRun, CancelOrABadShiftTimeChangesNothing) {
    const QString before = snapshot();
    for (int limit : {1, 4, 7}) {
        gravo::test::CancelAfter cancel(limit);
        EXPECT_THROW(analysis::runAnalysis(c, range(), cancel), Cancelled) << limit;
        EXPECT_EQ(snapshot(), before) << limit;
    }
    c.run("Update ShiftType Set EndTime2 = '17:75'");
    NullProgress p;
    try {
        analysis::runAnalysis(c, range(), p);
        ADD_FAILURE() << "a shift time that is no clock time must stop the run";
    } catch (const Error& e) {
        EXPECT_TRUE(e.text().contains("Shift A") && e.text().contains("H001") &&
                    e.text().contains("2026-03-30"))
            << e.text().toStdString();
    }
    EXPECT_EQ(snapshot(), before);
}

// The bar is sized without reading the punches, yet the reading ends exactly full.
TEST_P(AnalysisRun, ProgressEndsFullBeforeTheEventsAreWritten) {
    struct Recording : NullProgress {
        QList<std::pair<int, int>> sizes; // value when sized, new maximum
        void setMaximum(int max) override { sizes.push_back({value_, max}); }
    } p;
    analysis::runAnalysis(c, range(), p);
    ASSERT_GE(p.sizes.size(), 2);
    EXPECT_GT(p.sizes[0].second, 0);
    EXPECT_EQ(p.sizes[1].first, p.sizes[0].second);
}

// Another program may have stored text that is no time; such a punch is skipped
// and told, the rest of the run is as without it.
TEST_P(AnalysisRun, APunchWhoseStoredTimeIsNoTimeIsSkippedAndCounted) {
    if (isPg()) GTEST_SKIP() << "a timestamp column holds only times";
    c.run("Insert Into AttendData (ControllerID, CardNo, RecDateTime, HolderNo) Values "
          "('1', 'C001', '2026-03-30 xx:yy', 'H001'), ('1', 'C002', '2026-03-31 12:6x', 'H002')");
    const auto run = analyze();
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(
        run.out,
        "Holders 3\nDays BA 1\nDays SL 1\nDays V 1\nDays X 2\nDays XL 1\nEvents BA 1\nEvents LA 1\n"
        "Events X 1\nSkipped punches (stored time is no time) 2\n");
    EXPECT_EQ(days("H001"), "kept|V|BA");
    EXPECT_EQ(days("H002"), "kept|X|SL");
}

INSTANTIATE_TEST_SUITE_P(Engines, AnalysisRun, ::testing::ValuesIn(gravo::test::engines()),
                         gravo::test::engineName);

// Events and day codes written in batches (a server's path) are the rows the
// row-by-row path writes, whether a batch is full, partly full or holds a single
// row: the three holders' events and results cross batch boundaries at 2 and 3.
TEST_P(AnalysisRun, EveryBatchSizeStoresTheRowsWrittenOneByOne) {
    const auto stored = [&] {
        QStringList rows = events();
        QSqlQuery q = c.run(
            "Select HolderNo, Day29, Day30, Day31, Day29 Is Null, Day30 Is Null, Day31 Is Null "
            "From AttendResult Order By HolderNo");
        while (q.next()) {
            QStringList row;
            for (int i = 0; i < 7; ++i)
                row << q.value(i).toString();
            rows << row.join(',');
        }
        return rows;
    };
    NullProgress p;
    const analysis::AnalysisCounts single = analysis::runAnalysis(c, range(), p, 1);
    const QStringList expected = stored();
    ASSERT_EQ(expected.size(), 7);
    // Every row changed; one row changed in one day only, by case or to no code,
    // beside rows that are as the run finds them.
    const QStringList resets{"Update AttendResult Set Day30 = 'old', Day31 = Null",
                             "Update AttendResult Set Day31 = Lower(Day31) Where HolderNo = 'H001'",
                             "Update AttendResult Set Day30 = Null Where HolderNo = 'H003'"};
    for (int batch : {1, 2, 3, 500})
        for (const QString& reset : resets) {
            c.run("Delete From AbsentData Where Confirm = 0");
            c.run(reset);
            const analysis::AnalysisCounts batched = analysis::runAnalysis(c, range(), p, batch);
            EXPECT_EQ(stored(), expected) << batch << reset.toStdString();
            EXPECT_EQ(batched.events, single.events) << batch;
            EXPECT_EQ(batched.dayCodes, single.dayCodes) << batch;
        }
}
