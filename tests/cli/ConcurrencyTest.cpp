#include "schema/Tables.h"
#include "support/Cli.h"
#include "support/InOutFixture.h"
#include "support/TestDb.h"

#include "syslib/CivilTime.h"

#include "support/Paths.h"
#include <memory>
#include <QFile>
#include <QProcess>
#include <QThread>

using namespace gravo;
using gravo::test::runCli;
using gravo::test::scalar;

namespace {

// gravo-cli processes started together, as several desktops or cron jobs would.
std::vector<gravo::test::CliResult> runTogether(const std::vector<QStringList>& commands) {
    std::vector<std::unique_ptr<QProcess>> procs;
    for (const QStringList& args : commands) {
        procs.push_back(std::make_unique<QProcess>());
        procs.back()->start(gravo::test::cliPath(), args);
    }
    std::vector<gravo::test::CliResult> results;
    for (auto& p : procs) {
        p->waitForFinished(180000);
        results.push_back({p->exitStatus() == QProcess::NormalExit ? p->exitCode() : -1,
                           QString::fromUtf8(p->readAllStandardOutput()),
                           QString::fromUtf8(p->readAllStandardError())});
    }
    return results;
}

// Starts gravo-cli and kills it (kill -9) after a while.
void killAfter(const QStringList& args, int delayMs) {
    QProcess p;
    p.start(gravo::test::cliPath(), args);
    ASSERT_TRUE(p.waitForStarted());
    QThread::msleep(delayMs);
    p.kill();
    p.waitForFinished();
}

int storedCount(const QString& importOut) {
    int n = 0;
    for (const QString& line : importOut.split('\n', Qt::SkipEmptyParts))
        n += line.section(" --> ", 1).toInt();
    return n;
}

} // namespace

// A company of 120 card holders with a month of punches in its In/Out database,
// its departments and cards imported, a day shift on the weekdays.
class Concurrent : public gravo::test::DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        if (IsSkipped()) return;
        dir = tdb->dir.path();
        punches = gravo::test::writeTrevikCompany(dir + "/inout.db", 120);
        gravo::test::writeTrevikSettings(dir, isPg() ? tdb->connString : QString());
    }
    void prepareCompany() {
        ASSERT_EQ(cli({"init"}).exitCode, 0);
        c.run("Insert Into ShiftType (ShiftNo, ShiftName, StartTime1, EndTime1, StartTime2, "
              "EndTime2, StartCheck1, "
              "EndCheck1, StartCheck2, EndCheck2) Values ('A', 'Day', '08:00', '12:00', '13:00', "
              "'17:00', 1, 1, 1, 1)");
        ASSERT_EQ(cli({"import", "departments"}).exitCode, 0);
        const auto cards = cli({"import", "cards", "--month", "2026-03"});
        ASSERT_EQ(cards.exitCode, 0) << cards.err.toStdString();
    }
    QStringList args(const QStringList& command) const {
        return QStringList{"--dir", dir} + command;
    }
    gravo::test::CliResult cli(const QStringList& command) { return runCli(args(command)); }
    int duplicatePunches() {
        return scalar(c, "Select Count(*) From (Select CardNo, RecDateTime From AttendData Group "
                         "By CardNo, "
                         "RecDateTime Having Count(*) > 1) d")
            .toInt();
    }
    // The analysis's rows: every day code and every event.
    QString results() {
        QString out;
        QSqlQuery q = c.run("Select * From AttendResult Order By HolderNo");
        while (q.next())
            for (int d = 1; d <= 31; ++d)
                out += q.value("Day" + QString::number(d)).toString() + ",";
        q = c.run("Select HolderNo, AttendNo, ScheDateTime, DeltaTime From AbsentData Order By "
                  "HolderNo, ScheDateTime, "
                  "AttendNo");
        while (q.next())
            out += q.value(0).toString() + q.value(1).toString() + q.value(2).toString() +
                   q.value(3).toString() + ";";
        return out;
    }
    QString dir;
    int punches = 0;
};

TEST_P(Concurrent, TwoImportsAndTwoAnalysesAtOnceStoreTheRowsOfOneRun) {
    prepareCompany();
    const QStringList import{"import", "punches", "--month", "2026-03"};
    const auto imports = runTogether({args(import), args(import)});
    for (const auto& r : imports)
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(scalar(c, "Select Count(*) From AttendData").toInt(), punches);
    EXPECT_EQ(duplicatePunches(), 0);
    // Each punch is told as stored by exactly one of them.
    EXPECT_EQ(storedCount(imports[0].out) + storedCount(imports[1].out), punches);

    const QStringList analyze{"analyze", "--month", "2026-03"};
    const auto analyses = runTogether({args(analyze), args(analyze)});
    for (const auto& r : analyses)
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(analyses[0].out, analyses[1].out);
    int events = 0;
    for (const QString& line : analyses[0].out.split('\n'))
        if (line.startsWith("Events ")) events += line.section(' ', 2).toInt();
    EXPECT_GT(events, 0);
    EXPECT_EQ(scalar(c, "Select Count(*) From AbsentData").toInt(), events);
    const QString together = results();
    const auto alone = cli(analyze);
    ASSERT_EQ(alone.exitCode, 0) << alone.err.toStdString();
    EXPECT_EQ(alone.out, analyses[0].out);
    EXPECT_EQ(results(), together);
}

