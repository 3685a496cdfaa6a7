/*
 * Report printing against a live database for each test engine. Reports are built from their
 * statement with the session and parameters, then printed into a prepared report and exported to
 * PDF, HTML or CSV. Further cases check the title row, streamed against fully read rows,
 * command-line exit codes, month layouts that keep rows whole, and the day columns of each month.
 * SetUp adds the shipped resources to the fixture's database folder.
 */
#include "reports/ReportCatalog.h"
#include "reports/ReportTitle.h"
#include "schema/SchemaCheck.h"
#include "support/Cli.h"
#include "support/Fixture.h"
#include "support/Pdf.h"
#include "support/TestDb.h"
#include "syslib/Error.h"
#include "syslib/Session.h"

#include "support/Paths.h"
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

using namespace gravo;
using gravo::test::scalar;

class ReportPrint : public gravo::test::SchemaDbTest {
protected:
    // Skipped engines return before copying resources, since the fixture's database folder is not
    // set up for them.
    void SetUp() override {
        SchemaDbTest::SetUp();
        if (IsSkipped()) return;
        // the shipped language files, so that captions are real
        test::copyResources(tdb->dir.path());
    }
};

// The first write creates the single title row with nine fields. The second write changes only the
// columns it names, so Field4 to Field9 keep F4 to F9, and the 60-character company name is cut to
// 40.
TEST_P(ReportPrint, TitleRowIsCreatedOnceAndOnlyNamedColumnsAreWritten) {
    EXPECT_EQ(scalar(c, "Select Count(*) From ReportTitle").toInt(), 0);
    QMap<QString, QString> nine;
    for (int i = 1; i <= 9; ++i)
        nine[QString("ReportField%1").arg(i)] = QString("F%1").arg(i);
    reports::writeReportTitle(c, nine);
    reports::writeReportTitle(c, {{"ReportField1", "A"},
                                  {"ReportField2", "B"},
                                  {"ReportField3", "C"},
                                  {"ReportCorp", QString(60, 'x')}});
    EXPECT_EQ(scalar(c, "Select Count(*) From ReportTitle").toInt(), 1);
    const auto t = reports::readReportTitle(c);
    EXPECT_EQ(t["ReportField1"], "A");
    EXPECT_EQ(t["ReportField3"], "C");
    EXPECT_EQ(t["ReportField4"], "F4");
    EXPECT_EQ(t["ReportField9"], "F9");
    EXPECT_EQ(t["ReportCorp"], QString(40, 'x')); // cut to its column, never refused
}

TEST_P(ReportPrint, EveryReportPrintsFromItsStatement) {
    test::fillSmallCompany(c);
    Session s(tdb->dir.path());
    // Parameters are year 2004, month 5 and day 4. Every report must print at least one page
    // carrying the company name from the title, and the title table must still hold a single row
    // afterwards.
    reports::ReportParams p{2004, 5, 4, {}, {}, {}};
    for (const QString& name : reports::reportNames()) {
        try {
            const auto r = reports::buildReport(name, s, c, p);
            const auto report = reports::printReport(r, s, c);
            EXPECT_GE(report.pageCount(), 1) << name.toStdString();
            EXPECT_TRUE(report.plainText().contains("DALVO Technology Corp."))
                << name.toStdString();
        } catch (const Error& e) {
            ADD_FAILURE() << name.toStdString() << ": " << e.text().toStdString();
        }
    }
    EXPECT_EQ(scalar(c, "Select Count(*) From ReportTitle").toInt(), 1);
}

