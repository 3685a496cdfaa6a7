#include "reports/BodyBlocks.h"
#include "reports/PreparedReport.h"
#include "reports/ReportTemplate.h"
#include "reports/RowStore.h"
#include "support/Paths.h"
#include "syslib/Error.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace gravo;
using namespace gravo::reports;

namespace {

// Rows given out one by one from a list, as a statement gives them; `shortBy`
// rows fewer from the second pass on, as when rows were deleted meanwhile.
class ListRows : public RowSource {
public:
    explicit ListRows(QList<QStringList> rows, int shortBy = 0)
        : rows_(std::move(rows)), shortBy_(shortBy) {}
    bool next(QStringList& row) override {
        const qsizetype end = rows_.size() - (passes() > 1 ? shortBy_ : 0);
        if (at_ >= end) return false;
        row = rows_[at_++];
        ++read_;
        return true;
    }
    qsizetype read_ = 0; // rows given out in all

protected:
    void restart() override { at_ = 0; }

private:
    QList<QStringList> rows_;
    int shortBy_;
    qsizetype at_ = 0;
};

// Rows for the body's tags; `groupOf` names each row's group.
DataSet rowsFor(const ReportTemplate& t, int rows, const std::function<int(int)>& groupOf) {
    static const QRegularExpression tag("\\{\\{\\{?([A-Za-z][A-Za-z0-9_]*)\\}");
    DataSet d{t.mainDataSet, {}, {}, {}, nullptr};
    for (auto m = tag.globalMatch(t.body); m.hasNext();)
        if (const QString c = m.next().captured(1); !d.columns.contains(c)) d.columns << c;
    if (!t.groupBy.isEmpty() && !d.columns.contains(t.groupBy)) d.columns << t.groupBy;
    for (const QString& code : {"LA", "BX", "SP"})
        if (!d.columns.contains(code)) d.columns << code;
    for (int r = 0; r < rows; ++r) {
        QStringList row;
        for (const QString& c : d.columns)
            row << (c == t.groupBy  ? QString("Group %1").arg(groupOf(r))
                    : c.size() == 2 ? QString::number((r * 7 + c[0].unicode()) % 4 * 0.5)
                    : r % 11 == 4   ? QString()
                                    : QString("%1 %2").arg(c).arg(r));
        d.rows << row;
    }
    return d;
}

ReportInput inputOf(DataSet d) {
    ReportInput in;
    in.dataSets << d;
    in.title["ReportName"] = "Rows";
    in.title["Day29Title"] = "y";
    in.codes.shown = {{"LA", "Late"}, {"BX", "Compensatory Leave"}};
    in.codes.spare = {{"SP", "Spare"}};
    in.codes.nextBandNote = "%1 more codes follow";
    in.codes.continuedNote = "Codes %1 to %2 of %3";
    return in;
}

} // namespace

// Rows read from a source print what the same rows held print, for every shipped
// template and whether or not a group's rows come together; where they come
// together, the rows are read in a few passes, not once per block.
TEST(RowSource, RowsReadAsTheyArePrintedPrintAsHeldRows) {
    const QDir dir(test::sourceResources() + "/Report");
    const QStringList files = dir.entryList({"*.frf"}, QDir::Files);
    ASSERT_GE(files.size(), 15);
    struct Order {
        const char* name;
        std::function<int(int)> groupOf;
        bool together;
    };
    const Order orders[] = {{"together", [](int r) { return r / 170; }, true},
                            {"apart", [](int r) { return r % 3; }, false}};
    for (const QString& file : files) {
        const ReportTemplate t = ReportTemplate::load(dir.filePath(file));
        for (const Order& order : orders) {
            const std::string what = file.toStdString() + " " + order.name;
            const DataSet held = rowsFor(t, 1200, order.groupOf);
            auto source = std::make_shared<ListRows>(held.rows);
            DataSet streamed = held;
            streamed.rows.clear();
            streamed.source = source;
            const RenderedReport a = renderInBlocks(t, inputOf(held));
            const RenderedReport b = renderInBlocks(t, inputOf(streamed));
            ASSERT_TRUE(a.blocks && b.blocks) << what;
            EXPECT_EQ(b.header, a.header) << what;
            EXPECT_EQ(b.footer, a.footer) << what;
            EXPECT_EQ(b.blocks->whole().toStdString(), a.blocks->whole().toStdString()) << what;
            if (order.together) EXPECT_LE(source->read_, 2 * held.rows.size()) << what;
        }
    }
}

