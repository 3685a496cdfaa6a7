#include "reports/TablePages.h"
#include "reports/PreparedReport.h"
#include "reports/ReportTemplate.h"
#include "reports/TableRows.h"
#include "support/Paths.h"
#include "support/Pdf.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTextDocument>

using namespace gravo;
using namespace gravo::reports;

TEST(TableRows, CellsOfTextAreReadAndAnythingElseIsLeftToTheTextLayout) {
    PaintRow r;
    ASSERT_TRUE(readRow(u"<tr><td colspan=\"3\" bgcolor=\"#eef2f7\"><b>O&#39;Hara &amp; "
                        u"Co</b></td>\n<td align=right>  a \n b<br>c&nbsp;</td></tr>",
                        r));
    ASSERT_EQ(r.size(), 2);
    EXPECT_EQ(r[0].lines, QStringList{"O'Hara & Co"});
    EXPECT_EQ(r[0].span, 3);
    EXPECT_TRUE(r[0].font.bold);
    EXPECT_EQ(r[0].background, QColor("#eef2f7"));
    EXPECT_EQ(r[1].lines, (QStringList{"a b", QString("c") + QChar(0xa0)}));
    EXPECT_EQ(r[1].align, Qt::AlignRight);

    ASSERT_TRUE(readRow(u"<thead><tr><th width=\"7%\"><span style=\"font-size:7.5pt;\">Late"
                        u"</span></th><th></th></tr></thead>",
                        r));
    EXPECT_EQ(r[0].font.pixels, 10);
    EXPECT_EQ(r[0].width, "7%");
    EXPECT_TRUE(r[1].lines.isEmpty());

    // A row ended by the next (no end tag) reads as one.
    EXPECT_TRUE(readRow(u"<tr><td>a<td>b", r));
    EXPECT_EQ(r.size(), 2);

    for (const char16_t* refused : {
             u"<tr><td><img src=\"a.png\"></td></tr>",                // a picture
             u"<tr><td><a href=\"x\">x</a></td></tr>",                // a link
             u"<tr><td>a <b>b</b></td></tr>",                         // two fonts in one cell
             u"<tr><td><span style=\"color:red\">a</span></td></tr>", // a style not drawn
             u"<tr><td>a</td></tr><tr><td>b</td></tr>",               // two rows
             u"<tr>loose<td>a</td></tr>",                             // text beside the cells
             u"<tr><td><table><tr><td>in</td></tr></table></td></tr>",
             u"<thead><tr><th>a</th></tr>", // a header never closed
         })
        EXPECT_FALSE(readRow(refused, r)) << QString::fromUtf16(refused).toStdString();

    PaintFrame f;
    EXPECT_TRUE(readTableTag(u"<table width=\"100%\" border=\"1\" cellspacing=\"0\" "
                             u"cellpadding=\"2\">",
                             f));
    EXPECT_TRUE(f.border && f.fullWidth);
    EXPECT_EQ(f.padding, 2);
    // Spacing between cells is left to the text layout.
    EXPECT_FALSE(readTableTag(u"<table border=\"1\">", f));
    EXPECT_FALSE(readTableTag(u"<table cellspacing=\"0\" style=\"color:red\">", f));
}

