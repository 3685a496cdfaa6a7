/*
 * Tests the spreadsheet export of reports, both through gravo-cli against a seeded database for
 * each engine and directly on data sets and prepared reports. The fixture fills the small company
 * and, when isPg() holds, writes GRAVO.ini so the CLI reaches the same database; report() then
 * runs the CLI for May 2004 and reads the written workbook back. The other tests check how column
 * kinds are chosen, how group names become sheet names, and that a saved and reloaded prepared
 * report still exports its groups and captions.
 */
#include "reports/XlsxExport.h"
#include "reports/PreparedReport.h"
#include "support/Cli.h"
#include "support/Fixture.h"
#include "support/TestDb.h"
#include "support/Workbook.h"
#include "syslib/Error.h"

#include <QFile>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>

using namespace gravo;

using gravo::test::Cell;
using gravo::test::Workbook;

class XlsxExport : public test::SchemaDbTest {
protected:
    void SetUp() override {
        SchemaDbTest::SetUp();
        // A skipped engine has no database, so filling it must not run.
        if (IsSkipped()) return;
        test::fillSmallCompany(c);
        QFile ini(tdb->dir.path() + "/GRAVO.ini");
        // The ini is written only when both the engine check passes and the file opens; otherwise
        // the CLI finds the database without it.
        if (isPg() && ini.open(QIODevice::WriteOnly))
            ini.write(("[Database]\nDBString=" + tdb->connString + "\n").toUtf8());
    }
    // The workbook gravo-cli writes for a report of May 2004 of the small company.
    Workbook report(const QStringList& args) {
        const QString dir = tdb->dir.path();
        // The file is named after the first argument, the template name, so each report gets its
        // own workbook in the test directory.
        const QString out = dir + "/" + args[0] + ".xlsx";
        const auto r = test::runCli(QStringList{"--dir", dir, "report"} + args +
                                    QStringList{"--month", "2004-05", "--out", out});
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        return Workbook(out);
    }
};

TEST_P(XlsxExport, MonthReportHasASheetPerDepartmentWithTypedCellsUnderAFrozenHeader) {
    // Sheets come in this order: the group with no department first, then the departments by name.
    const Workbook wb = report({"AttendMonth"});
    // The holder whose department is missing comes first, on a sheet of his group.
    ASSERT_EQ(wb.sheets, (QStringList{"(no department)", "Assembly", "O'Hara Office"}));
    EXPECT_EQ(wb.cells[0]["B2"].value, "Dan Ho");
    const auto& assembly = wb.cells[1];
    // Header: the field captions of the language in force, as text.
    EXPECT_EQ(assembly["A1"].value, "Department");
    EXPECT_EQ(assembly["B1"].value, "Name");
    EXPECT_EQ(assembly["D1"].value, "No");
    EXPECT_EQ(assembly["G1"].value, "Day1"); // no caption of its own
    // Ann and Bob; a holder code keeps its zeros as text; the row number and Lock are numbers.
    EXPECT_EQ(assembly["B2"].value, "Ann Lee");
    EXPECT_EQ(assembly["B3"].value, "Bob O'Neil");
    EXPECT_FALSE(assembly.contains("B4"));
    // Cells of type "s" are strings and "n" numbers; a text cell keeps "0001" where a number would
    // read 1.
    EXPECT_EQ(assembly["D2"].type, "s");
    EXPECT_EQ(assembly["D2"].value, "0001");
    EXPECT_EQ(assembly["E2"].type, "s"); // YearStr is a text column
    EXPECT_EQ(assembly["C2"].type, "n");
    EXPECT_EQ(assembly["I2"].value, "V");
    EXPECT_FALSE(assembly.contains("G2")); // an empty day is an empty cell
    EXPECT_EQ(wb.cells[2]["B2"].value, "Cai Lin");
    // Each sheet's XML must freeze row 1 so the header stays in view, and must set column widths.
    for (const QByteArray& xml : wb.xml) {
        EXPECT_TRUE(xml.contains(
            "<pane ySplit=\"1\" topLeftCell=\"A2\" activePane=\"bottomLeft\" state=\"frozen\"/>"))
            << xml.left(600).toStdString();
        EXPECT_TRUE(xml.contains("<cols>"));
    }
}

TEST_P(XlsxExport, PunchTimesAreDatesAndStatisticsAreNumbers) {
    const Workbook punches = report({"InOutView"});
    ASSERT_FALSE(punches.sheets.isEmpty());
    const Cell& time = punches.cells[0]["C2"];
    // The time part is a fraction of a day: 7:58:10 is 28690 seconds, and 28690 / 86400 ≈ 0.332 is
    // added to the day count.
    EXPECT_EQ(time.type, "n");
    EXPECT_EQ(time.format, "yyyy-mm-dd hh:mm:ss");
    // 2004-05-03 07:58:10 counted in days since 1899-12-30, as spreadsheets do.
    EXPECT_NEAR(time.value.toDouble(), 38110 + (7 * 3600 + 58 * 60 + 10) / 86400.0, 1e-6);

    const Workbook stats = report({"OverTimeSta"});
    ASSERT_FALSE(stats.sheets.isEmpty());
    QMap<QString, Cell> all;
    // Keeps the sheet on which some cell reads Bob's name, since which department sheet he lands
    // on is not fixed here.
    for (const auto& sheet : stats.cells)
        for (auto it = sheet.cbegin(); it != sheet.cend(); ++it)
            if (it.value().value == "Bob O'Neil") all = sheet;
    ASSERT_FALSE(all.isEmpty());
    // Find Bob's row and the weekday overtime column by the header.
    QString pjColumn, bobRow;
    for (auto it = all.cbegin(); it != all.cend(); ++it) {
        // Cell keys look like "C1": the first digit splits the column letters from the row number,
        // so a row of "1" marks a header cell.
        const qsizetype digits = it.key().indexOf(QRegularExpression("[0-9]"));
        if (it.key().mid(digits) == "1" && it.value().value == "PJ")
            pjColumn = it.key().left(digits);
        if (it.value().value == "Bob O'Neil") bobRow = it.key().mid(digits);
    }
    ASSERT_FALSE(pjColumn.isEmpty());
    const Cell pj = all[pjColumn + bobRow];
    EXPECT_EQ(pj.type, "n");
    EXPECT_EQ(pj.value.toDouble(), 2.5);
}