// Rows read from the statement as the report is made print, export and count as
// the rows read whole; the statement runs after the title row is written, so
// nothing else runs on the connection while its rows are read.
TEST_P(ReportPrint, RowsReadAsTheReportIsMadePrintAsRowsReadWhole) {
    test::fillSmallCompany(c);
    Session s(tdb->dir.path());
    const reports::ReportParams p{2004, 5, 4, {}, {}, {}};
    for (const QString& name : {"InOutView", "AttendMonth", "Holder", "AttendDay"}) {
        const auto r = reports::buildReport(name, s, c, p);
        const auto held = reports::printReport(r, s, c);
        // The trailing true makes the report read its rows from the statement while it is made.
        // The result must match the fully read report in pages, text, row count and CSV bytes.
        const auto streamed = reports::printReport(r, s, c, true);
        EXPECT_TRUE(streamed.mainData().source) << name.toStdString();
        EXPECT_EQ(streamed.pageCount(), held.pageCount()) << name.toStdString();
        EXPECT_EQ(streamed.plainText(), held.plainText()) << name.toStdString();
        EXPECT_EQ(streamed.rowCount(), held.mainData().rows.size()) << name.toStdString();
        // Holder must have rows, so the comparison cannot pass merely because both sides are
        // empty.
        if (name == QLatin1String("Holder")) EXPECT_GT(streamed.rowCount(), 0);
        const QString a = tdb->dir.filePath("held.csv"), b = tdb->dir.filePath("streamed.csv");
        held.exportCsv(a);
        streamed.exportCsv(b);
        QFile fa(a), fb(b);
        ASSERT_TRUE(fa.open(QIODevice::ReadOnly) && fb.open(QIODevice::ReadOnly));
        EXPECT_EQ(fb.readAll(), fa.readAll()) << name.toStdString();
    }
}

// gravo-cli writes a PDF, refuses an unknown report (failure) and a malformed month
// (bad usage).
TEST_P(ReportPrint, CommandLinePrintsAPdfAndRefusesUnknownReportsAndBadMonths) {
    test::fillSmallCompany(c);
    const QString dir = tdb->dir.path();
    // Only the PostgreSQL engine needs the ini file to reach its database.
    if (isPg()) {
        QFile ini(dir + "/GRAVO.ini");
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(("[Database]\nDBString=" + tdb->connString + "\n").toUtf8());
    }
    auto pdf = test::runCli(
        {"--dir", dir, "report", "Shift", "--month", "2004-05", "--out", dir + "/s.pdf"});
    EXPECT_EQ(pdf.exitCode, 0);
    EXPECT_TRUE(QFile::exists(dir + "/s.pdf"));
    // An unknown report name exits with 1, and a month not in YYYY-MM form exits with 2.
    EXPECT_EQ(test::runCli(
                  {"--dir", dir, "report", "Nope", "--month", "2004-05", "--out", dir + "/n.pdf"})
                  .exitCode,
              1);
    EXPECT_EQ(
        test::runCli({"--dir", dir, "report", "Shift", "--month", "May", "--out", dir + "/n.pdf"})
            .exitCode,
        2);
}

INSTANTIATE_TEST_SUITE_P(Engines, ReportPrint, ::testing::ValuesIn(gravo::test::engines()),
                         gravo::test::engineName);

