#include "support/CliDb.h"
#include "support/Pdf.h"
#include "support/TestDb.h"
#include "syslib/CivilTime.h"
#include "syslib/ProfileFile.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

using namespace gravo;
using gravo::test::CliResult;
using gravo::test::runCli;

// A database made by `gravo-cli init` (the shipped codes: 25 of them visible) where
// Ann has a different total under every visible code in May 2004: events, leave of
// every leave kind and overtime of every kind.
class StatisticsPrint : public gravo::test::CliDbTest {
protected:
    void prepareDirectory() override {
        test::copyResources(tdb->dir.path()); // the shipped language files: real names
    }
    void SetUp() override {
        CliDbTest::SetUp();
        if (!ready()) return;
        c.run("Insert Into DepartmentData (DepartmentNo, DepartmentName) Values ('D1', 'Works')");
        c.run("Insert Into DepartmentData (DepartmentNo, DepartmentName) Values ('D2', 'Office')");
        c.run("Insert Into HolderData (HolderNo, HolderName, DepartmentNo, CardNo, PunchCard) "
              "Values ('H001', 'Ann Lee', 'D1', 'C001', 1)");
        c.run("Insert Into HolderData (HolderNo, HolderName, DepartmentNo, CardNo, PunchCard) "
              "Values ('H002', 'Bob Wu', 'D2', 'C002', 1)");
        // events: X twice, LA three times, EA four times, BA five times
        int count = 2;
        for (const char* code : {"X", "LA", "EA", "BA"}) {
            for (int i = 0; i < count; ++i)
                c.run("Insert Into AbsentData (HolderNo, RecDateTime, ScheDateTime, AttendNo, "
                      "DeltaTime, Confirm) "
                      "Values ('H001', ?, ?, ?, 5, 0)",
                      {civil(2004, 5, 3 + i, 8, 5), civil(2004, 5, 3 + i, 8, 0), code});
            ++count;
        }
        // leave: 11, 12 … hours, one kind after the other; overtime 41, 42, 43
        double hours = 11;
        for (const QString& code : visible("3"))
            record("LeaveData", "LeaveDate", "H001", code, hours++);
        hours = 41;
        for (const QString& code : visible("1"))
            record("OverTimeData", "OverTimeDate", "H001", code, hours++);
        record("LeaveData", "LeaveDate", "H002", "DY", 6);
    }
    QStringList visible(const QString& group) {
        QStringList out;
        for (QSqlQuery q =
                 c.run("Select AttendNo From AttendType Where AttendGroup = ? And Visible = 1 "
                       "Order By AttendIndex",
                       {group});
             q.next();)
            out << q.value(0).toString();
        return out;
    }
    void record(const char* table, const char* date, const char* holder, const QString& code,
                double hours) {
        c.run(QStringLiteral(
                  "Insert Into %1 (HolderNo, AttendNo, %2, FromTime, ToTime, TotalTime, Confirm) "
                  "Values (?, ?, ?, '08:00', '12:00', ?, 1)")
                  .arg(table, date),
              {holder, code, civil(2004, 5, 20), hours});
    }
    QString read(const QString& file) {
        QFile f(tdb->dir.filePath(file));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    // The codes (header) and a holder's cells of a statistics command's lines.
    static QList<QPair<QString, QString>> cells(const QString& csv, const QString& holder) {
        const QStringList lines = csv.trimmed().split('\n');
        const QStringList header = lines[0].split(';');
        QList<QPair<QString, QString>> out;
        for (const QString& l : lines.mid(1))
            if (const QStringList c = l.split(';'); c.value(0) == holder)
                for (int i = 3; i < header.size(); ++i)
                    out.append({header[i], c.value(i)});
        return out;
    }
    // The numbers printed on the holder's lines of the PDF, band after band.
    QStringList printedNumbers(const QString& pdf, int pages, const QString& holder) {
        QStringList out;
        static const QRegularExpression number("(?<![\\w.])\\d+(\\.\\d+)?(?![\\w.])");
        for (const QString& page : test::pdfPages(tdb->dir.filePath(pdf), pages))
            for (const QString& line : page.split('\n'))
                if (line.contains(holder))
                    for (auto m =
                             number.globalMatch(line.mid(line.indexOf(holder) + holder.size()));
                         m.hasNext();)
                        out << m.next().captured(0);
        return out;
    }
    static int pagesOf(const CliResult& r) {
        static const QRegularExpression re("(\\d+) pages");
        return re.match(r.out).captured(1).toInt();
    }
};

// Every visible code has a column, captioned with its name, in the grid's order, and
// the holder's printed totals are the statistics command's (the grid's) numbers.
TEST_P(StatisticsPrint, AttendanceAndLeavePrintsCarryEveryVisibleCodeWithTheGridsTotals) {
    const struct {
        const char* report;
        QStringList statsArgs;
    } cases[] = {
        {"Attendance", {"stats", "attendance", "--month", "2004-05"}},
        {"LeaveSta", {"stats", "leave", "--from", "2004-05-01", "--to", "2004-05-31"}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.report);
        const CliResult stats = cli(k.statsArgs);
        ASSERT_EQ(stats.exitCode, 0) << stats.err.toStdString();
        const auto grid = cells(stats.out, "H001");
        QStringList codes, totals;
        for (const auto& [code, total] : grid) {
            codes << code;
            if (!total.isEmpty()) totals << total;
        }
        EXPECT_EQ(int(codes.size()), QString(k.report) == "Attendance" ? 25 : 18);
        EXPECT_EQ(totals.size(), codes.size()); // every column holds a total for Ann

        const QString pdf = QString(k.report) + ".pdf";
        const CliResult printed =
            cli({"report", k.report, "--month", "2004-05", "--out", tdb->dir.filePath(pdf)});
        ASSERT_EQ(printed.exitCode, 0) << printed.err.toStdString();
        EXPECT_EQ(printedNumbers(pdf, pagesOf(printed), "H001"), totals);
        // Bob's one total is printed under Duty Leave, the code the fixed slots lacked.
        EXPECT_EQ(printedNumbers(pdf, pagesOf(printed), "H002"), QStringList{"6"});

        ASSERT_EQ(
            cli({"report", k.report, "--month", "2004-05", "--out", tdb->dir.filePath("p.html")})
                .exitCode,
            0);
        const QString html = read("p.html");
        int at = 0;
        for (const QString& code : codes) {
            const QString name =
                test::scalar(c, "Select AttendName From AttendType Where AttendNo = ?", {code})
                    .toString();
            const int found = int(html.indexOf(">" + name.toHtmlEscaped() + "<", at));
            EXPECT_GT(found, at) << code.toStdString() << " captioned " << name.toStdString()
                                 << " in order";
            at = std::max(at, found);
        }
    }
}

// More codes than fit across the page print in a second band, and the print says so.
TEST_P(StatisticsPrint, CodesBeyondThePageWidthPrintInASecondBandThatThePrintAnnounces) {
    const CliResult printed =
        cli({"report", "Attendance", "--month", "2004-05", "--out", tdb->dir.filePath("a.pdf")});
    ASSERT_EQ(printed.exitCode, 0) << printed.err.toStdString();
    // (compatibility form: a reader's copy writes "fi" as one ligature character)
    const QString text = test::pdfPages(tdb->dir.filePath("a.pdf"), pagesOf(printed))
                             .join('\n')
                             .normalized(QString::NormalizationForm_KC)
                             .simplified();
    EXPECT_TRUE(
        text.contains("12 codes did not fit across the page; they are printed in the next band."))
        << text.toStdString();
    EXPECT_TRUE(text.contains("Continued: codes 14 to 25 of 25"));
}

// A code added in Attend Type gets its column with no template edit; a spare kind
// made visible prints its totals.
TEST_P(StatisticsPrint, AnAddedCodeAppearsWithoutATemplateEdit) {
    c.run("Insert Into AttendType (AttendNo, AttendName, AttendIndex, AttendUnit, Visible, "
          "AttendGroup) "
          "Values ('ZT', 'Zeta Leave', 99, '0', 1, '3')");
    c.run("Update AttendType Set Visible = 1, AttendName = 'Training', AttendIndex = 98 Where "
          "AttendNo = 'D1'");
    record("LeaveData", "LeaveDate", "H002", "D1", 7.5);
    const CliResult printed =
        cli({"report", "LeaveSta", "--month", "2004-05", "--out", tdb->dir.filePath("l.html")});
    ASSERT_EQ(printed.exitCode, 0) << printed.err.toStdString();
    const QString html = read("l.html");
    EXPECT_LT(html.indexOf(">Training<"), html.indexOf(">Zeta Leave<"));
    EXPECT_GT(html.indexOf(">Training<"), html.indexOf(">Duty Leave<"));
    const CliResult pdf =
        cli({"report", "LeaveSta", "--month", "2004-05", "--out", tdb->dir.filePath("l.pdf")});
    ASSERT_EQ(pdf.exitCode, 0) << pdf.err.toStdString();
    EXPECT_EQ(printedNumbers("l.pdf", pagesOf(pdf), "H002"), (QStringList{"6", "7.5"}));
}

// A template edited by hand in the fixed-slot form (captions ReportField5 …, one
// column per code by name) still prints.
TEST_P(StatisticsPrint, AHandEditedFixedSlotTemplateStillPrints) {
    QDir().mkpath(tdb->dir.filePath("Report"));
    QFile f(tdb->dir.filePath("Report/Attendance.frf"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("data: frDBLeaveTemp\ngroup: DepartmentName\nsum: X, LA\n[[body]]\n"
            "<table><thead><tr><th>{{ReportField1}}</th><th>{{ReportField5}}</"
            "th><th>{{ReportField6}}</th></tr></thead>"
            "<tbody>{{#groups}}{{#rows}}<tr><td>{{HoldertNo}}</td><td>{{X}}</td><td>{{LA}}</td></"
            "tr>{{/rows}}{{/groups}}"
            "<tr><td>all</td><td>{{total.X}}</td><td>{{total.LA}}</td></tr></tbody></table>\n");
    f.close();
    ProfileFile(tdb->dir.filePath("Language/ManagerENG.TXT"))
        .writeString("repAttendance", "ReportField5", "X");
    ProfileFile(tdb->dir.filePath("Language/ManagerENG.TXT"))
        .writeString("repAttendance", "ReportField6", "LA");
    const CliResult printed =
        cli({"report", "Attendance", "--month", "2004-05", "--out", tdb->dir.filePath("o.html")});
    ASSERT_EQ(printed.exitCode, 0) << printed.err.toStdString();
    const QString html = read("o.html");
    EXPECT_TRUE(html.contains(">Absent<")) << html.toStdString();
    EXPECT_TRUE(html.contains(">Late<"));
    const auto opt = QRegularExpression::DotMatchesEverythingOption;
    EXPECT_TRUE(html.contains(QRegularExpression(">H001<.*>2<.*>3<", opt)));
    EXPECT_TRUE(html.contains(QRegularExpression(">all<.*>2<.*>3<", opt)));
}

INSTANTIATE_TEST_SUITE_P(Engines, StatisticsPrint, ::testing::ValuesIn(gravo::test::engines()),
                         gravo::test::engineName);
