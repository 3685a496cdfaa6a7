#pragma once
#include "reports/BodyBlocks.h"
#include "reports/BodyPages.h"
#include "reports/RowStore.h"
#include "reports/TableRows.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHash>
#include <QLineF>

namespace gravo::reports {

class PageInk;

// The font of report text: Latin in DejaVu Sans, Chinese in the Traditional face.
QFont reportFont();

// Draws a report body whose tables hold text only straight with QPainter: the
// columns of each table are measured once for the whole report (from the header
// and the widest values, wide ones capped and wrapped), pages are cut by row
// height alone, and the same drawing serves the PDF and the preview. What lies
// between the tables is laid out by the text layout, one piece at a time.
//
// A body in blocks is read block by block, once: its rows are kept as the painter
// reads them (see RowStore), the text between the tables as it is, so that only
// a block of the body's HTML is held at a time and none is rendered twice.
class TablePages : public BodyLayout {
public:
    // Null when a table of the body holds what only the text layout draws, or a
    // row or other piece of the body runs across blocks.
    static std::unique_ptr<TablePages> make(std::shared_ptr<const BodyBlocks> body, QSizeF page,
                                            DocumentMaker make);
    static std::unique_ptr<TablePages> make(const QString& html, QSizeF page, DocumentMaker make);
    ~TablePages() override;

    bool layOut(int pages) override;
    bool done() const override { return next_ >= pieces_.pieces.size(); }
    int count() const override { return int(pages_.size()); }
    void draw(QPainter& p, int page) const override;

    // The left edge of each column of table t, and the right edge of the last.
    QList<double> columnEdges(int table) const { return tables_.at(table).edges; }

private:
    struct Table {
        PaintFrame frame;
        PaintRow head;
        QList<double> edges;
        double headHeight = 0;
        QList<double> natural; // the widest line of each column, header included
        QList<double> values;  // and of the rows alone
        int columns = 0;
    };
    struct Page {
        int first = 0, count = 0;
        int part = -1; // for a piece of text taller than a page: which page of it
    };
    struct Font {
        CellFont key;
        QFont font;
        QFontMetricsF metrics;
        QHash<QString, double> widths;
        QHash<QString, QList<QGlyphRun>> glyphs;
    };

    TablePages(std::shared_ptr<const BodyBlocks> body, QSizeF page, DocumentMaker make);
    // Cuts the body into pieces and notes the widths of the rows' values.
    bool read();
    bool readTable(const BodyTable& b);
    int noteWidths(Table& t, const PaintRow& r, bool value) const;
    bool note(int piece, int table, PaintRow& row);
    bool measure();
    void keepWordsWhole(int table);
    double longestWord(const CellFont& f, const QString& text) const;
    // The HTML of a piece that is not a table row.
    const QString& text(int piece) const;
    PaintRow row(int piece) const;
    Font& font(const CellFont& f) const;
    double width(const CellFont& f, const QString& text) const;
    const QList<QGlyphRun>& glyphs(const CellFont& f, const QString& text) const;
    // Lines the text takes in a column of that inner width.
    int lineCount(const PaintCell& c, double inner) const;
    double rowHeight(const Table& t, const PaintRow& row) const;
    // The height of a row none of whose lines wraps.
    double unwrappedHeight(const Table& t, const PaintRow& row) const;
    double pieceHeight(int piece) const;
    void drawRow(QPainter& p, const Table& t, const PaintRow& row, double y, double h,
                 PageInk& ink) const;
    void drawCellText(QPainter& p, const PaintCell& c, const QRectF& inner, PageInk& ink) const;
    const QTextDocument& tallPiece(int piece) const;

    std::shared_ptr<const BodyBlocks> body_;
    BodyPieces pieces_;
    RowStore rows_;
    QStringList texts_;          // the pieces that are not table rows
    std::vector<qint32> stored_; // of each piece: its row in rows_, or its text in texts_
    QSizeF page_;
    DocumentMaker make_;
    QList<Table> tables_;
    QList<Page> pages_;
    // Of each piece: its height, or for now -1 where it is measured when laid out
    // (text between the tables, rows that may wrap).
    QList<float> heights_;
    std::vector<bool> spans_; // rows with a cell over several columns
    int next_ = 0;
    mutable std::vector<std::unique_ptr<Font>> fonts_;
    mutable int tallIndex_ = -1;
    mutable std::unique_ptr<QTextDocument> tall_;
};

} // namespace gravo::reports
