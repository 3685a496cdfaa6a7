#include "reports/PayrollExport.h"
#include "leave/MonthClose.h"
#include "support/Cli.h"
#include "support/Fixture.h"
#include "support/TestDb.h"
#include "support/Workbook.h"
#include "syslib/CivilTime.h"
#include "syslib/Progress.h"
#include "syslib/Session.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QRegularExpression>

using namespace gravo;
using gravo::test::CliResult;
using gravo::test::Workbook;

namespace {

// A table as column → value per row.
using Rows = QList<QMap<QString, QString>>;

Rows csvRows(const QString& text) {
    const QStringList lines = text.trimmed().split('\n');
    const QStringList header = lines[0].split(';');
    Rows rows;
    for (const QString& l : lines.mid(1)) {
        const QStringList cells = l.split(';');
        QMap<QString, QString> row;
        for (int i = 0; i < header.size(); ++i)
            row[header[i]] = cells.value(i);
        rows << row;
    }
    return rows;
}

QString readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The first sheet's rows by the header row's texts; numbers must be typed as numbers.
Rows sheetRows(const QString& path) {
    const Workbook wb(path);
    const QMap<QString, test::Cell>& cells = wb.cells.value(0);
    QMap<int, QMap<int, test::Cell>> grid; // row → column → cell
    for (auto it = cells.cbegin(); it != cells.cend(); ++it) {
        const QString ref = it.key();
        const int split = int(ref.indexOf(QRegularExpression("[0-9]")));
        int col = 0;
        for (QChar ch : ref.left(split))
            col = col * 26 + (ch.unicode() - 'A' + 1);
        grid[ref.mid(split).toInt()][col] = it.value();
    }
    Rows rows;
    const QMap<int, test::Cell> header = grid.value(1);
    for (auto r = grid.cbegin(); r != grid.cend(); ++r) {
        if (r.key() == 1) continue;
        QMap<QString, QString> row;
        for (auto c = r.value().cbegin(); c != r.value().cend(); ++c) {
            const QString name = header.value(c.key()).value;
            // What a figure holds is a typed number, whatever its column.
            if (name != "HolderNo" && name != "HolderName" && name != "DepartmentName" &&
                name != "Company" && name != "PayCode") {
                EXPECT_EQ(c.value().type, "n") << name.toStdString();
            }
            row[name] = c.value().value;
        }
        rows << row;
    }
    return rows;
}

double num(const QString& v) {
    return v.isEmpty() ? 0 : v.toDouble();
}

} // namespace

