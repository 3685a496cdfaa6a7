/*
 * Tests for the report engine: templates are parsed or loaded from text, filled with a ReportInput
 * of title fields and data sets, and then rendered to a body string or prepared into a paged
 * report that can export PDF, CSV and its own saved form. The cases cover several areas: refusal
 * of malformed or overly deep templates, grouping with subtotals, date columns, code columns split
 * into bands, page headers and footers, the report list read from a profile file, and pictures
 * limited to the Image folder. Errors are caught as Error, and each case checks that the message
 * names the template file or the refused picture.
 */
#include "reports/PreparedReport.h"
#include "reports/ReportList.h"
#include "reports/ReportTemplate.h"
#include "support/Pdf.h"
#include "syslib/Error.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>

using namespace gravo;
using namespace gravo::reports;

TEST(ReportTemplate, MissingOrMalformedTemplatesNameTheirFile) {
    QTemporaryDir dir;
    // Builds a body whose opening tags are all repeated first and the closing tags after them, so
    // depth equals nesting depth; for example, depth 2 gives {{#a}}{{#a}}{{/a}}{{/a}}.
    const auto nested = [](const QString& open, const QString& close, int depth) {
        return "[[body]]\n" + open.repeated(depth) + close.repeated(depth) + "\n";
    };
    // Each entry breaks one rule: a missing body, a mismatched closing tag, an unknown setting, a
    // bad orientation, nesting far past MaxSectionDepth or MaxTableDepth, and a delimiter change.
    const std::pair<const char*, QString> bad[] = {
        {"nobody.frf", "data: x\n[[header]]\n<p>h</p>\n"},
        {"badtag.frf", "[[body]]\n{{#rows}}<p>{{/other}}\n"},
        {"badset.frf", "colour: red\n[[body]]\n<p/>\n"},
        {"badorient.frf", "orientation: sideways\n[[body]]\n<p/>\n"},
        // Templates that would exhaust memory or the stack are refused by name.
        {"deepsections.frf", nested("{{#a}}", "{{/a}}", 30000)},
        {"deeptables.frf", nested("<table><tr><td>", "</td></tr></table>", 3000)},
        {"delimiters.frf", "[[body]]\n{{=<% %>=}}<%#a%><%/a%>\n"},
    };
    // Each file is written and then loaded by path, so the error must carry the file name rather
    // than just the parse position.
    for (const auto& [name, text] : bad) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.toUtf8());
        f.close();
        try {
            ReportTemplate::load(dir.filePath(name));
            // Reaching this line means load accepted a bad template; the name says which one.
            FAIL() << name;
        } catch (const Error& e) {
            EXPECT_TRUE(e.text().contains(name)) << e.text().toStdString();
        }
    }
    // Nesting within the bounds is fine.
    EXPECT_NO_THROW(ReportTemplate::parse(nested("{{#a}}", "{{/a}}", MaxSectionDepth), "ok.frf"));
    EXPECT_NO_THROW(ReportTemplate::parse(
        nested("<table><tr><td>", "</td></tr></table>", MaxTableDepth), "ok.frf"));
    // A file that does not exist also throws Error rather than returning an empty template.
    EXPECT_THROW(ReportTemplate::load(dir.filePath("missing.frf")), Error);
}

// Builds a data set in which the first half of the rows is in group Alpha and the rest in Beta,
// with holder numbers padded to four digits. TotalTime cycles through 0, 0.5 and 1, and every even
// row has a Note with markup. For example, sample(4) gives H0000..H0003 with times 0, 0.5, 1 and
// 0.
static DataSet sample(int rows) {
    DataSet d{"frDBTest", {"DepartmentName", "HolderNo", "TotalTime", "Note"}, {}};
    for (int i = 0; i < rows; ++i)
        d.rows << QStringList{i < rows / 2 ? "Alpha" : "Beta",
                              QString("H%1").arg(i, 4, 10, QChar('0')),
                              QString::number(0.5 * (i % 3)), i % 2 ? "" : "n<b>"};
    return d;
}