TEST_P(Concurrent, ProgramsStartingTogetherAllComeUpAndCreateEachTableOnce) {
    const auto starts = runTogether({args({"init"}), args({"init"}), args({"init"})});
    QStringList created;
    for (const auto& r : starts) {
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        created += r.out.split('\n', Qt::SkipEmptyParts);
    }
    EXPECT_EQ(created.size(), qsizetype(schema::tables().size())); // each table once
    EXPECT_EQ(scalar(c, "Select Count(*) From GroupData").toInt(), 1);
    EXPECT_EQ(scalar(c, "Select Count(*) From HolderData").toInt(), 1);
    // On a database that is up to date, starts and reports run side by side.
    c.run("Insert Into LeaveStaTemp (HoldertNo, HolderName, SL) Values ('0000', 'admin', 8)");
    // (A report that does not fill the statistics table itself.)
    const QStringList report{"report", "Shift", "--month", "2026-03", "--out", dir + "/s.csv"};
    const auto again = runTogether({args({"init"}), args(report), args({"init"})});
    for (const auto& r : again)
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(again[0].out + again[2].out, "");
    EXPECT_EQ(scalar(c, "Select Count(*) From LeaveStaTemp").toInt(), 1);
}

// kill -9 at any moment of an import or an analysis: what was committed stays,
// nothing half-written, and running again gives the rows of an uninterrupted run.
TEST_P(Concurrent, AKilledImportOrAnalysisLeavesNoMixedStateAndARerunMatches) {
    prepareCompany();
    const QStringList import{"import", "punches", "--month", "2026-03"};
    for (int delayMs : {150, 300, 450}) {
        killAfter(args(import), delayMs);
        EXPECT_EQ(duplicatePunches(), 0);
        c.run("Delete From AttendData Where RecDateTime > ?",
              {QDateTime(QDate(2026, 3, 20), QTime(0, 0))});
    }
    ASSERT_EQ(cli(import).exitCode, 0);
    EXPECT_EQ(scalar(c, "Select Count(*) From AttendData").toInt(), punches);

    const QStringList analyze{"analyze", "--month", "2026-03"};
    ASSERT_EQ(cli(analyze).exitCode, 0);
    const QString reference = results();
    for (int delayMs : {100, 200, 300, 400, 500}) {
        c.run("Update AttendResult Set Day2 = 'old', Day31 = 'old'");
        c.run("Delete From AbsentData Where AttendNo = 'X'");
        const QString before = results();
        killAfter(args(analyze), delayMs);
        const QString after = results();
        EXPECT_TRUE(after == before || after == reference) << "killed after " << delayMs << " ms";
        ASSERT_EQ(cli(analyze).exitCode, 0);
        EXPECT_EQ(results(), reference);
    }
}

// Two card (or department) imports at once store each holder once: the second
// waits for the first's batch and counts what it stored as already there.
TEST_P(Concurrent, TwoCardImportsAtOnceStoreEachHolderOnce) {
    ASSERT_EQ(cli({"init"}).exitCode, 0);
    c.run("Insert Into ShiftType (ShiftNo, ShiftName, StartTime1, EndTime1) Values ('A', 'Day', "
          "'08:00', '17:00')");
    const auto added = [](const std::vector<gravo::test::CliResult>& runs) {
        int n = 0;
        for (const auto& r : runs) {
            EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
            for (const QString& line : r.out.split('\n'))
                if (line.startsWith("Added: ")) n += line.mid(7).toInt();
        }
        return n;
    };
    EXPECT_EQ(
        added(runTogether({args({"import", "departments"}), args({"import", "departments"})})), 2);
    const QStringList cards{"import", "cards", "--month", "2026-03"};
    EXPECT_EQ(added(runTogether({args(cards), args(cards)})), 120);
    EXPECT_EQ(scalar(c, "Select Count(*) From HolderData").toInt(), 121); // and admin
    EXPECT_EQ(
        scalar(c, "Select Count(*) From ArrangeData Where YearStr = '2026' And MonthStr = '3'")
            .toInt(),
        120);
    EXPECT_EQ(scalar(c, "Select Count(*) From DepartmentData").toInt(), 2);
}