// The small company of May 2004 with leave and overtime kinds, a late arrival of
// 11 minutes, an early leaving of 25 minutes, and payroll codes.
class PayrollExport : public test::SchemaDbTest {
protected:
    void SetUp() override {
        SchemaDbTest::SetUp();
        if (IsSkipped()) return;
        test::fillSmallCompany(c);
        if (isPg()) writeIni("[Database]\nDBString=" + tdb->connString + "\n");
        c.run("Update AttendType Set AttendGroup = '3', AttendUnit = '0' Where AttendNo = 'SL'");
        c.run("Update AttendType Set AttendGroup = '1' Where AttendNo In ('PJ', 'JJ')");
        c.run("Insert Into AbsentData (HolderNo, RecDateTime, ScheDateTime, AttendNo, DeltaTime) "
              "Values ('0001', ?, ?, 'EA', 25)",
              {civil(2004, 5, 4, 16, 35), civil(2004, 5, 4, 17, 0)});
        c.run("Insert Into AbsentData (HolderNo, ScheDateTime, AttendNo) Values ('0001', ?, 'X')",
              {civil(2004, 5, 5)});
        c.run("Insert Into OverTimeData (HolderNo, AttendNo, OverTimeDate, FromTime, ToTime, "
              "TotalTime, Confirm) Values ('0003', 'JJ', ?, '09:00', '13:00', 4, 1)",
              {civil(2004, 5, 8)});
        for (const QStringList& p : {QStringList{"SL", "1200", "hours"},
                                     {"PJ", "2100", "hours"},
                                     {"JJ", "2200", "days"},
                                     {"X", "3000", "days"},
                                     {"LA", "4000", "hours"},
                                     {"EA", "4100", "days"}})
            ASSERT_EQ(cli({"paycode", "set", p[0], "--pay", p[1], "--unit", p[2]}).exitCode, 0);
    }
    void writeIni(const QString& text) {
        QFile ini(tdb->dir.filePath("GRAVO.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(text.toUtf8());
    }
    CliResult cli(const QStringList& args) {
        return test::runCli(QStringList{"--dir", tdb->dir.path()} + args);
    }
    // A stats command's lines by holder number.
    QMap<QString, QMap<QString, QString>> stats(const QString& what) {
        const CliResult r = cli({"stats", what, "--month", "2004-05"});
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        QMap<QString, QMap<QString, QString>> out;
        for (const auto& row : csvRows(r.out))
            if (!row["HolderNo"].isEmpty()) out[row["HolderNo"]] = row;
        return out;
    }
    QString path(const QString& name) const { return tdb->dir.filePath(name); }
};

// Every figure of the wide layout is the one the statistics show, in CSV and XLSX.
TEST_P(PayrollExport, WideLayoutEqualsTheStatisticsFigureByFigure) {
    for (const QString file : {"wide.csv", "wide.xlsx"}) {
        const CliResult r = cli({"export", "payroll", "--month", "2004-05", "--out", path(file)});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        EXPECT_TRUE(r.out.contains(path(file) + ": 5 rows, 5 holders, 4 codes (wide layout, "
                                                "2004-05)"))
            << r.out.toStdString();
        EXPECT_TRUE(r.out.contains("not confirmed in 2004-05: 1 leave, 0 overtime, 3 events"))
            << r.out.toStdString();
        EXPECT_TRUE(r.out.contains("Warning: month 2004-05 is not closed")) << r.out.toStdString();
        const auto attendance = stats("attendance");
        const auto work = stats("worktime");
        const auto patch = stats("patch");
        const Rows rows =
            file.endsWith(".csv") ? csvRows(readFile(path(file))) : sheetRows(path(file));
        ASSERT_EQ(rows.size(), 5); // the four and the built-in administrator
        for (const auto& row : rows) {
            const QString h = row["HolderNo"];
            SCOPED_TRACE((file + " " + h).toStdString());
            ASSERT_TRUE(attendance.contains(h));
            EXPECT_EQ(row["HolderName"], attendance[h]["HolderName"]);
            EXPECT_EQ(row["DepartmentName"], attendance[h]["DepartmentName"]);
            for (const auto& [mine, theirs] : {std::pair{"StandardTime", "StandardTime"},
                                               {"ArrangeTime", "ArrangeTime"},
                                               {"ActualTime", "ActualTime"},
                                               {"WorkedDays", "ActualDay"}})
                EXPECT_EQ(num(row[mine]), num(work[h][theirs])) << mine;
            for (const auto& [mine, code] : {std::pair{"LateCount", "LA"},
                                             {"EarlyCount", "EA"},
                                             {"AbsentDays", "X"},
                                             {"SL", "SL"},
                                             {"PJ", "PJ"},
                                             {"JJ", "JJ"}})
                EXPECT_EQ(num(row[mine]), num(attendance[h][code])) << mine;
            EXPECT_EQ(num(row["PatchDays"]), num(patch[h]["PatchDays"]));
        }
        // Figures the statistics do not list, and a few known ones to tie the two down.
        const auto of = [&rows](const QString& h) {
            for (const auto& row : rows)
                if (row["HolderNo"] == h) return row;
            return QMap<QString, QString>();
        };
        EXPECT_EQ(num(of("0003")["LateMinutes"]), 11);
        EXPECT_EQ(num(of("0001")["EarlyMinutes"]), 25);
        EXPECT_EQ(num(of("0001")["SL"]), 8);
        EXPECT_EQ(num(of("0002")["PJ"]), 2.5);
        EXPECT_EQ(num(of("0001")["ArrangeTime"]), 24);
        EXPECT_EQ(num(of("0001")["WorkedDays"]), 2); // V and LA; X is not worked
    }
}

// The long layout: one row per holder and pay code, in the pay code's unit.
TEST_P(PayrollExport, LongLayoutGivesEachPayCodeInItsUnit) {
    QFile ini(path("GRAVO.ini"));
    ASSERT_TRUE(ini.open(QIODevice::Append));
    ini.write("[System]\nCompanyName=Gravo Works\n");
    ini.close();
    const auto attendance = stats("attendance");
    for (const QString file : {"long.csv", "long.xlsx"}) {
        const CliResult r = cli({"export", "payroll", "--month", "2004-05", "--layout", "long",
                                 "--out", path(file), "--bom"});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        Rows rows;
        if (file.endsWith(".csv")) {
            QFile f(path(file));
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            const QByteArray bytes = f.readAll();
            ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF"
                                         "Company;HolderNo;PayCode;Quantity\n"));
            rows = csvRows(QString::fromUtf8(bytes.mid(3)));
        } else {
            rows = sheetRows(path(file));
        }
        QMap<QString, QString> got; // "holder code" → quantity
        for (const auto& row : rows) {
            EXPECT_EQ(row["Company"], "Gravo Works");
            got[row["HolderNo"] + " " + row["PayCode"]] = row["Quantity"];
        }
        const auto q = [&](const QString& key) { return num(got.value(key)); };
        SCOPED_TRACE(file.toStdString());
        // Hours and days as the statistics count them.
        EXPECT_EQ(q("0001 1200"), num(attendance["0001"]["SL"]));
        EXPECT_EQ(q("0002 2100"), num(attendance["0002"]["PJ"]));
        EXPECT_EQ(q("0001 3000"), num(attendance["0001"]["X"]));
        EXPECT_EQ(q("0001 4100"), num(attendance["0001"]["EA"]));
        // Late in hours: its minutes; overtime hours in days: by the holder's
        // 8-hour roster days (24 hours over 3 days).
        EXPECT_EQ(q("0003 4000"), 0.18);
        EXPECT_EQ(q("0003 2200"), 0.5);
        EXPECT_FALSE(got.contains("0002 1200")); // nothing to pay: no row
        if (file.endsWith(".csv")) {
            EXPECT_EQ(got["0003 4000"], "0.18"); // two decimals
            EXPECT_EQ(got["0001 1200"], "8.00");
        }
        EXPECT_TRUE(r.out.contains(QString(": %1 rows, ").arg(rows.size())));
    }
}