// With sample(4), Alpha holds H0000 and H0001 with times 0 + 0.5 = 0.5 over 2 rows, and Beta holds
// H0002 and H0003 with 1 + 0 = 1. That makes a total of 1.5. Notes and the title are HTML-escaped,
// empty Notes skip their section, and the absent Comment lets the inverted section print "-".
TEST(ReportTemplate, GroupsSubtotalsAndEmptyValuesRender) {
    const ReportTemplate t = ReportTemplate::parse(
        "data: frDBTest\ngroup: DepartmentName\nsum: TotalTime\n[[body]]\n"
        "{{#groups}}[{{key}}:{{#rows}}{{HolderNo}}{{#Note}}({{Note}}){{/Note}},{{/"
        "rows}}={{subtotal.TotalTime}}/{{subtotal.Count}}]{{/groups}}"
        "T={{total.TotalTime}} {{ReportName}}{{^Comment}}-{{/Comment}}\n",
        "t.frf");
    ReportInput in;
    in.title["ReportName"] = "R&D";
    in.dataSets << sample(4);
    const RenderedReport r = render(t, in);
    EXPECT_EQ(
        r.body.trimmed(),
        "[Alpha:H0000(n&lt;b&gt;),H0001,=0.5/2][Beta:H0002(n&lt;b&gt;),H0003,=1/2]T=1.5 R&amp;D-");
}

// A _date suffix keeps only the day part of a date-time value. A value that is already a bare day
// prints unchanged, and an empty value prints empty.
TEST(ReportTemplate, DateTimeColumnsGiveTheirDayAlone) {
    const ReportTemplate t = ReportTemplate::parse(
        "[[body]]\n{{#frDBTest}}[{{LeaveDate_date}} {{FromTime}}|{{LeaveDate}}]{{/frDBTest}}\n",
        "t.frf");
    ReportInput in;
    DataSet d{"frDBTest", {"LeaveDate", "FromTime"}, {}};
    d.rows << QStringList{"2026-11-05 08:00:00", "08:00"} << QStringList{"2026-11-06", "00:00"}
           << QStringList{"", ""};
    in.dataSets << d;
    EXPECT_EQ(render(t, in).body.trimmed().toStdString(),
              "[2026-11-05 08:00|2026-11-05 08:00:00][2026-11-06 00:00|2026-11-06][ |]");
}

// Chinese text is set in the Traditional face, Latin text in the body face.
TEST(PreparedReport, ChineseTextUsesTheTraditionalFace) {
    const ReportTemplate t =
        ReportTemplate::parse("[[header]]\n<p>{{ReportName}}</p>\n[[body]]\n<table><tr><td>王小明 "
                              "請假 Ann</td></tr></table>\n",
                              "t.frf");
    ReportInput in;
    in.title["ReportName"] = QString::fromUtf8("請假清單");
    QTemporaryDir dir;
    const QString pdf = dir.filePath("cht.pdf");
    prepare(t, in).exportPdf(pdf);
    QProcess fonts;
    fonts.start("pdffonts", {pdf});
    ASSERT_TRUE(fonts.waitForFinished(30000));
    const QString list = QString::fromUtf8(fonts.readAllStandardOutput());
    EXPECT_TRUE(list.contains("NotoSansCJKtc")) << list.toStdString();
    EXPECT_FALSE(list.contains("NotoSansCJKjp")) << list.toStdString();
    EXPECT_TRUE(list.contains("DejaVuSans")) << list.toStdString();
}

