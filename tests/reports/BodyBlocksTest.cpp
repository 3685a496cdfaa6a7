#include "reports/BodyBlocks.h"
#include "reports/ReportTemplate.h"
#include "reports/TablePages.h"
#include "support/Paths.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QRegularExpression>
#include <QTextDocument>

using namespace gravo;
using namespace gravo::reports;

namespace {

// Made-up rows for each tag of a template's body: groups of 1 to 300 rows, so
// that some groups take several blocks and some one row.
ReportInput madeUpInput(const ReportTemplate& t, int rows) {
    static const QRegularExpression tag("\\{\\{\\{?([A-Za-z][A-Za-z0-9_]*)\\}");
    DataSet d{t.mainDataSet, {}, {}, {}};
    for (auto m = tag.globalMatch(t.body); m.hasNext();)
        if (const QString c = m.next().captured(1); !d.columns.contains(c)) d.columns << c;
    if (!t.groupBy.isEmpty() && !d.columns.contains(t.groupBy)) d.columns << t.groupBy;
    int group = 0, left = 1;
    for (int r = 0; r < rows; ++r) {
        if (--left == 0) left = (++group * 97) % 300 + 1;
        QStringList row;
        for (const QString& c : d.columns)
            row << (c == t.groupBy ? QString("Group %1").arg(group)
                    : r % 7 == 3   ? QString() // an empty value hides its section
                                   : QString("%1 <%2> & %3").arg(c).arg(r).arg(r % 5));
        d.rows << row;
    }
    // Codes enough for two bands where the template bands them.
    for (int i = 0; i < 20; ++i) {
        const QString no = QString("C%1").arg(i);
        d.columns << no;
        for (QStringList& row : d.rows)
            row << QString::number((row.size() + i) % 3);
    }
    ReportInput in;
    in.dataSets << d;
    in.title["ReportName"] = t.path;
    in.title["Day29Title"] = "y";
    for (int i = 0; i < 20; ++i)
        in.codes.shown << CodeColumn{QString("C%1").arg(i), QString("Code %1").arg(i)};
    in.codes.nextBandNote = "%1 more codes follow";
    in.codes.continuedNote = "Codes %1 to %2 of %3";
    return in;
}

std::unique_ptr<QTextDocument> plainDocument(const QString& html) {
    auto doc = std::make_unique<QTextDocument>();
    doc->setHtml(html);
    return doc;
}

// A body cut into blocks at the given places.
class CutBody : public BodyBlocks {
public:
    CutBody(const QString& html, const QList<qsizetype>& cuts) {
        qsizetype at = 0;
        for (qsizetype cut : cuts) {
            blocks_ << html.mid(at, cut - at);
            at = cut;
        }
        blocks_ << html.mid(at);
    }
    int count() const override { return int(blocks_.size()); }

protected:
    QString make(int i) const override { return blocks_[i]; }

private:
    QStringList blocks_;
};

} // namespace

// Rendered a block at a time, each shipped template prints the very text it prints
// when rendered whole, empty values, groups of every size and bands of codes
// included; and none is left to the whole rendering.
TEST(BodyBlocks, ShippedTemplatesPrintTheSameTextInBlocksAsWhole) {
    const QDir dir(test::sourceResources() + "/Report");
    const QStringList files = dir.entryList({"*.frf"}, QDir::Files);
    ASSERT_GE(files.size(), 15);
    for (const QString& file : files) {
        const ReportTemplate t = ReportTemplate::load(dir.filePath(file));
        const ReportInput in = madeUpInput(t, 1500);
        const RenderedReport whole = render(t, in);
        const RenderedReport blocks = renderInBlocks(t, in);
        ASSERT_TRUE(blocks.blocks) << file.toStdString();
        EXPECT_GT(blocks.blocks->count(), 6) << file.toStdString();
        EXPECT_TRUE(blocks.body.isEmpty());
        EXPECT_EQ(blocks.blocks->whole().toStdString(), whole.body.toStdString())
            << file.toStdString();
        EXPECT_EQ(blocks.header, whole.header);
        EXPECT_EQ(blocks.footer, whole.footer);
    }
}