// Statistics and their prints at once on one database: every output is the one a
// run alone gives (the print tables are filled and read by each run for itself).
TEST_P(Concurrent, StatisticsRunsAtOnceEachPrintWhatARunAlonePrints) {
    prepareCompany();
    {
        db::Transaction t(c);
        for (int h = 1; h <= 120; ++h) {
            const QString no = QString::asprintf("H%03d", h);
            const int day = h % 20 + 2;
            c.run("Insert Into LeaveData (HolderNo, AttendNo, LeaveDate, FromTime, ToTime, "
                  "TotalTime, Confirm) "
                  "Values (?, 'SL', ?, '08:00', '12:00', ?, 1)",
                  {no, civil(2026, 3, day, 8), h % 4 + 1});
            c.run("Insert Into OverTimeData (HolderNo, AttendNo, OverTimeDate, FromTime, ToTime, "
                  "TotalTime, Confirm) "
                  "Values (?, 'PJ', ?, '18:00', '20:00', 2, 1)",
                  {no, civil(2026, 3, day, 18)});
            c.run("Insert Into AbsentData (HolderNo, RecDateTime, ScheDateTime, AttendNo, "
                  "DeltaTime, Confirm) "
                  "Values (?, ?, ?, 'LA', 5, 0)",
                  {no, civil(2026, 3, day + 1, 8, 5), civil(2026, 3, day + 1, 8)});
        }
        t.commit();
    }
    const auto read = [](const QString& file) {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString("(missing)");
    };
    // A command, and the file it writes (or its output when it writes none).
    struct Run {
        QStringList command;
        QString file;
    };
    const auto report = [this](const char* name, int n) {
        const QString file = dir + QStringLiteral("/%1-%2.html").arg(name).arg(n);
        return Run{{"report", name, "--month", "2026-03", "--out", file}, file};
    };
    const Run stats{{"stats", "attendance", "--month", "2026-03"}, QString()};
    const auto output = [&read](const Run& r, const gravo::test::CliResult& result) {
        EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
        return r.file.isEmpty() ? result.out : read(r.file);
    };
    QMap<QString, QString> alone;
    for (const Run& r : {stats, report("Attendance", 0), report("LeaveSta", 0)})
        alone[r.command[1]] = output(r, cli(r.command));
    ASSERT_TRUE(alone["attendance"].contains("\nH120;")) << alone["attendance"].toStdString();
    ASSERT_TRUE(alone["LeaveSta"].contains("H120"));
    ASSERT_TRUE(alone["Attendance"].contains("H120"));
    // Ten rounds on the server, where runs really overlap; three on the file.
    const int rounds = isPg() ? 10 : 3;
    for (int round = 1; round <= rounds; ++round) {
        const std::pair<Run, Run> pairs[] = {{stats, stats},
                                             {report("LeaveSta", 1), report("LeaveSta", 2)},
                                             {report("Attendance", 1), report("LeaveSta", 3)}};
        for (const auto& [a, b] : pairs) {
            const auto results = runTogether({args(a.command), args(b.command)});
            EXPECT_EQ(output(a, results[0]), alone[a.command[1]])
                << "round " << round << " " << a.command[1].toStdString();
            EXPECT_EQ(output(b, results[1]), alone[b.command[1]])
                << "round " << round << " " << b.command[1].toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, Concurrent, ::testing::ValuesIn(gravo::test::engines()),
                         gravo::test::engineName);

// A close and an analysis started together: either the analysis ran first and the
// month was closed with its results, or the close came first and the analysis was
// refused and wrote nothing. Never a closed month that an analysis changed after.
TEST_P(Concurrent, ClosingAndAnalysingAtOnceNeverChangeAClosedMonth) {
    prepareCompany();
    ASSERT_EQ(cli({"import", "punches", "--month", "2026-03"}).exitCode, 0);
    const QStringList analyze{"analyze", "--month", "2026-03"};
    ASSERT_EQ(cli(analyze).exitCode, 0);
    const QString analysed = results();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        // A mark that the next analysis overwrites.
        c.run("Update AttendResult Set Day2 = 'ZZ'");
        const QString marked = results();
        const QStringList close{"month", "close", "--month", "2026-03", "--reason", "paid"};
        const auto r = round == 0 ? runTogether({args(close), args(analyze)})
                                  : runTogether({args(analyze), args(close)});
        const auto& closed = r[round == 0 ? 0 : 1];
        const auto& analysis = r[round == 0 ? 1 : 0];
        ASSERT_EQ(closed.exitCode, 0) << closed.err.toStdString();
        EXPECT_TRUE(closed.out.contains("State closed"));
        if (analysis.exitCode == 0) {
            EXPECT_EQ(results(), analysed);
        } else {
            EXPECT_TRUE(analysis.err.contains("Month 2026-03 was closed by"))
                << analysis.err.toStdString();
            EXPECT_EQ(results(), marked);
        }
        const QString atClose = results();
        const auto later = cli(analyze);
        EXPECT_EQ(later.exitCode, 1);
        EXPECT_EQ(results(), atClose);
        ASSERT_EQ(cli({"month", "reopen", "--month", "2026-03", "--reason", "next round"}).exitCode,
                  0);
    }
}