// A statistics template repeats {{#codes}} over the code columns: the shown codes
// (one without a column prints empty), then spare codes only where a row holds a
// total; the body prints once per band of codes, each band saying what follows.
TEST(ReportTemplate, CodeColumnsRepeatInBandsWithCellsSubtotalsAndTotals) {
    // Four shown codes at two per band give three bands: A and b; C and Z; then the spare S1
    // alone. S2 is dropped because no row holds a nonzero value for it. "b" matches no column (the
    // column is "B"), so it prints empty. Zero values also print empty, which is why H3 shows
    // nothing under A. The 60% width is split over the codes of a band: 30% each for two codes,
    // 60% for one.
    const ReportTemplate t = ReportTemplate::parse(
        "data: frDBTest\ngroup: DepartmentName\ncodes per band: 2\ncodes width: 60%\n[[body]]\n"
        "{{#BandContinued}}({{BandContinued}}){{/BandContinued}}"
        "<{{#codes}}{{AttendName}}@{{width}},{{/codes}}>"
        "{{#groups}}[{{key}}:{{#rows}}{{HolderNo}}={{#codes}}{{value}}|{{/codes}};{{/rows}}"
        "s={{#codes}}{{value}}|{{/codes}}]{{/groups}}t={{#codes}}{{value}}|{{/codes}}"
        "{{#BandNote}}!{{BandNote}}{{/BandNote}}\n",
        "codes.frf");
    ReportInput in;
    in.dataSets << DataSet{"frDBTest",
                           {"DepartmentName", "HolderNo", "A", "B", "C", "S1", "S2"},
                           {},
                           {{"Alpha", "H1", "1", "0", "2.5", "0", "0"},
                            {"Alpha", "H2", "3", "0", "0", "4", "0"},
                            {"Beta", "H3", "0", "0", "1", "0", "0"}}};
    in.codes.shown = {{"A", "Alpha code"}, {"b", ""}, {"C", "Cee"}, {"Z", "Zed"}};
    in.codes.spare = {{"S1", "Spare one"}, {"S2", "Spare two"}};
    // After band one, three codes remain (C, Z, S1), hence "3 more". Band two is marked "3-4/5"
    // and band three "5-5/5", counting the kept spare as the fifth code.
    in.codes.nextBandNote = "%1 more";
    in.codes.continuedNote = "%1-%2/%3";
    EXPECT_EQ(render(t, in).body.trimmed().toStdString(),
              "<Alpha code@30%,b@30%,>[Alpha:H1=1||;H2=3||;s=4||][Beta:H3=||;s=||]t=4||!3 more\n\n"
              "(3-4/5)<Cee@30%,Zed@30%,>[Alpha:H1=2.5||;H2=||;s=2.5||][Beta:H3=1||;s=1||]t=3.5||!1 "
              "more\n\n"
              "(5-5/5)<Spare one@60%,>[Alpha:H1=|;H2=4|;s=4|][Beta:H3=|;s=|]t=4|");
}

// Five hundred rows force more than five pages. Each page must show the page header, the repeated
// table head and a footer with the correct page number.
TEST(PreparedReport, LongReportRepeatsTableHeaderAndPageFootOnEveryPage) {
    const ReportTemplate t = ReportTemplate::parse(
        "data: frDBTest\n[[header]]\n<p>{{ReportCorp}}</p>\n[[body]]\n"
        "<table border=\"1\" "
        "width=\"100%\"><thead><tr><th>Number</th><th>Hours</th></tr></thead><tbody>"
        "{{#frDBTest}}<tr><td>{{HolderNo}}</td><td>{{TotalTime}}</td></tr>{{/frDBTest}}</tbody></"
        "table>\n"
        "[[footer]]\n<p>Signed ____ Page {{PageNumber}} of {{PageCount}}</p>\n",
        "long.frf");
    ReportInput in;
    in.title["ReportCorp"] = "Acme Works";
    in.dataSets << sample(500);
    const PreparedReport r = prepare(t, in);
    ASSERT_GT(r.pageCount(), 5);
    QTemporaryDir dir;
    const QString pdf = dir.filePath("long.pdf");
    r.exportPdf(pdf);
    int rowsSeen = 0;
    // Counts the holder numbers across all page texts, so a row printed twice or lost at a break
    // changes the sum.
    const QStringList pages = test::pdfPages(pdf, r.pageCount());
    for (int page = 1; page <= r.pageCount(); ++page) {
        const QString& text = pages[page - 1];
        EXPECT_TRUE(text.contains("Acme Works")) << page;
        EXPECT_TRUE(text.contains("Number")) << "table header on page " << page;
        EXPECT_TRUE(text.contains(QString("Page %1 of %2").arg(page).arg(r.pageCount()))) << page;
        rowsSeen += text.count(QRegularExpression("H\\d{4}"));
    }
    EXPECT_EQ(rowsSeen, 500); // every row printed once, none lost at page breaks

    // The saved report must load back with the same pages, the same text and all of its main data
    // rows.
    const QString saved = dir.filePath("long.grp");
    r.save(saved);
    const PreparedReport back = PreparedReport::load(saved);
    EXPECT_EQ(back.pageCount(), r.pageCount());
    EXPECT_EQ(back.plainText(), r.plainText());
    EXPECT_EQ(back.mainData().rows.size(), 500);

    r.exportCsv(dir.filePath("long.csv"));
    QFile csv(dir.filePath("long.csv"));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    // The CSV has one heading line joined by ';' plus one line per row, so 500 rows give 501
    // lines.
    const QStringList lines = QString::fromUtf8(csv.readAll()).split('\n', Qt::SkipEmptyParts);
    EXPECT_EQ(lines.size(), 501);
    EXPECT_EQ(lines[0], "DepartmentName;HolderNo;TotalTime;Note");
}

