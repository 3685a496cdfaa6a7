/*
 * Holds a laid-out header or footer document and the cursors on its page-number and page-count
 * marks. The constructor finds each mark once. For each page, draw() writes the current texts into
 * those places and paints the document in black. Each cursor keeps its replacement text selected,
 * so the next page overwrites that text in place.
 */
#include "reports/PagePart.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextDocument>

namespace gravo::reports {

namespace {
QList<QTextCursor> placesOf(QTextDocument& doc, const QString& mark) {
    QList<QTextCursor> out;
    // Each search starts after the previous match, and each cursor it returns holds one mark
    // selected.
    for (QTextCursor c = doc.find(mark); !c.isNull(); c = doc.find(mark, c))
        out << c;
    return out;
}
} // namespace

PagePart::PagePart(std::unique_ptr<QTextDocument> doc) : doc_(std::move(doc)) {
    numbers_ = placesOf(*doc_, numberMark());
    counts_ = placesOf(*doc_, countMark());
}

PagePart::~PagePart() = default;

void PagePart::fill(QList<QTextCursor>& places, const QString& text) {
    for (QTextCursor& c : places) {
        // When the text is the same as on the last page, the document is left unchanged.
        if (c.selectedText() == text) continue;
        c.insertText(text); // in the format of the text it replaces
        const int end = c.position();
        // Reselects what was just inserted. For example, replacing "9" with "10" ends at position
        // p, so the selection becomes p-2 to p, and the next fill replaces "10".
        c.setPosition(end - int(text.size()));
        c.setPosition(end, QTextCursor::KeepAnchor);
    }
}

void PagePart::draw(QPainter& p, const QString& number, const QString& count) {
    fill(numbers_, number);
    fill(counts_, count);
    // Black on the white page, whatever the desktop's colours.
    QAbstractTextDocumentLayout::PaintContext ctx;
    ctx.palette.setColor(QPalette::Text, Qt::black);
    doc_->documentLayout()->draw(&p, ctx);
}

} // namespace gravo::reports