// Rows that do not each stand on lines of their own in their section, or are
// used beside it, are rendered whole, as they always were.
TEST(BodyBlocks, RowsUsedOtherwiseAreRenderedWhole) {
    const char* bodies[] = {
        "<table>{{#frDBRows}}<tr><td>{{No}}</td></tr>{{/frDBRows}}</table>\n", // one line
        "<table>\n{{#frDBRows}}<tr><td>{{No}}</td></tr>{{/frDBRows}}\n</table>\n",
        "{{#Title}}\n{{#frDBRows}}<p>{{No}}</p>\n{{/frDBRows}}\n{{/Title}}\n", // in a section
        "{{#frDBRows}}<p>{{No}}</p>\n{{/frDBRows}}\n<p>{{frDBRows.0.No}}</p>\n",
        "{{#frDBRows}}<p>{{No}}</p>\n{{/frDBRows}}\n{{^frDBRows}}none{{/frDBRows}}\n",
    };
    ReportInput in;
    in.title["Title"] = "y";
    in.dataSets << DataSet{"frDBRows", {"No"}, {}, {{"1"}, {"2"}, {"3"}}};
    for (const char* body : bodies) {
        const ReportTemplate t =
            ReportTemplate::parse(QString("data: frDBRows\n[[body]]\n") + body, "rows.frf");
        const RenderedReport r = renderInBlocks(t, in);
        EXPECT_FALSE(r.blocks) << body;
        EXPECT_EQ(r.body, render(t, in).body) << body;
    }
    const ReportTemplate lines = ReportTemplate::parse(
        "data: frDBRows\n[[body]]\n<table>\n{{#frDBRows}}<tr>\n<td>{{No}}</td>\n</tr>\n"
        "{{/frDBRows}}\n</table>\n",
        "rows.frf");
    const RenderedReport r = renderInBlocks(lines, in);
    ASSERT_TRUE(r.blocks);
    EXPECT_EQ(r.blocks->whole(), render(lines, in).body);
}

// A table read in blocks is cut and measured as when it is read whole; a row cut
// in two by blocks leaves the body to be read whole.
TEST(BodyBlocks, ATableReadInBlocksIsCutAsWhenReadWhole) {
    QString html = "<p>Before</p>\n<table width=\"100%\" border=\"1\" cellspacing=\"0\" "
                   "cellpadding=\"2\"><thead><tr><th>No</th><th>Name</th></tr></thead><tbody>\n";
    QList<qsizetype> betweenRows, inRows;
    for (int i = 0; i < 400; ++i) {
        betweenRows << html.size();
        html += QString("<tr><td>%1</td><td>%2</td></tr>\n")
                    .arg(i)
                    .arg(QString("name ").repeated(1 + i % 9));
        inRows << html.size() - 12;
    }
    html += "</tbody></table>\n<p>After</p>\n";
    const QSizeF page(700, 900);
    const auto whole = TablePages::make(html, page, plainDocument);
    ASSERT_TRUE(whole);
    whole->layOut(1000);
    QList<qsizetype> every10;
    for (int i = 0; i < betweenRows.size(); i += 10)
        every10 << betweenRows[i];
    const auto cut =
        TablePages::make(std::make_shared<CutBody>(html, every10), page, plainDocument);
    ASSERT_TRUE(cut);
    cut->layOut(1000);
    EXPECT_EQ(cut->count(), whole->count());
    EXPECT_EQ(cut->columnEdges(0), whole->columnEdges(0));
    EXPECT_FALSE(TablePages::make(std::make_shared<CutBody>(html, QList<qsizetype>{inRows[5]}),
                                  page, plainDocument));
}

// Text between two tables that the blocks cut (a band's closing note, the next
// band's opening lines) is carried on: the body is still drawn row by row, as
// when it is read whole.
TEST(BodyBlocks, TextBetweenTablesCutByBlocksIsCarriedOn) {
    const QString open = "<table width=\"100%\" border=\"1\" cellspacing=\"0\" cellpadding=\"2\">"
                         "<thead><tr><th>No</th><th>Name</th></tr></thead><tbody>\n";
    QString html;
    QList<qsizetype> cuts;
    for (int band = 0; band < 3; ++band) {
        html += QString("<p>Continued: band %1</p>\n").arg(band) + open;
        for (int i = 0; i < 120; ++i)
            html += QString("<tr><td>%1</td><td>Holder %1</td></tr>\n").arg(band * 1000 + i);
        html += "</tbody></table>\n<p><i>Some codes are printed in the next band.</i></p>\n";
        cuts << html.size(); // between the note and the next band's first line
    }
    cuts.removeLast();
    const QSizeF page(700, 900);
    const auto whole = TablePages::make(html, page, plainDocument);
    ASSERT_TRUE(whole);
    whole->layOut(1000);
    const auto cut = TablePages::make(std::make_shared<CutBody>(html, cuts), page, plainDocument);
    ASSERT_TRUE(cut);
    cut->layOut(1000);
    EXPECT_EQ(cut->count(), whole->count());
    EXPECT_EQ(cut->columnEdges(0), whole->columnEdges(0));
}
