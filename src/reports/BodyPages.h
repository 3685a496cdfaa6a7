#pragma once
#include <functional>
#include <memory>
#include <QList>
#include <QSizeF>
#include <QString>

class QPainter;
class QTextDocument;

namespace gravo::reports {

// A report body cut into the pieces a page break may fall between: each row of a
// top-level table (printed under that table's opening tag and header), and the
// content between tables. A table this cannot read safely (a footer, loose text
// between rows, no rows at all) stays one piece.
struct BodyPiece {
    qsizetype from = 0, to = 0; // in the text of its block
    int table = -1;             // index into BodyPieces::tables; -1: not a table row
    int block = 0;              // of a body read in blocks
    // Text outside tables that began in the blocks before and goes before `from`
    // (a band's closing note and the next band's opening lines, say).
    QString carried;
};
struct BodyTable {
    QString open; // "<table …>"
    QString head; // "<thead>…</thead>", repeated on every page the table runs over
};
struct BodyPieces {
    QList<BodyPiece> pieces;
    QList<BodyTable> tables;
};
BodyPieces splitBody(const QString& html);

// Cuts a body read in blocks (see BodyBlocks) into pieces as it is read; no piece
// runs across blocks, though text outside tables is carried on into the next.
class BodySplitter {
public:
    BodySplitter();
    ~BodySplitter();
    // Reads the next block (`last`: the body ends with it). False when a piece would
    // run across blocks: the body must then be read whole.
    bool feed(const QString& block, bool last);
    // The pieces so far: none of them changes once its block is read.
    const BodyPieces& pieces() const;
    BodyPieces take();

private:
    class Walk;
    std::unique_ptr<Walk> walk_;
};

// The HTML of pieces [first, first + count): rows wrapped in their table with its
// header, tables closed at the end.
QString piecesHtml(const QString& html, const BodyPieces& b, int first, int count);

// Makes the document a page (or any part of a report) is drawn from.
using DocumentMaker = std::function<std::unique_ptr<QTextDocument>(const QString& html)>;

// A report body laid out on pages, each drawn on its own.
class BodyLayout {
public:
    virtual ~BodyLayout() = default;
    // Lays out up to `pages` more pages; true once every page is laid out.
    virtual bool layOut(int pages) = 0;
    virtual bool done() const = 0;
    virtual int count() const = 0;
    // Draws page (0-based, laid out already) with its top left at the origin.
    virtual void draw(QPainter& p, int page) const = 0;
};

// Draws page `part` of a document laid out taller than a page, clipped to it.
void drawDocumentPart(QPainter& p, const QTextDocument& doc, QSizeF page, int part);

// Lays the body out page by page: each page is a small document of the pieces
// that fit its height, so a page costs the same whatever the report's length,
// and only the pages asked for so far are laid out. A piece taller than a page
// is laid out on its own and cut by the text layout, as one long document.
class BodyPages : public BodyLayout {
public:
    BodyPages(QString html, QSizeF page, DocumentMaker make);
    ~BodyPages() override;

    bool layOut(int pages) override;
    bool done() const override { return next_ >= pieces_.pieces.size(); }
    int count() const override { return int(pages_.size()); }
    void draw(QPainter& p, int page) const override;

private:
    struct Page {
        int first = 0, count = 0;
        int part = -1; // for a piece taller than a page: which page of it
    };
    const QTextDocument& tallPiece(int piece) const;

    QString html_;
    BodyPieces pieces_;
    QSizeF page_;
    DocumentMaker make_;
    QList<Page> pages_;
    int next_ = 0;            // first piece not on a page yet
    int guess_ = 40;          // pieces on the last full page
    double smallestStep_ = 0; // the least height one more piece has added so far
    mutable int tallIndex_ = -1;
    mutable std::unique_ptr<QTextDocument> tall_;
};

} // namespace gravo::reports
