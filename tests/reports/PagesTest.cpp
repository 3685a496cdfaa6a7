#include "reports/BodyPages.h"
#include "reports/PreparedReport.h"
#include "reports/ReportTemplate.h"
#include "support/Pdf.h"

#include <gtest/gtest.h>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

using namespace gravo;
using namespace gravo::reports;

TEST(BodyPages, TablesAreCutIntoRowsAndWhatCannotBeCutStaysWhole) {
    struct Case {
        const char* html;
        QStringList pieces; // the text of each piece
        int tables;
    };
    const Case cases[] = {
        // a paragraph, then rows under a header; tbody and blank text vanish
        {"<p>Month</p>\n<table border=\"1\"><thead><tr><th>No</th></tr></thead>\n<tbody>\n"
         "<tr><td>1</td></tr>\n<tr><td>2</td></tr>\n</tbody></table>\n",
         {"<p>Month</p>\n", "<tr><td>1</td></tr>", "<tr><td>2</td></tr>"},
         1},
        // a table nested in a cell, a '>' inside a quoted value, a commented-out table
        {"<table><tr><td><table><tr><td>in</td></tr></table></td></tr><!-- <table> -->"
         "<tr title=\"a>b\"><td>x</td></tr></table>",
         {"<tr><td><table><tr><td>in</td></tr></table></td></tr>",
          "<tr title=\"a>b\"><td>x</td></tr>"},
         1},
        // rows whose end tag is left out end where the next row starts
        {"<table><tr><td>a<tr><td>b</table>", {"<tr><td>a", "<tr><td>b"}, 1},
        // a footer, loose text or no rows at all: the table stays one piece
        {"<table><tbody><tr><td>a</td></tr></tbody><tfoot><tr><td>f</td></tr></tfoot></table>",
         {"<table><tbody><tr><td>a</td></tr></tbody><tfoot><tr><td>f</td></tr></tfoot></table>"},
         0},
        {"<table>loose<tr><td>a</td></tr></table>", {"<table>loose<tr><td>a</td></tr></table>"}, 0},
        {"<table><thead><tr><th>h</th></tr></thead></table>",
         {"<table><thead><tr><th>h</th></tr></thead></table>"},
         0},
        // a table never closed is the rest of the body
        {"<p>a</p><table><tr><td>b</td></tr>", {"<p>a</p>", "<table><tr><td>b</td></tr>"}, 0},
    };
    for (const Case& c : cases) {
        const QString html = QString::fromUtf8(c.html);
        const BodyPieces b = splitBody(html);
        QStringList got;
        for (const BodyPiece& p : b.pieces)
            got << html.mid(p.from, p.to - p.from);
        EXPECT_EQ(got, c.pieces) << c.html;
        EXPECT_EQ(b.tables.size(), c.tables) << c.html;
    }
    const QString html = QString::fromUtf8(cases[0].html);
    const BodyPieces b = splitBody(html);
    EXPECT_EQ(piecesHtml(html, b, 1, 2),
              "<table border=\"1\"><thead><tr><th>No</th></tr></thead><tbody><tr><td>1</td></tr>"
              "<tr><td>2</td></tr></tbody></table>");
}

// Several thousand rows of mixed heights (some two lines, group rows between),
// a paragraph before the table and a cell too tall for any page: every row is
// printed once, whole, under the table header, with the page foot on each page.
TEST(BodyPages, ThousandsOfRowsArePrintedOnceAndWhole) {
    const ReportTemplate t = ReportTemplate::parse(
        "data: frDBRows\ngroup: Dept\n[[header]]\n<p>Acme Works</p>\n[[body]]\n<p>Opening "
        "words</p>\n"
        "<table border=\"1\" width=\"100%\" "
        "cellpadding=\"2\"><thead><tr><th>Number</th><th>Name</th></tr></thead><tbody>"
        "{{#groups}}<tr><td colspan=\"2\"><b>Dept {{key}}</b></td></tr>"
        "{{#rows}}<tr><td>R{{No}}</td><td>{{Name}}{{#Tall}}<br>Second-{{No}}{{/Tall}}</td></tr>{{/"
        "rows}}{{/groups}}"
        "</tbody></table>\n<p>{{{Essay}}}</p>\n"
        "[[footer]]\n<p>Page {{PageNumber}} of {{PageCount}}</p>\n",
        "rows.frf");
    DataSet d{"frDBRows", {"Dept", "No", "Name", "Tall"}, {}, {}};
    const int rows = 3000;
    for (int i = 0; i < rows; ++i)
        d.rows << QStringList{QString::number(i / 700), QString("%1").arg(i, 5, 10, QChar('0')),
                              QString("Name %1").arg(i), i % 7 == 0 ? "y" : ""};
    ReportInput in;
    in.dataSets << d;
    in.title["Essay"] = QString("Line of the closing essay.<br>").repeated(150);
    const PreparedReport r = prepare(t, in);
    const int count = r.pageCount();
    ASSERT_GT(count, 50);

    QTemporaryDir dir;
    const QString pdf = dir.filePath("rows.pdf");
    r.exportPdf(pdf);
    const QStringList pages = test::pdfPages(pdf, count);
    static const QRegularExpression rowRe("R(\\d{5})"), secondRe("Second-(\\d{5})");
    QSet<QString> seen;
    int printed = 0, essayLines = 0;
    for (int pg = 0; pg < count; ++pg) {
        const QString& text = pages[pg];
        EXPECT_TRUE(text.contains("Acme Works")) << pg + 1;
        EXPECT_TRUE(text.contains(QString("Page %1 of %2").arg(pg + 1).arg(count))) << pg + 1;
        QSet<QString> here;
        for (auto m = rowRe.globalMatch(text); m.hasNext();) {
            const QString no = m.next().captured(1);
            here << no;
            seen << no;
            ++printed;
        }
        if (!here.isEmpty()) {
            EXPECT_TRUE(text.contains("Number")) << "table header on page " << pg + 1;
        }
        // the second line of a tall row is on the page of its first
        for (auto m = secondRe.globalMatch(text); m.hasNext();) {
            const QString no = m.next().captured(1);
            EXPECT_TRUE(here.contains(no))
                << "row " << no.toStdString() << " split at page " << pg + 1;
        }
        essayLines += int(text.count("Line of the closing essay."));
    }
    EXPECT_EQ(printed, rows);
    EXPECT_EQ(seen.size(), rows);
    EXPECT_TRUE(pages.first().contains("Opening words"));
    // The piece taller than a page runs over pages with nothing lost (a line on the
    // edge between two pages is drawn clipped on both, so the PDF may hold it twice).
    EXPECT_GE(essayLines, 150);
    EXPECT_LE(essayLines,
              150 + 2 * (count - pages.indexOf(QRegularExpression("(?s).*Line of the closing.*"))));
}
