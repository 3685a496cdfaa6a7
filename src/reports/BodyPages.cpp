#include "reports/BodyPages.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextDocument>

namespace gravo::reports {

namespace {

bool blank(const QString& h, qsizetype from, qsizetype to) {
    for (qsizetype i = from; i < to; ++i)
        if (!h[i].isSpace()) return false;
    return true;
}

// The end of the tag starting at `at` (one past its '>'), quotes respected; -1
// when it never ends.
qsizetype tagEnd(const QString& h, qsizetype at) {
    QChar quote;
    for (qsizetype j = at + 1; j < h.size(); ++j) {
        const QChar c = h[j];
        if (!quote.isNull()) {
            if (c == quote) quote = QChar();
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
        } else if (c == QLatin1Char('>')) {
            return j + 1;
        }
    }
    return -1;
}

struct Tag {
    QString name; // lower case; empty for anything that is not an element
    bool close = false;
};

Tag readTag(const QString& h, qsizetype at, qsizetype end) {
    Tag t;
    qsizetype j = at + 1;
    if (j < end && h[j] == QLatin1Char('/')) {
        t.close = true;
        ++j;
    }
    const qsizetype start = j;
    while (j < end && h[j].isLetterOrNumber())
        ++j;
    t.name = h.mid(start, j - start).toLower();
    return t;
}

// The walk through a body's HTML that cuts it into pieces.
class Splitter {
public:
    explicit Splitter(const QString& h) : h_(h), n_(h.size()) {}

    BodyPieces run() {
        for (qsizetype i = 0; i < n_;) {
            if (h_[i] != QLatin1Char('<')) {
                if (depth_ == 1 && rowAt_ < 0 && headAt_ < 0 && !h_[i].isSpace()) plain_ = false;
                ++i;
                continue;
            }
            if (h_.mid(i, 4) == QLatin1String("<!--")) {
                const qsizetype e = h_.indexOf(QLatin1String("-->"), i + 4);
                i = e < 0 ? n_ : e + 3;
                continue;
            }
            const qsizetype end = tagEnd(h_, i);
            if (end < 0) break;
            const Tag tag = readTag(h_, i, end);
            if (tag.name == QLatin1String("table"))
                table(tag, i, end);
            else if (depth_ == 1)
                inTable(tag, i, end);
            i = end;
        }
        if (depth_ > 0)
            keepWhole(n_); // a table never closed: the rest is one piece
        else if (n_ > flow_ && !blank(h_, flow_, n_))
            out_.pieces.push_back({flow_, n_, -1});
        return out_;
    }

private:
    void table(const Tag& tag, qsizetype i, qsizetype end) {
        if (!tag.close) {
            if (depth_ == 0) {
                if (i > flow_ && !blank(h_, flow_, i)) out_.pieces.push_back({flow_, i, -1});
                out_.tables.push_back({h_.mid(i, end - i), QString()});
                tableAt_ = i;
                tableFirst_ = out_.pieces.size();
                rowAt_ = headAt_ = -1;
                plain_ = true;
            }
            ++depth_;
        } else if (depth_ > 0 && --depth_ == 0) {
            endRow(i);
            // Kept whole: the text layout breaks it as it would any long content.
            if (!plain_ || headAt_ >= 0 || out_.pieces.size() == tableFirst_) keepWhole(end);
            flow_ = end;
        }
    }

    // A tag directly inside the top-level table.
    void inTable(const Tag& tag, qsizetype i, qsizetype end) {
        if (headAt_ >= 0) {
            if (tag.name == QLatin1String("thead") && tag.close) {
                out_.tables.last().head += h_.mid(headAt_, end - headAt_);
                headAt_ = -1;
            }
        } else if (tag.name == QLatin1String("tr")) {
            if (!tag.close) {
                endRow(i);
                rowAt_ = i;
            } else {
                endRow(end);
            }
        } else if (tag.name == QLatin1String("tbody")) {
            endRow(i);
        } else if (tag.name == QLatin1String("thead") && !tag.close) {
            endRow(i);
            if (out_.pieces.size() > tableFirst_) plain_ = false; // a header after rows
            headAt_ = i;
        } else if (rowAt_ < 0) {
            plain_ = false; // a footer, caption or loose content beside the rows
        }
    }

    void endRow(qsizetype to) {
        if (rowAt_ >= 0) out_.pieces.push_back({rowAt_, to, int(out_.tables.size()) - 1});
        rowAt_ = -1;
    }

    // The table being read becomes one piece, up to `to`.
    void keepWhole(qsizetype to) {
        out_.pieces.resize(tableFirst_);
        out_.tables.removeLast();
        out_.pieces.push_back({tableAt_, to, -1});
    }