// A file that cannot be written leaves nothing behind, closes nothing and says why.
TEST_P(PayrollExport, FailedWriteLeavesNoFileAndNoClosedMonth) {
    for (const QString name : {"pay.xlsx", "pay.csv"}) {
        const QString out = path("no-such-folder/" + name);
        const CliResult r =
            cli({"export", "payroll", "--month", "2004-05", "--out", out, "--close"});
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_TRUE(r.err.contains(name)) << r.err.toStdString();
        EXPECT_FALSE(QFile::exists(out));
        EXPECT_EQ(test::scalar(c, "Select Count(*) From MonthClose").toInt(), 0);
        EXPECT_EQ(
            test::scalar(c, "Select Count(*) From AuditLog Where TableName = 'MonthClose'").toInt(),
            0);
    }
    EXPECT_EQ(QDir(path("")).entryList({"*pay*"}, QDir::Files | QDir::Hidden), QStringList());
    const CliResult bad = cli({"export", "payroll", "--month", "2004-05", "--out", path("p.txt")});
    EXPECT_EQ(bad.exitCode, 2);
}

// --close closes the month with the file written; a closed month exports its
// frozen figures again, and the statistics agree with them.
TEST_P(PayrollExport, CloseClosesTheMonthOnceTheFileIsWritten) {
    const CliResult r = cli({"export", "payroll", "--month", "2004-05", "--layout", "long", "--out",
                             path("pay.csv"), "--close"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("Month 2004-05 closed")) << r.out.toStdString();
    EXPECT_TRUE(QFile::exists(path("pay.csv")));
    EXPECT_EQ(test::scalar(c, "Select Reason From MonthClose Where YearStr = '2004' And "
                              "MonthStr = '5'")
                  .toString(),
              "Payroll export pay.csv");
    const QString first = readFile(path("pay.csv"));
    const CliResult again = cli({"export", "payroll", "--month", "2004-05", "--layout", "long",
                                 "--out", path("again.csv"), "--close"});
    ASSERT_EQ(again.exitCode, 0) << again.err.toStdString();
    EXPECT_TRUE(again.out.contains("Month 2004-05 is closed (by os:")) << again.out.toStdString();
    EXPECT_EQ(readFile(path("again.csv")), first);
    EXPECT_EQ(test::scalar(c, "Select Count(*) From MonthClose").toInt(), 1);
}

namespace {

// Whether another copy of the program could start a run (an analysis, an import,
// a close) at this moment, asked without waiting.
bool runLockFree(const test::TestDatabase& tdb, bool pg) {
    db::Connection other;
    other.open(tdb.connString, tdb.dir.path());
    if (pg) {
        const bool got = test::scalar(other, "Select pg_try_advisory_lock(4711002)").toBool();
        if (got) other.run("Select pg_advisory_unlock(4711002)");
        return got;
    }
    other.run("PRAGMA busy_timeout = 0");
    try {
        other.beginRun();
        other.rollback();
        return true;
    } catch (const Error&) { // "another run is in progress"
        return false;
    }
}

// Asks at every step of the computation whether a run could start.
class LockProbe : public Progress {
public:
    LockProbe(const test::TestDatabase& tdb, bool pg) : tdb_(tdb), pg_(pg) {}
    void setMaximum(int) override {}
    void setValue(int) override {
        asked = true;
        if (runLockFree(tdb_, pg_)) free = true;
    }
    bool asked = false;
    bool free = false; // at some step

private:
    const test::TestDatabase& tdb_;
    bool pg_;
};

} // namespace

// Closing with the export computes the figures under the lock that closes the
// month: no analysis elsewhere can change them between the file and the close.
// Without closing nothing is locked. Transactions inside the computation nest.
TEST_P(PayrollExport, FiguresOfAClosingExportAreComputedUnderTheRunLock) {
    Session s(tdb->dir.path());
    for (const bool closing : {false, true}) {
        reports::PayrollRequest r;
        r.year = 2004;
        r.month = 5;
        r.path = path(closing ? "closed.csv" : "open.csv");
        LockProbe probe(*tdb, isPg());
        reports::MonthCloser closer;
        if (closing)
            closer = [](db::Connection& conn) {
                leave::closeMonth(conn, 2004, 5, "clerk", "Payroll export closed.csv");
            };
        const reports::PayrollSummary sum = reports::exportPayroll(c, s, r, probe, closer);
        ASSERT_TRUE(probe.asked);
        // On SQLite the statistics' own transactions take the write lock while they
        // work, so only PostgreSQL shows the lock free without closing.
        if (closing || isPg()) {
            EXPECT_EQ(probe.free, !closing);
        }
        EXPECT_EQ(sum.closed, closing);
        EXPECT_EQ(c.transactionDepth(), 0);
        EXPECT_TRUE(QFile::exists(r.path));
    }
    EXPECT_TRUE(leave::monthState(c, 2004, 5).closed);
    EXPECT_EQ(readFile(path("closed.csv")), readFile(path("open.csv")));
}

INSTANTIATE_TEST_SUITE_P(Engines, PayrollExport, ::testing::ValuesIn(test::engines()),
                         test::engineName);
