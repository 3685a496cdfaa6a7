#pragma once
#include <QColor>
#include <QList>
#include <QString>
#include <QStringView>

namespace gravo::reports {

// The HTML text of a value, character references decoded (&amp;, &nbsp;, &#160;…).
QString decodeEntities(QStringView html);

// The look of a cell's text.
struct CellFont {
    bool bold = false, italic = false;
    int pixels = 12; // 9 points at 96 per inch
    bool operator==(const CellFont&) const = default;
};

// One cell of a table row, read from its HTML for the table painter.
struct PaintCell {
    QStringList lines; // broken at <br>, white space collapsed as HTML does
    int span = 1;
    CellFont font;
    Qt::Alignment align = Qt::AlignLeft;
    QColor background; // invalid: none
    QString width;     // the header's width attribute ("12%", "80"), else empty
};
using PaintRow = QList<PaintCell>;

// The frame of a table as its opening tag sets it.
struct PaintFrame {
    bool border = false;
    double padding = 1;
    bool fullWidth = false; // width="100%": the table spans the page
};

// Reads a table's opening tag; false when it asks for what the painter cannot draw.
bool readTableTag(QStringView tag, PaintFrame& out);

// Reads a row (<tr>…</tr>) or a header (<thead><tr>…</tr></thead>) for the table
// painter: cells of text, bold, italic, font sizes, line breaks, alignment, spans
// and background colours. False for anything else (pictures, links, nested tables,
// two rows in a header, styles it does not know), which the text layout then draws.
bool readRow(QStringView html, PaintRow& out);

} // namespace gravo::reports