    const QString& h_;
    const qsizetype n_;
    BodyPieces out_;
    qsizetype flow_ = 0;       // where content outside tables started
    int depth_ = 0;            // tables open
    qsizetype tableAt_ = -1;   // where the top-level table being read starts
    qsizetype tableFirst_ = 0; // its first piece
    qsizetype rowAt_ = -1, headAt_ = -1;
    bool plain_ = true; // the table reads as header and rows only
};

} // namespace

BodyPieces splitBody(const QString& h) {
    return Splitter(h).run();
}

QString piecesHtml(const QString& html, const BodyPieces& b, int first, int count) {
    static const QString closing = QStringLiteral("</tbody></table>");
    QString out;
    int open = -1;
    for (int k = first; k < first + count; ++k) {
        const BodyPiece& piece = b.pieces[k];
        if (piece.table != open) {
            if (open >= 0) out += closing;
            if (piece.table >= 0) {
                const BodyTable& t = b.tables[piece.table];
                out += t.open + t.head + QStringLiteral("<tbody>");
            }
            open = piece.table;
        }
        out += QStringView(html).mid(piece.from, piece.to - piece.from);
    }
    if (open >= 0) out += closing;
    return out;
}

BodyPages::BodyPages(QString html, QSizeF page, DocumentMaker make)
    : html_(std::move(html)), pieces_(splitBody(html_)), page_(page), make_(std::move(make)) {}

BodyPages::~BodyPages() = default;

const QTextDocument& BodyPages::tallPiece(int piece) const {
    if (tallIndex_ != piece) {
        tall_ = make_(piecesHtml(html_, pieces_, piece, 1));
        tall_->setPageSize(page_);
        tallIndex_ = piece;
    }
    return *tall_;
}

bool BodyPages::layOut(int pages) {
    const int total = int(pieces_.pieces.size());
    if (total == 0 && pages_.isEmpty())
        pages_.push_back({0, 0, -1}); // an empty body still has a page
    for (int made = 0; made < pages && next_ < total; ++made) {
        const int left = total - next_;
        auto height = [&](int count) {
            return make_(piecesHtml(html_, pieces_, next_, count))->size().height();
        };
        // The largest count that fits, searched from the last page's: most pages hold
        // as many pieces as the one before, so this mostly lays out a page twice, or
        // once when the room left is less than any piece has needed so far.
        int lo = 0, hi = left + 1; // lo fits, hi does not (left + 1: past the end)
        double loHeight = 0;
        int t = std::clamp(guess_, 1, left), up = 1, down = 1;
        while (lo + 1 < hi) {
            t = std::clamp(t, lo + 1, hi - 1);
            const double h = height(t);
            if (h <= page_.height()) {
                if (t == lo + 1 && lo > 0 && h - loHeight >= 1)
                    smallestStep_ =
                        smallestStep_ > 0 ? std::min(smallestStep_, h - loHeight) : h - loHeight;
                lo = t;
                loHeight = h;
                if (smallestStep_ > 0 && page_.height() - h < smallestStep_) break;
                t = hi <= left ? lo + (hi - lo) / 2 : lo + up;
                up *= 2;
            } else {
                hi = t;
                t = lo > 0 ? lo + (hi - lo) / 2 : hi - down;
                down *= 2;
            }
        }
        if (lo == 0) {
            // Taller than a page on its own: the text layout cuts it.
            const int parts = std::max(1, tallPiece(next_).pageCount());
            for (int part = 0; part < parts; ++part)
                pages_.push_back({next_, 1, part});
            ++next_;
            continue;
        }
        pages_.push_back({next_, lo, -1});
        next_ += lo;
        if (next_ < total) guess_ = lo;
    }
    return done();
}

void BodyPages::draw(QPainter& p, int page) const {
    const Page& pg = pages_.at(page);
    if (pg.count == 0) return;
    QAbstractTextDocumentLayout::PaintContext ctx;
    ctx.palette.setColor(QPalette::Text, Qt::black);
    if (pg.part < 0) {
        const auto doc = make_(piecesHtml(html_, pieces_, pg.first, pg.count));
        ctx.clip = QRectF(QPointF(0, 0), page_);
        doc->documentLayout()->draw(&p, ctx);
        return;
    }
    drawDocumentPart(p, tallPiece(pg.first), page_, pg.part);
}

void drawDocumentPart(QPainter& p, const QTextDocument& doc, QSizeF page, int part) {
    QAbstractTextDocumentLayout::PaintContext ctx;
    ctx.palette.setColor(QPalette::Text, Qt::black);
    const double h = page.height();
    p.save();
    p.setClipRect(QRectF(QPointF(0, 0), page));
    p.translate(0, -part * h);
    ctx.clip = QRectF(0, part * h, page.width(), h);
    doc.documentLayout()->draw(&p, ctx);
    p.restore();
}

} // namespace gravo::reports