INSTANTIATE_TEST_SUITE_P(Engines, XlsxExport, ::testing::ValuesIn(gravo::test::engines()),
                         gravo::test::engineName);

// Schema first: a leading zero ("0001", "007") or any non-numeric value ("x") makes a column Text,
// and empty cells do not change the kind, as in Lock and OnDay.
TEST(XlsxColumnKinds, SchemaFirstThenTheValues) {
    reports::DataSet d;
    d.columns = {"HolderNo", "Lock",      "RecDateTime", "LeaveDate",
                 "SumHours", "BadgeCode", "OnDay",       "Mixed"};
    d.rows = {{"0001", "1", "2004-05-03 07:58:10", "2004-05-03 00:00:00", "12.5", "007",
               "2004-05-03", "1"},
              {"12", "", "", "2004-05-04 00:00:00", "-3", "7", "", "x"}};
    using K = reports::CellKind;
    const K expected[] = {K::Text,   K::Number, K::DateTime, K::Date,
                          K::Number, K::Text,   K::Date,     K::Text};
    for (int c = 0; c < d.columns.size(); ++c)
        EXPECT_EQ(reports::columnKind(d, c), expected[c]) << d.columns[c].toStdString();
}

TEST(XlsxFromPreparedReport, ALoadedReportKeepsItsGroupsAndCaptionsAndBadPathsFail) {
    QTemporaryDir dir;
    reports::DataSet d;
    d.name = "frDBTest";
    d.columns = {"DepartmentName", "HolderNo", "Lock"};
    d.captions = {"Department", "No", "Lock"};
    d.rows = {{"B: Night/Shift", "0001", "1"}, {"", "0002", "0"}, {"B: Night/Shift", "0003", "0"}};
    // The rows hold one group twice and one with no group, so the reload must keep both groups and
    // the row order within them.
    const reports::PreparedReport saved({"<p>h</p>", "<p>b</p>", "<p>f</p>"}, false, d, "Test",
                                        "DepartmentName");
    saved.save(dir.filePath("t.grp"));
    const reports::PreparedReport loaded = reports::PreparedReport::load(dir.filePath("t.grp"));
    loaded.exportByExtension(dir.filePath("t.xlsx"));
    const Workbook wb(dir.filePath("t.xlsx"));
    // Characters a sheet name may not hold are replaced; rows without a group get a sheet too.
    ASSERT_EQ(wb.sheets, (QStringList{"B_ Night_Shift", "-"}));
    EXPECT_EQ(wb.cells[0]["A1"].value, "Department");
    // Row 1 holds the captions, so the third data set row of its group, "0003", sits in row 3
    // after "0001" in row 2.
    EXPECT_EQ(wb.cells[0]["B3"].value, "0003");
    EXPECT_EQ(wb.cells[1]["B2"].value, "0002");
    // A target folder that does not exist makes the export throw instead of failing silently.
    EXPECT_THROW(loaded.exportXlsx(dir.filePath("missing/t.xlsx")), Error);
}

TEST(XlsxSheetNames, GroupNamesBecomeUniqueNamesTheFormatAllows) {
    QSet<QString> used;
    const QString longName = QString(40, 'L');
    // Names are cut to 31 characters and quotes at either end are dropped. A clash, ignoring case,
    // gets " (2)", with the name cut first to make room: 40 Ls plus "x" becomes 31 Ls, which is
    // taken, so it becomes 27 Ls plus " (2)", 31 in all. An empty name becomes "-".
    const std::pair<QString, QString> cases[] = {
        {"Works'", "Works"},
        {"'Quoted'", "Quoted"},
        {"works", "works (2)"}, // the same name ignoring case
        {"A[1]:B*?/C\\D", "A_1__B___C_D"},
        {"'", "-"},
        {"", "- (2)"},
        {longName, QString(31, 'L')},
        {longName + "x", QString(27, 'L') + " (2)"},
        {QString(30, 'a') + "'b", QString(30, 'a')},
    };
    for (const auto& [group, sheet] : cases) {
        const QString got = reports::sheetNameFor(group, used);
        EXPECT_EQ(got, sheet) << group.toStdString();
        EXPECT_LE(got.size(), 31);
    }

    // A workbook with those groups opens, one sheet per group.
    QTemporaryDir dir;
    reports::DataSet d;
    d.name = "frDBTest";
    d.columns = {"DepartmentName", "HolderNo"};
    // One row per case, so the workbook should hold exactly one sheet per case even when their
    // names clash.
    for (const auto& [group, sheet] : cases)
        d.rows << QStringList{group, "0001"};
    reports::exportXlsx(d, "DepartmentName", "Test", dir.filePath("t.xlsx"));
    const Workbook wb(dir.filePath("t.xlsx"));
    EXPECT_EQ(int(wb.sheets.size()), int(std::size(cases)));
    EXPECT_EQ(wb.sheets.value(0), "Works");
}