// A report whose rows come from a source lays out, exports and counts as one whose
// rows are held, and a source that gives fewer rows the second time it is read
// (rows deleted meanwhile) makes the print fail instead of printing other rows.
TEST(RowSource, AStreamedReportExportsAsAHeldOneAndRowsThatChangeAreRefused) {
    const ReportTemplate t =
        ReportTemplate::load(test::sourceResources() + "/Report/InOutView.frf");
    const DataSet held = rowsFor(t, 3000, [](int r) { return r / 400; });
    DataSet streamed = held;
    streamed.rows.clear();
    streamed.source = std::make_shared<ListRows>(held.rows);
    const PreparedReport a = prepare(t, inputOf(held));
    const PreparedReport b = prepare(t, inputOf(streamed));
    EXPECT_EQ(b.pageCount(), a.pageCount());
    EXPECT_GT(a.pageCount(), 20);
    EXPECT_EQ(b.rowCount(), 3000);
    EXPECT_EQ(b.plainText(), a.plainText());
    QTemporaryDir dir;
    for (const QString& name : {"r.csv", "r.xlsx"}) {
        a.exportByExtension(dir.filePath("a-" + name));
        b.exportByExtension(dir.filePath("b-" + name));
        QFile fa(dir.filePath("a-" + name)), fb(dir.filePath("b-" + name));
        ASSERT_TRUE(fa.open(QIODevice::ReadOnly) && fb.open(QIODevice::ReadOnly));
        if (name.endsWith("csv"))
            EXPECT_EQ(fb.readAll(), fa.readAll());
        else
            EXPECT_GT(fb.size(), 1000);
    }

    DataSet shrinking = streamed;
    shrinking.source = std::make_shared<ListRows>(held.rows, 5);
    const PreparedReport c = prepare(t, inputOf(shrinking));
    EXPECT_THROW(c.pageCount(), Error);
}

// Rows kept for drawing come back as they were read: empty cells, several lines,
// spans, fonts and colours, and texts holding the characters the store marks
// cells and lines with.
TEST(RowStore, RowsComeBackAsTheyWereKept) {
    const char16_t* rows[] = {
        u"<tr><td align=\"center\">H000001</td><td>Holder 1 Lee</td><td></td><td>V</td></tr>",
        u"<tr><td colspan=\"3\" bgcolor=\"#eef2f7\"><b>Department 1</b></td><td>x</td></tr>",
        u"<tr><td>a<br>b<br></td><td><br></td><td>&#30;&#31;</td><td>李 小龍</td></tr>",
        u"<tr><td><span style=\"font-size:7pt\">small</span></td><td></td><td></td><td></td></tr>",
        u"<tr><td align=\"center\">H000002</td><td>Holder 2 Lee</td><td>X</td><td></td></tr>",
    };
    RowStore store;
    QList<PaintRow> kept;
    for (int round = 0; round < 3; ++round)
        for (const char16_t* html : rows) {
            PaintRow r;
            ASSERT_TRUE(readRow(html, r)) << QString::fromUtf16(html).toStdString();
            EXPECT_EQ(store.add(r), kept.size());
            kept << r;
        }
    ASSERT_EQ(store.size(), kept.size());
    for (int i = 0; i < kept.size(); ++i) {
        const PaintRow back = store.at(i);
        ASSERT_EQ(back.size(), kept[i].size()) << i;
        for (int c = 0; c < back.size(); ++c) {
            EXPECT_EQ(back[c].lines, kept[i][c].lines) << i << " " << c;
            EXPECT_EQ(back[c].span, kept[i][c].span);
            EXPECT_EQ(back[c].font, kept[i][c].font);
            EXPECT_EQ(back[c].align, kept[i][c].align);
            EXPECT_EQ(back[c].background, kept[i][c].background);
            EXPECT_EQ(back[c].width, kept[i][c].width);
        }
    }
}
