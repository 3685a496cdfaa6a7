#pragma once
#include <memory>
#include <QList>
#include <QString>
#include <QTextCursor>

class QPainter;
class QTextDocument;

namespace gravo::reports {

// A page header or footer, laid out once for the whole report: each page only
// writes its number and the page count into the places the template marks.
class PagePart {
public:
    // doc: the part laid out with its page markers replaced by numberMark() and
    // countMark().
    explicit PagePart(std::unique_ptr<QTextDocument> doc);
    ~PagePart();

    static QString numberMark() { return QString(QChar(0xE000)); }
    static QString countMark() { return QString(QChar(0xE001)); }

    // Draws the part with its top left at the painter's origin.
    void draw(QPainter& p, const QString& number, const QString& count);

private:
    void fill(QList<QTextCursor>& places, const QString& text);

    std::unique_ptr<QTextDocument> doc_;
    QList<QTextCursor> numbers_, counts_;
};

} // namespace gravo::reports
