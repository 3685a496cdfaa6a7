#include "reports/BodyPages.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextDocument>
#include <utility>

namespace gravo::reports {

namespace {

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

} // namespace

// The walk through a body's HTML that cuts it into pieces, a block at a time.
class BodySplitter::Walk {
public:
    bool feed(const QString& h, bool last) {
        h_ = &h;
        n_ = h.size();
        ++block_;
        for (qsizetype i = 0; i < n_;) {
            if (h[i] != QLatin1Char('<')) {
                if (depth_ == 1 && rowAt_.at < 0 && headAt_.at < 0 && !h[i].isSpace())
                    plain_ = false;
                if (depth_ == 0 && !h[i].isSpace()) flowBlank_ = false;
                ++i;
                continue;
            }
            if (h.mid(i, 4) == QLatin1String("<!--")) {
                const qsizetype e = h.indexOf(QLatin1String("-->"), i + 4);
                if (e < 0 && !last) return false; // runs on into the next block
                if (depth_ == 0) flowBlank_ = false;
                i = e < 0 ? n_ : e + 3;
                continue;
            }
            const qsizetype end = tagEnd(h, i);
            if (end < 0) {
                if (!last) return false;
                break;
            }
            const Tag tag = readTag(h, i, end);
            if (tag.name == QLatin1String("table")) {
                if (!table(tag, i, end)) return false;
            } else if (depth_ == 1) {
                if (!inTable(tag, i, end)) return false;
            } else if (depth_ == 0) {
                flowBlank_ = false;
            }
            i = end;
        }
        if (!last) return carryFlow();
        if (depth_ > 0) return keepWhole(n_); // a table never closed: the rest is one piece
        if (!flowBlank_) return add(flow_, {block_, n_}, -1);
        return true;
    }

    BodyPieces out_;

private:
    struct Pos {
        int block = -1;
        qsizetype at = -1;
    };

    // A piece from `from` to `to`; false when it would run across blocks.
    bool add(Pos from, Pos to, int table) {
        if (from.block != to.block) return false;
        out_.pieces.push_back({from.at, to.at, table, from.block,
                               table < 0 ? std::exchange(carried_, QString()) : QString()});
        return true;
    }

    // At the end of a block outside any table: text there goes on in the next
    // block, carried as it is (white space alone is dropped).
    bool carryFlow() {
        if (depth_ > 0) return true;
        if (!flowBlank_) carried_ += h_->mid(flow_.block == block_ ? flow_.at : 0);
        flow_ = {block_ + 1, 0};
        // Held in memory until a table or the end: a body of text without tables
        // is laid out as a whole instead.
        return carried_.size() <= MostCarried;
    }

    bool table(const Tag& tag, qsizetype i, qsizetype end) {
        if (tag.close && depth_ == 0) flowBlank_ = false; // a table closed that never opened
        if (!tag.close) {
            if (depth_ == 0) {
                if (!flowBlank_ && !add(flow_, {block_, i}, -1)) return false;
                out_.tables.push_back({h_->mid(i, end - i), QString()});
                tableAt_ = {block_, i};
                tableFirst_ = out_.pieces.size();
                rowAt_ = headAt_ = Pos();
                plain_ = true;
            }
            ++depth_;
        } else if (depth_ > 0 && --depth_ == 0) {
            if (!endRow(i)) return false;
            // Kept whole: the text layout breaks it as it would any long content.
            if ((!plain_ || headAt_.at >= 0 || out_.pieces.size() == tableFirst_) &&
                !keepWhole(end))
                return false;
            flow_ = {block_, end};
            flowBlank_ = true;
        }
        return true;
    }

    // A tag directly inside the top-level table.
    bool inTable(const Tag& tag, qsizetype i, qsizetype end) {
        if (headAt_.at >= 0) {
            if (tag.name == QLatin1String("thead") && tag.close) {
                if (headAt_.block != block_) return false;
                out_.tables.last().head += h_->mid(headAt_.at, end - headAt_.at);
                headAt_ = Pos();
            }
        } else if (tag.name == QLatin1String("tr")) {
            if (!tag.close) {
                if (!endRow(i)) return false;
                rowAt_ = {block_, i};
            } else {
                return endRow(end);
            }
        } else if (tag.name == QLatin1String("tbody")) {
            return endRow(i);
        } else if (tag.name == QLatin1String("thead") && !tag.close) {
            if (!endRow(i)) return false;
            if (out_.pieces.size() > tableFirst_) plain_ = false; // a header after rows
            headAt_ = {block_, i};
        } else if (rowAt_.at < 0) {
            plain_ = false; // a footer, caption or loose content beside the rows
        }
        return true;
    }

    bool endRow(qsizetype to) {
        const Pos from = rowAt_;
        rowAt_ = Pos();
        return from.at < 0 || add(from, {block_, to}, int(out_.tables.size()) - 1);
    }

    // The table being read becomes one piece, up to `to`.
    bool keepWhole(qsizetype to) {
        out_.pieces.resize(tableFirst_);
        out_.tables.removeLast();
        return add(tableAt_, {block_, to}, -1);
    }

    const QString* h_ = nullptr;
    qsizetype n_ = 0;
    int block_ = -1;
    Pos flow_{0, 0};           // where content outside tables started
    bool flowBlank_ = true;    // and it holds only white space so far
    int depth_ = 0;            // tables open
    Pos tableAt_;              // where the top-level table being read starts
    qsizetype tableFirst_ = 0; // its first piece
    Pos rowAt_, headAt_;
    bool plain_ = true; // the table reads as header and rows only
    QString carried_;   // text outside tables from the blocks before
    static constexpr qsizetype MostCarried = 1 << 20;
};

BodySplitter::BodySplitter() : walk_(std::make_unique<Walk>()) {}
BodySplitter::~BodySplitter() = default;

bool BodySplitter::feed(const QString& block, bool last) {
    return walk_->feed(block, last);
}

const BodyPieces& BodySplitter::pieces() const {
    return walk_->out_;
}

BodyPieces BodySplitter::take() {
    return std::move(walk_->out_);
}

BodyPieces splitBody(const QString& h) {
    BodySplitter split;
    split.feed(h, true);
    return split.take();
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
        out += piece.carried;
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