// The list is read in order from Report1 and ends at the first entry that fails: here Report3,
// whose name "No" has only two characters, so Report4 is never reached.
TEST(ReportList, ThreeCharacterRuleAndGapsEndTheList) {
    QTemporaryDir dir;
    QFile f(dir.filePath("m.txt"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[frmReportList]\nReport1=Day,AttendDay.frf\nReport2=Month Report,AttendMonth.frf\n"
            "Report3=No,Shift.frf\nReport4=Holders,Holder.frf\n");
    f.close();
    ProfileFile m(dir.filePath("m.txt"));
    const auto list = reportList(m);
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0], (QPair<QString, QString>{"Day", "AttendDay.frf"}));
    EXPECT_EQ(list[1].second, "AttendMonth.frf");

    // The second file has no Report3 entry, and that gap alone ends the list after two entries.
    QFile g(dir.filePath("m.txt"));
    ASSERT_TRUE(g.open(QIODevice::WriteOnly | QIODevice::Truncate));
    g.write("[frmReportList]\nReport1=Day,AttendDay.frf\nReport2=Month,AttendMonth.frf\nReport4="
            "Holders,Holder.frf\n");
    g.close();
    EXPECT_EQ(reportList(ProfileFile(dir.filePath("m.txt"))).size(), 2);
}

// Triple braces print the Note unescaped, so its 3000 nested table openings reach the table bound
// only when the body is rendered, not when the template is parsed.
TEST(ReportTemplate, ValuesPrintedUnescapedCannotNestTablesBeyondTheBound) {
    const ReportTemplate t = ReportTemplate::parse(
        "data: frDBTest\n[[body]]\n{{#frDBTest}}{{{Note}}}{{/frDBTest}}\n", "raw.frf");
    ReportInput in;
    in.dataSets << DataSet{"frDBTest", {"Note"}, {}, {{QString("<table><tr><td>").repeated(3000)}}};
    try {
        prepare(t, in).renderNow(); // rendered when first shown, printed or saved
        FAIL() << "deep tables from a value";
    } catch (const Error& e) {
        EXPECT_TRUE(e.text().contains("raw.frf")) << e.text().toStdString();
    }
}