// Seventy holders in one department fill at least two month pages, and every third holder has a
// long name that wraps in its column.
TEST_P(ReportPrint, MonthReportRowsStayWholeOnAPageAndHeadingsCarryTheYear) {
    c.run("Insert Into DepartmentData (DepartmentNo, DepartmentName) Values ('D1', 'Assembly')");
    const int holders = 70;
    for (int i = 1; i <= holders; ++i) {
        const QString no = QString("H%1").arg(i, 6, 10, QChar('0'));
        // every third name is long enough to wrap in its column
        const QString name =
            QString("N%1 ").arg(i, 3, 10, QChar('0')) +
            (i % 3 == 0 ? QString::fromUtf8("Konstantinopoulou-Vandenberghe 陳美玲")
                        : QString("Lee"));
        c.run("Insert Into HolderData (HolderNo, HolderName, DepartmentNo, PunchCard) Values (?, "
              "?, 'D1', 1)",
              {no, name});
        c.run("Insert Into AttendResult (HolderNo, YearStr, MonthStr, Day1, Day31) Values (?, "
              "'2004', '5', 'V', 'Q7')",
              {no});
    }
    Session s(tdb->dir.path());
    const reports::ReportParams p{2004, 5, 4, {}, {}, {}};
    const auto month = reports::printReport(reports::buildReport("AttendMonth", s, c, p), s, c);
    ASSERT_GE(month.pageCount(), 2);
    const QString pdf = tdb->dir.filePath("month.pdf");
    month.exportPdf(pdf);
    const QStringList pages = test::pdfPages(pdf, month.pageCount());
    // Holder numbers are H000001 to H000070 and names N001 to N070. Both patterns capture the last
    // two digits, so numbers and names can be compared page by page.
    static const QRegularExpression numberRe("H0000(\\d\\d)"), nameRe("N0(\\d\\d) ");
    int seen = 0;
    for (int pg = 0; pg < pages.size(); ++pg) {
        EXPECT_TRUE(pages[pg].contains("2004-05"))
            << "page " << pg + 1; // the heading names the year
        // on every page, the rows whose number is there have their name and codes there too
        QStringList numbers, names;
        for (auto m = numberRe.globalMatch(pages[pg]); m.hasNext();)
            numbers << m.next().captured(1);
        for (auto m = nameRe.globalMatch(pages[pg]); m.hasNext();)
            names << m.next().captured(1);
        // Matching lists, plus one Q7 code (the Day31 value) per number, show that no row's name
        // or codes spilled onto another page. The sum over pages must reach all 70 holders.
        EXPECT_EQ(numbers, names) << "page " << pg + 1;
        EXPECT_EQ(pages[pg].count("Q7"), numbers.size()) << "page " << pg + 1;
        seen += int(numbers.size());
    }
    EXPECT_EQ(seen, holders);

    const auto day = reports::printReport(reports::buildReport("AttendDay", s, c, p), s, c);
    const QString dayPdf = tdb->dir.filePath("day.pdf");
    day.exportPdf(dayPdf);
    // The day report's heading must carry the full date of day 4.
    EXPECT_TRUE(test::pdfPages(dayPdf, 1).value(0).contains("2004-05-04"));
}

// Results and arrangements exist only for April and May, each with codes for days 29 to 31.
// February 2004 is a leap month, so it has 29 columns and no data.
TEST_P(ReportPrint, MonthReportsHaveTheDayColumnsOfTheirMonthOnly) {
    c.run("Insert Into DepartmentData (DepartmentNo, DepartmentName) Values ('D1', 'Assembly')");
    c.run("Insert Into HolderData (HolderNo, HolderName, DepartmentNo, PunchCard) Values ('0001', "
          "'Ann Lee', 'D1', 1)");
    for (const char* month : {"4", "5"}) {
        c.run("Insert Into AttendResult (HolderNo, YearStr, MonthStr, Day29, Day30, Day31) Values "
              "('0001', '2004', ?, "
              "'Q5', 'Q6', 'Q7')",
              {month});
        c.run("Insert Into ArrangeData (HolderNo, YearStr, MonthStr, Day29, Day30, Day31) Values "
              "('0001', '2004', ?, "
              "'S5', 'S6', 'S7')",
              {month});
    }
    Session s(tdb->dir.path());
    struct Case {
        int month, days;
    };
    for (const Case m : {Case{2, 29}, Case{4, 30}, Case{5, 31}})
        for (const char* name : {"AttendMonth", "ArrangeData"}) {
            SCOPED_TRACE(QString("%1 of month %2").arg(name).arg(m.month).toStdString());
            const reports::ReportParams p{2004, m.month, 1, {}, {}, {}};
            const QString file = tdb->dir.filePath("month.html");
            reports::printReport(reports::buildReport(name, s, c, p), s, c).exportHtml(file);
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            const QString html = QString::fromUtf8(f.readAll());
            EXPECT_TRUE(html.contains("<th>28</th>"));
            EXPECT_EQ(html.contains("<th>29</th>"), m.days >= 29);
            EXPECT_EQ(html.contains("<th>30</th>"), m.days >= 30);
            EXPECT_EQ(html.contains("<th>31</th>"), m.days >= 31);
            // April's row still holds a Day31 code, but only columns up to 30 are printed, so the
            // 7 code appears only in May.
            if (m.month != 2) { // a stray code of a day the month lacks is not printed
                const char* prefix = QString(name) == "AttendMonth" ? "Q" : "S";
                EXPECT_TRUE(html.contains(QString("%1%2").arg(prefix).arg(6)));
                EXPECT_EQ(html.contains(QString("%1%2").arg(prefix).arg(7)), m.days == 31);
            }
        }
}