namespace {

struct Word {
    int page;
    double left, centre;
    QString text;
};

struct Printed {
    QStringList pages; // pdftotext -layout of each page
    QList<Word> words; // every word with its place
};

Printed printToPdf(const QString& templateName, const DataSet& d, const ReportInput& base) {
    ReportInput in = base;
    in.title["ReportCorp"] = "Acme Works";
    in.title["ReportName"] = templateName;
    for (int i = 1; i <= 9; ++i)
        in.title[QString("ReportField%1").arg(i)] = QString("Field %1").arg(i);
    in.dataSets << d;
    const PreparedReport r = prepare(
        ReportTemplate::load(test::sourceResources() + "/Report/" + templateName + ".frf"), in);
    QTemporaryDir dir;
    const QString pdf = dir.filePath("out.pdf");
    r.exportPdf(pdf);
    Printed out;
    out.pages = test::pdfPages(pdf);
    EXPECT_EQ(out.pages.size(), r.pageCount());
    QProcess bbox;
    bbox.start("pdftotext", {"-bbox", pdf, "-"});
    bbox.waitForFinished(120000);
    static const QRegularExpression word(
        "<page |<word xMin=\"([0-9.]+)\" yMin=\"[0-9.]+\" xMax=\"([0-9.]+)\"[^>]*>([^<]*)</word>");
    int page = -1;
    const QString xml = QString::fromUtf8(bbox.readAllStandardOutput());
    for (auto it = word.globalMatch(xml); it.hasNext();) {
        const auto m = it.next();
        if (m.captured(0).startsWith("<page")) {
            ++page;
            continue;
        }
        const double left = m.captured(1).toDouble(), right = m.captured(2).toDouble();
        out.words << Word{page, left, (left + right) / 2, m.captured(3)};
    }
    return out;
}

// The places where words matching `re` stand, by their left edge or their centre
// (centred text of several widths); places less than a point apart are one.
int placesOf(const Printed& p, const QRegularExpression& re, bool centre) {
    QList<double> at;
    for (const Word& w : p.words)
        if (re.match(w.text).hasMatch()) at << (centre ? w.centre : w.left);
    std::sort(at.begin(), at.end());
    int places = 0;
    for (qsizetype i = 0; i < at.size(); ++i)
        if (i == 0 || at[i] - at[i - 1] > 1) ++places;
    return places;
}

// Checks that each row (matched by `row`, numbered by its first capture) is printed
// once and whole, that each page holds the table header (the same on each) and the
// page foot.
void expectEveryRowOnceAndWhole(const Printed& p, const QRegularExpression& row, int rows) {
    QList<int> seen(rows, 0);
    QSet<QString> headers;
    for (int pg = 0; pg < p.pages.size(); ++pg) {
        const QString& page = p.pages[pg];
        QString header;
        for (qsizetype i = 0; i + 1 < p.words.size(); ++i) // the captions "Field 1", "Field 2"
            if (p.words[i].page == pg && p.words[i].text == "Field" &&
                (p.words[i + 1].text == "1" || p.words[i + 1].text == "2"))
                header += QString::number(p.words[i].left) + ' ';
        EXPECT_FALSE(header.isEmpty()) << "no table header on page " << pg + 1;
        headers << header;
        EXPECT_TRUE(page.contains(QString("%1 / %2").arg(pg + 1).arg(p.pages.size())))
            << "page " << pg + 1;
        for (const QString& line : page.split('\n')) {
            const QRegularExpressionMatch m = row.match(line);
            if (!m.hasMatch()) continue;
            const int n = m.captured(1).toInt();
            ASSERT_LT(n, rows);
            ++seen[n];
        }
    }
    for (int n = 0; n < rows; ++n)
        ASSERT_EQ(seen[n], 1) << "row " << n;
    EXPECT_EQ(headers.size(), 1) << "the header's columns move between pages";
}

} // namespace

// The shipped punch list with 20,000 punches of 2,500 holders in 50 departments:
// each punch on one line with all its values, under the header on every page.
TEST(TablePages, TwentyThousandPunchesArePrintedOnceAndWhole) {
    const int rows = 20000;
    DataSet d{"frDBInOutView",
              {"DepartmentName", "HolderNo", "HolderName", "RecDateTime", "StationName"},
              {},
              {}};
    for (int i = 0; i < rows; ++i)
        d.rows << QStringList{QString("Dept %1").arg(i / 400, 2, 10, QChar('0')),
                              QString("P%1").arg(i, 5, 10, QChar('0')),
                              QString("Holder %1 %2").arg(i / 8).arg(i % 3 ? "Lee" : "Ng"),
                              QString("2026-03-%1 %2:%3:00")
                                  .arg(1 + i % 28, 2, 10, QChar('0'))
                                  .arg(7 + i % 10, 2, 10, QChar('0'))
                                  .arg(i % 60, 2, 10, QChar('0')),
                              QString("Gate %1").arg(i % 4 + 1)};
    const Printed p = printToPdf("InOutView", d, ReportInput());
    EXPECT_GT(p.pages.size(), 300);
    static const QRegularExpression row("^\\s*P(\\d{5})\\s+Holder \\d+ (Lee|Ng)\\s+2026-03-\\d\\d "
                                        "\\d\\d:\\d\\d:00\\s+Gate [1-4]\\s*$");
    expectEveryRowOnceAndWhole(p, row, rows);
    // Columns stand still: every punch's date and number start at one place.
    EXPECT_EQ(placesOf(p, QRegularExpression("^2026-03-"), false), 1);
    EXPECT_EQ(placesOf(p, QRegularExpression("^P\\d{5}$"), false), 1);
}