// Builds an Image folder with a picture and a subfolder picture, plus a picture outside the
// folder. It also adds two links inside the folder: one to the outside picture and one to a
// device.
TEST(PreparedReport, PicturesAreReadFromTheImageFolderOnly) {
    QTemporaryDir dir;
    QDir(dir.path()).mkpath("Image/sub");
    QImage img(4, 4, QImage::Format_RGB32);
    img.fill(Qt::red);
    ASSERT_TRUE(img.save(dir.filePath("Image/Logo.png")));
    ASSERT_TRUE(img.save(dir.filePath("Image/sub/Small.png")));
    ASSERT_TRUE(img.save(dir.filePath("Secret.png")));
    QFile::link(dir.filePath("Secret.png"), dir.filePath("Image/Link.png"));
    QFile::link("/dev/zero", dir.filePath("Image/Zero.png"));
    const QString images = dir.filePath("Image");
    const std::pair<QString, bool> cases[] = {
        {"Logo.png", true},
        {"sub/Small.png", true},
        {"file://" + dir.filePath("Image/Logo.png"), true},
        {"../Secret.png", false},
        {"file://" + dir.filePath("Secret.png"), false},
        {"Link.png", false}, // a link out of the folder
        {"Zero.png", false}, // a device behind a link
        {"file:///dev/zero", false},
        {"/etc/passwd", false},
        {"http://example.com/a.png", false},
        {"Missing.png", false},
    };
    // reportImageFile returns a non-empty path only for an existing file that resolves inside the
    // folder. Relative names, including a subfolder, and file URLs into the folder pass. Escapes
    // with "..", absolute paths, links leading out, devices, other URL schemes and missing files
    // give an empty result.
    for (const auto& [src, allowed] : cases)
        EXPECT_EQ(!reportImageFile(images, QUrl(src)).isEmpty(), allowed) << src.toStdString();
    // With no image folder, even a name that exists in the real folder is refused.
    EXPECT_TRUE(reportImageFile(QString(), QUrl("Logo.png")).isEmpty());

    // A report naming a picture elsewhere is refused, and says which; however the name is written.
    ReportInput in;
    in.imageDir = images;
    // The same outside targets written in several ways: upper case, single quotes, character
    // entities, paths that climb through Image, a table background and a CSS url(). Each must be
    // caught when the report is prepared.
    const QString outside[] = {
        "<img src=\"file:///dev/zero\">",
        "<img src=\"" + dir.filePath("Secret.png") + "\">",
        "<img src=\"Image/../../Secret.png\">",
        "<IMG SRC='../Secret.png'>",
        "<img src=&#46;&#46;/Secret.png>",
        "<img src=\"&#x2F;etc&#x2F;passwd\">",
        "<img src=\"Link.png\">",
        "<table background=\"../Secret.png\"><tr><td>x</td></tr></table>",
        "<p style=\"background-image: url('../Secret.png')\">x</p>",
    };
    for (const QString& html : outside) {
        const ReportTemplate t =
            ReportTemplate::parse("[[body]]\n<p>" + html + "</p>\n", "img.frf");
        try {
            (void)prepare(t, in).pageCount();
            ADD_FAILURE() << html.toStdString();
        } catch (const Error& e) {
            EXPECT_TRUE(e.text().contains("not a file of the Image folder"))
                << e.text().toStdString();
        }
    }
    // Names inside the folder are accepted, a missing one is not treated as an error, and
    // path-like text outside any tag is left alone.
    const ReportTemplate ok =
        ReportTemplate::parse("[[body]]\n<p><img src=\"Logo.png\"><img src=\"sub/Small.png\"><img "
                              "src=\"Missing.png\"> a text: "
                              "src=/etc/passwd url(/etc/passwd)</p>\n",
                              "img.frf");
    EXPECT_EQ(prepare(ok, in).pageCount(), 1);
}

// Tall.png sits in the working directory, not in the Image folder. Three 900-pixel-tall copies
// would need more than one page, so a count of 1 shows that none was loaded.
TEST(PreparedReport, APictureTheFolderLacksIsNotReadFromTheWorkingDirectory) {
    // The text layout, given no picture by the report, would read the name as a
    // path of its own: here one beside the program's working directory.
    QTemporaryDir dir;
    QDir(dir.path()).mkpath("Image");
    QImage tall(40, 900, QImage::Format_RGB32);
    tall.fill(Qt::black);
    ASSERT_TRUE(tall.save(dir.filePath("Tall.png")));
    const QString before = QDir::currentPath();
    QDir::setCurrent(dir.path());
    ReportInput in;
    in.imageDir = dir.filePath("Image");
    const ReportTemplate t =
        ReportTemplate::parse("[[body]]\n<p><img src=\"Tall.png\"></p><p><img "
                              "src=\"Tall.png\"></p><p><img src=\"Tall.png\"></p>\n",
                              "img.frf");
    const int pages = prepare(t, in).pageCount();
    // The working directory is restored before the check, so a failed expectation cannot leave
    // later tests running from the temporary folder.
    QDir::setCurrent(before);
    EXPECT_EQ(pages, 1);
}
