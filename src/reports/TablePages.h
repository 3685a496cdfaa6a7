#pragma once
#include "reports/BodyPages.h"
#include "reports/TableRows.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHash>
#include <QLineF>

namespace gravo::reports {

// The font of report text: Latin in DejaVu Sans, Chinese in the Traditional face.
QFont reportFont();

// Draws a report body whose tables hold text only straight with QPainter: the
// columns of each table are measured once for the whole report (from the header
// and the widest values, wide ones capped and wrapped), pages are cut by row
// height alone, and the same drawing serves the PDF and the preview. What lies
// between the tables is laid out by the text layout, one piece at a time.
class TablePages : public BodyLayout {
public:
    // Null when a table of the body holds what only the text layout draws.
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

    TablePages(const QString& html, QSizeF page, DocumentMaker make);
    bool measure();
    PaintRow row(int piece) const;
    Font& font(const CellFont& f) const;
    double width(const CellFont& f, const QString& text) const;
    const QList<QGlyphRun>& glyphs(const CellFont& f, const QString& text) const;
    // Lines the text takes in a column of that inner width.
    int lineCount(const PaintCell& c, double inner) const;
    double rowHeight(const Table& t, const PaintRow& row) const;
    double pieceHeight(int piece) const;
    void drawRow(QPainter& p, const Table& t, const PaintRow& row, double y, double h,
                 QList<QLineF>& lines) const;
    void drawCellText(QPainter& p, const PaintCell& c, const QRectF& inner) const;
    const QTextDocument& tallPiece(int piece) const;

    QString html_;
    BodyPieces pieces_;
    QSizeF page_;
    DocumentMaker make_;
    QList<Table> tables_;
    QList<Page> pages_;
    QList<float> heights_; // of each piece laid out so far
    int next_ = 0;
    mutable std::vector<std::unique_ptr<Font>> fonts_;
    mutable int tallIndex_ = -1;
    mutable std::unique_ptr<QTextDocument> tall_;
};

} // namespace gravo::reports