// The shipped month report of 2,000 holders over 31 days: each holder's 31 codes
// on his line, in day order.
TEST(TablePages, MonthOfTwoThousandHoldersIsPrintedOnceAndWhole) {
    const int rows = 2000;
    const QStringList codes{"V", "X", "LA", "EA", "BA"};
    DataSet d{"frDBAttendMonth", {"DepartmentName", "HolderNo", "HolderName"}, {}, {}};
    for (int day = 1; day <= 31; ++day)
        d.columns << QString("Day%1").arg(day);
    for (int i = 0; i < rows; ++i) {
        QStringList r{QString("Department %1").arg(i / 150),
                      QString("M%1").arg(i, 4, 10, QChar('0')), QString("Holder %1").arg(i)};
        for (int day = 1; day <= 31; ++day)
            r << codes[(i + day) % codes.size()];
        d.rows << r;
    }
    ReportInput in;
    for (const char* t : {"Day29Title", "Day30Title", "Day31Title"})
        in.title[t] = "y";
    const Printed p = printToPdf("AttendMonth", d, in);
    EXPECT_GT(p.pages.size(), 40);
    // Whole: the holder's line reads his 31 codes in day order.
    static const QRegularExpression row("^\\s*M(\\d{4})\\s+Holder \\d+((\\s+[A-Z]{1,2}){31})\\s*$");
    QString wrong;
    for (const QString& page : p.pages)
        for (const QString& line : page.split('\n'))
            if (const auto m = row.match(line); m.hasMatch()) {
                const int i = m.captured(1).toInt();
                QStringList want;
                for (int day = 1; day <= 31; ++day)
                    want << codes[(i + day) % codes.size()];
                if (m.captured(2).simplified() != want.join(' ')) wrong += line + '\n';
            }
    EXPECT_TRUE(wrong.isEmpty()) << wrong.toStdString();
    expectEveryRowOnceAndWhole(p, row, rows);
    // Columns stand still: the codes stand centred in 31 places on every page.
    EXPECT_EQ(placesOf(p, QRegularExpression("^(V|X|LA|EA|BA)$"), true), 31);
}

// Every shipped template's tables are drawn by the painter, none by the slower
// text layout: printed with made-up rows for each tag of the body.
TEST(TablePages, ShippedTemplatesAreDrawnRowByRow) {
    const QDir dir(test::sourceResources() + "/Report");
    const QStringList files = dir.entryList({"*.frf"}, QDir::Files);
    ASSERT_GE(files.size(), 15);
    static const QRegularExpression tag("\\{\\{\\{?([A-Za-z][A-Za-z0-9_]*)\\}");
    for (const QString& file : files) {
        const ReportTemplate t = ReportTemplate::load(dir.filePath(file));
        DataSet d{t.mainDataSet, {}, {}, {}};
        for (auto m = tag.globalMatch(t.body); m.hasNext();)
            if (const QString c = m.next().captured(1); !d.columns.contains(c)) d.columns << c;
        if (!t.groupBy.isEmpty() && !d.columns.contains(t.groupBy)) d.columns << t.groupBy;
        for (int r = 0; r < 30; ++r) {
            QStringList row;
            for (const QString& c : d.columns)
                row << QString("%1 %2").arg(c).arg(r / 10);
            d.rows << row;
        }
        ReportInput in;
        in.dataSets << d;
        in.title["ReportName"] = file;
        in.codes.shown = {{"LA", "Late"}, {"X", "Absent"}};
        const RenderedReport parts = render(t, in);
        const auto pages = TablePages::make(parts.body, QSizeF(700, 900), [](const QString& h) {
            auto doc = std::make_unique<QTextDocument>();
            doc->setHtml(h);
            return doc;
        });
        EXPECT_TRUE(pages) << file.toStdString();
    }
}

// A row taller than a page runs over as many pages as it needs, none of its lines
// lost, and the rows after it follow.
TEST(TablePages, ARowTallerThanAPageRunsOverPages) {
    const ReportTemplate t = ReportTemplate::parse(
        "data: frDBRows\n[[header]]\n<p>Top</p>\n[[body]]\n<table width=\"100%\" border=\"1\" "
        "cellspacing=\"0\" cellpadding=\"2\"><thead><tr><th>No</th><th>Text</th></tr></thead>"
        "<tbody>{{#frDBRows}}<tr><td>R{{No}}</td><td>{{{Text}}}</td></tr>{{/frDBRows}}</tbody>"
        "</table>\n[[footer]]\n<p>Foot</p>\n",
        "tall.frf");
    QString tall;
    for (int i = 0; i < 150; ++i)
        tall += QString("Line-%1<br>").arg(i, 3, 10, QChar('0'));
    DataSet d{"frDBRows", {"No", "Text"}, {}, {{"1", "short"}, {"2", tall}, {"3", "after"}}};
    ReportInput in;
    in.dataSets << d;
    const RenderedReport parts = render(t, in);
    ASSERT_TRUE(TablePages::make(parts.body, QSizeF(700, 900), [](const QString& h) {
        auto doc = std::make_unique<QTextDocument>();
        doc->setHtml(h);
        return doc;
    }));
    const PreparedReport r = prepare(t, in);
    QTemporaryDir dir;
    r.exportPdf(dir.filePath("tall.pdf"));
    const QString text = test::pdfPages(dir.filePath("tall.pdf")).join('\n');
    ASSERT_GE(r.pageCount(), 3);
    static const QRegularExpression line("Line-(\\d{3})");
    QSet<QString> lines;
    for (auto m = line.globalMatch(text); m.hasNext();)
        lines << m.next().captured(1);
    EXPECT_EQ(lines.size(), 150);
    EXPECT_TRUE(text.contains("R1") && text.contains("R3") && text.contains("after"));
}
