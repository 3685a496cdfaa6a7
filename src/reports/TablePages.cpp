#include "reports/TablePages.h"

#include "reports/PageInk.h"

#include <QGlyphRun>
#include <QPainter>
#include <QTextBoundaryFinder>
#include <QTextDocument>
#include <QTextLayout>

#include <cmath>

namespace gravo::reports {

namespace {
constexpr double Rule = 1;       // a cell border, in 1/96 inch
constexpr double MinColumn = 14; // the narrowest a column is cut to
const QColor RuleColour(0x70, 0x70, 0x70);
// Per font: values that come back (codes, names, dates of a month) are measured and
// shaped once; a report of unique values starts the store afresh when it is full.
constexpr int MaxCachedWidths = 20000, MaxCachedGlyphs = 4000;

QTextOption wrapping() {
    QTextOption o;
    o.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    return o;
}

// The text of a cell wider than its column, laid out in lines of that width.
std::unique_ptr<QTextLayout> wrapped(const QString& text, const QFont& font, double inner,
                                     Qt::Alignment align) {
    auto layout = std::make_unique<QTextLayout>(text, font);
    QTextOption o = wrapping();
    o.setAlignment(align);
    layout->setTextOption(o);
    layout->setCacheEnabled(true);
    layout->beginLayout();
    double y = 0;
    for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
        line.setLineWidth(inner);
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout->endLayout();
    return layout;
}
// Cuts a span running past the last column at it, as HTML does; false when a cell
// starts past it.
bool fit(PaintRow& r, int columns) {
    int column = 0;
    for (PaintCell& c : r) {
        if (column >= columns) return false;
        c.span = std::min(c.span, columns - column);
        column += c.span;
    }
    return true;
}
// The width L that makes the columns (sorted, narrowest first) fill `room` when
// each is widened to at least L (grow) or cut to at most L (shrink).
double evenLevel(const QList<double>& sorted, double room, bool grow) {
    const qsizetype n = sorted.size();
    if (n == 0) return 0;
    double kept = 0; // the columns that keep their width
    if (grow) {
        for (qsizetype i = n - 1; i >= 0; --i) {
            const double level = (room - kept) / double(i + 1);
            if (level >= sorted[i]) return level;
            kept += sorted[i];
        }
        return sorted.first();
    }
    for (qsizetype i = 0; i < n; ++i) {
        const double level = (room - kept) / double(n - i);
        if (level <= sorted[i]) return level;
        kept += sorted[i];
    }
    return sorted.last();
}
} // namespace

std::unique_ptr<TablePages> TablePages::make(std::shared_ptr<const BodyBlocks> body, QSizeF page,
                                             DocumentMaker make) {
    std::unique_ptr<TablePages> t(new TablePages(std::move(body), page, std::move(make)));
    if (!t->read() || t->tables_.isEmpty() || !t->measure()) return nullptr;
    return t;
}

std::unique_ptr<TablePages> TablePages::make(const QString& html, QSizeF page, DocumentMaker make) {
    return TablePages::make(std::make_shared<WholeBody>(html), page, std::move(make));
}

TablePages::TablePages(std::shared_ptr<const BodyBlocks> body, QSizeF page, DocumentMaker make)
    : body_(std::move(body)), page_(page), make_(std::move(make)) {}

TablePages::~TablePages() = default;

const QString& TablePages::text(int piece) const {
    return texts_.at(stored_[size_t(piece)]);
}

PaintRow TablePages::row(int piece) const {
    PaintRow r = rows_.at(stored_[size_t(piece)]);
    fit(r, int(tables_[pieces_.pieces[piece].table].edges.size()) - 1);
    return r;
}

TablePages::Font& TablePages::font(const CellFont& f) const {
    for (const auto& have : fonts_)
        if (have->key == f) return *have;
    QFont q = reportFont();
    q.setPixelSize(f.pixels);
    q.setBold(f.bold);
    q.setItalic(f.italic);
    fonts_.push_back(std::unique_ptr<Font>(new Font{f, q, QFontMetricsF(q), {}}));
    return *fonts_.back();
}

double TablePages::width(const CellFont& f, const QString& text) const {
    Font& font = this->font(f);
    if (const auto it = font.widths.constFind(text); it != font.widths.cend()) return *it;
    const double w = font.metrics.horizontalAdvance(text);
    if (font.widths.size() >= MaxCachedWidths) font.widths.clear();
    font.widths.insert(text, w);
    return w;
}

// The glyphs of a line of text, shaped once for the whole report: most values of
// a report (codes, dates, names) come back row after row.
const QList<QGlyphRun>& TablePages::glyphs(const CellFont& f, const QString& text) const {
    Font& font = this->font(f);
    if (const auto it = font.glyphs.constFind(text); it != font.glyphs.cend()) return *it;
    if (font.glyphs.size() >= MaxCachedGlyphs) font.glyphs.clear();
    QTextLayout layout(text, font.font);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    // On the baseline of the cell's font, even where a Chinese face (taller than the
    // Latin one) sets the line's own.
    const double down = font.metrics.ascent() - line.ascent();
    QList<QGlyphRun> runs = layout.glyphRuns();
    for (QGlyphRun& run : runs) {
        QList<QPointF> at = run.positions();
        for (QPointF& pt : at)
            pt.ry() += down;
        run.setPositions(at);
    }
    return *font.glyphs.insert(text, runs);
}

// Reads the body block by block: cuts it into pieces, keeps each, and notes each
// row's widths and the height it takes unless it wraps.
bool TablePages::read() {
    BodySplitter split;
    const int blocks = body_->count();
    qsizetype done = 0;
    for (int i = 0; i < blocks; ++i) {
        const QString block = body_->text(i);
        if (!split.feed(block, i + 1 == blocks)) return false;
        const BodyPieces& p = split.pieces();
        for (; done < p.pieces.size(); ++done) {
            const BodyPiece& b = p.pieces[done];
            heights_ << -1;
            spans_.push_back(false);
            const QStringView html = QStringView(block).mid(b.from, b.to - b.from);
            if (b.table < 0) {
                stored_.push_back(qint32(texts_.size()));
                texts_ << b.carried + html.toString();
                continue;
            }
            while (tables_.size() <= b.table)
                if (!readTable(p.tables[tables_.size()])) return false;
            PaintRow r;
            if (!readRow(html, r)) return false;
            stored_.push_back(rows_.add(r));
            if (!note(int(done), b.table, r)) return false;
        }
    }
    pieces_ = split.take();
    return true;
}

bool TablePages::readTable(const BodyTable& b) {
    Table t;
    if (!readTableTag(b.open, t.frame) || (!b.head.isEmpty() && !readRow(b.head, t.head)))
        return false;
    tables_ << t;
    if (!t.head.isEmpty()) tables_.last().columns = noteWidths(tables_.last(), t.head, false);
    return true;
}

// The widest line of each column so far; the number of columns the row takes.
int TablePages::noteWidths(Table& t, const PaintRow& r, bool value) const {
    int column = 0;
    for (const PaintCell& c : r) {
        if (t.natural.size() < column + c.span) {
            t.natural.resize(column + c.span, 0);
            t.values.resize(column + c.span, 0);
        }
        if (c.span == 1)
            for (const QString& line : c.lines) {
                const double w = width(c.font, line);
                t.natural[column] = std::max(t.natural[column], w);
                if (value) t.values[column] = std::max(t.values[column], w);
            }
        column += c.span;
    }
    return column;
}

bool TablePages::note(int piece, int table, PaintRow& r) {
    Table& t = tables_[table];
    // A row wider than the header (other than by a span running past the last
    // column, which ends there) would add columns.
    if (t.columns > 0 && !fit(r, t.columns)) return false;
    t.columns = std::max(t.columns, noteWidths(t, r, true));
    heights_[piece] = float(unwrappedHeight(t, r));
    for (const PaintCell& c : r)
        if (c.span > 1) spans_[piece] = true;
    return true;
}

// The width of each column: the widest value sets it, within the table's share
// of the page. Rows that may wrap in their columns are measured when laid out.
bool TablePages::measure() {
    QList<bool> unwrapped;
    for (int index = 0; index < tables_.size(); ++index) {
        Table& table = tables_[index];
        const int n = table.columns;
        if (n == 0) return false;
        const double pad = 2 * table.frame.padding + Rule;
        QList<double> w(n), fixed(n, -1);
        for (int c = 0; c < n; ++c)
            w[c] = std::max(MinColumn, table.natural.value(c) + pad + 1);
        int column = 0;
        for (const PaintCell& h : table.head) {
            if (h.span == 1 && !h.width.isEmpty()) {
                bool ok = false;
                const bool percent = h.width.endsWith(QLatin1Char('%'));
                const double v = (percent ? h.width.chopped(1) : h.width).toDouble(&ok);
                if (ok && v > 0) fixed[column] = percent ? v / 100 * page_.width() : v;
            }
            column += h.span;
        }
        double fixedSum = 0, autoSum = 0;
        for (int c = 0; c < n; ++c)
            (fixed[c] >= 0 ? fixedSum : autoSum) += fixed[c] >= 0 ? fixed[c] : w[c];
        const double total =
            table.frame.fullWidth ? page_.width() : std::min(page_.width(), fixedSum + autoSum);
        const double room = std::max(0.0, total - fixedSum);
        QList<double> sorted;
        for (int c = 0; c < n; ++c)
            if (fixed[c] < 0) sorted << w[c];
        std::sort(sorted.begin(), sorted.end());
        if (autoSum < room && table.frame.fullWidth) {
            // Room to spare widens the narrowest columns first, towards one width.
            const double level = evenLevel(sorted, room, true);
            for (int c = 0; c < n; ++c)
                if (fixed[c] < 0) w[c] = std::max(w[c], level);
        } else if (autoSum > room) {
            // Too wide: the widest columns are cut to one width and wrap.
            const double cap = evenLevel(sorted, room, false);
            for (int c = 0; c < n; ++c)
                if (fixed[c] < 0) w[c] = std::max(MinColumn, std::min(w[c], cap));
        }
        table.edges = {0};
        for (int c = 0; c < n; ++c)
            table.edges << table.edges.last() + (fixed[c] >= 0 ? fixed[c] : w[c]);
        keepWordsWhole(index);
        table.headHeight = table.head.isEmpty() ? 0 : rowHeight(table, table.head);
        bool fits = true;
        for (int c = 0; c < n; ++c)
            fits = fits && table.values.value(c) <= table.edges[c + 1] - table.edges[c] - pad;
        unwrapped << fits;
    }
    for (qsizetype k = 0; k < pieces_.pieces.size(); ++k) {
        const int t = pieces_.pieces[k].table;
        if (t >= 0 && (!unwrapped[t] || spans_[k])) heights_[k] = -1;
    }
    return true;
}

// A column narrower than a word it holds (of a caption, or of a value where values
// wrap) is widened to it with room the other columns can spare, so that lines
// break between words; a word breaks only where no room is left, and text without
// spaces (Chinese) may break anywhere.
void TablePages::keepWordsWhole(int index) {
    Table& t = tables_[index];
    const int n = t.columns;
    const double pad = 2 * t.frame.padding + Rule;
    QList<double> w(n), need(n, MinColumn);
    for (int c = 0; c < n; ++c) {
        w[c] = t.edges[c + 1] - t.edges[c];
        // What fits in one line now keeps doing so.
        need[c] = std::max(MinColumn, std::min(w[c], t.natural.value(c) + pad + 1));
    }
    auto words = [&](const PaintRow& r) {
        int column = 0;
        for (const PaintCell& c : r) {
            if (c.span == 1 && column < n)
                for (const QString& line : c.lines)
                    if (width(c.font, line) > w[column] - pad)
                        need[column] = std::max(need[column], longestWord(c.font, line) + pad + 1);
            column += c.span;
        }
    };
    words(t.head);
    bool valuesWrap = false;
    for (int c = 0; c < n; ++c)
        valuesWrap = valuesWrap || t.values.value(c) > w[c] - pad;
    if (valuesWrap)
        for (int k = 0; k < pieces_.pieces.size(); ++k)
            if (pieces_.pieces[k].table == index) words(row(k));
    double shortfall = 0, spare = 0;
    for (int c = 0; c < n; ++c)
        (need[c] > w[c] ? shortfall : spare) += std::abs(need[c] - w[c]);
    if (shortfall <= 0 || spare <= 0) return;
    const double give = std::min(1.0, shortfall / spare), met = std::min(1.0, spare / shortfall);
    t.edges = {0};
    for (int c = 0; c < n; ++c) {
        w[c] += need[c] > w[c] ? (need[c] - w[c]) * met : -(w[c] - need[c]) * give;
        t.edges << t.edges.last() + w[c];
    }
}

// The widest stretch of the text a line cannot break in.
double TablePages::longestWord(const CellFont& f, const QString& text) const {
    const Font& font = this->font(f);
    QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, text);
    double widest = 0;
    qsizetype from = 0;
    for (qsizetype at = breaks.toNextBoundary(); at >= 0; at = breaks.toNextBoundary()) {
        if (at == from) continue;
        widest =
            std::max(widest, font.metrics.horizontalAdvance(text.mid(from, at - from).trimmed()));
        from = at;
    }
    return widest;
}

int TablePages::lineCount(const PaintCell& c, double inner) const {
    int lines = 0;
    for (const QString& line : c.lines) {
        if (width(c.font, line) <= inner)
            ++lines;
        else
            lines += wrapped(line, font(c.font).font, inner, c.align)->lineCount();
    }
    return std::max(1, lines);
}

double TablePages::rowHeight(const Table& t, const PaintRow& row) const {
    const double pad = 2 * t.frame.padding + Rule;
    double h = 0;
    int column = 0;
    for (const PaintCell& c : row) {
        const double inner = t.edges[column + c.span] - t.edges[column] - pad;
        const double line = std::ceil(font(c.font).metrics.height());
        h = std::max(h, lineCount(c, inner) * line);
        column += c.span;
    }
    if (h == 0) h = std::ceil(font(CellFont()).metrics.height());
    return h + pad;
}

double TablePages::unwrappedHeight(const Table& t, const PaintRow& row) const {
    double h = 0;
    for (const PaintCell& c : row)
        h = std::max(h,
                     std::max(1, int(c.lines.size())) * std::ceil(font(c.font).metrics.height()));
    if (h == 0) h = std::ceil(font(CellFont()).metrics.height());
    return h + 2 * t.frame.padding + Rule;
}

double TablePages::pieceHeight(int piece) const {
    const BodyPiece& b = pieces_.pieces[piece];
    if (b.table >= 0) return rowHeight(tables_[b.table], row(piece));
    return make_(text(piece))->size().height();
}

const QTextDocument& TablePages::tallPiece(int piece) const {
    if (tallIndex_ != piece) {
        tall_ = make_(text(piece));
        tall_->setPageSize(page_);
        tallIndex_ = piece;
    }
    return *tall_;
}

bool TablePages::layOut(int pages) {
    const int total = int(pieces_.pieces.size());
    for (int made = 0; made < pages && next_ < total; ++made) {
        double y = 0;
        int k = next_, open = -1;
        while (k < total) {
            const BodyPiece& b = pieces_.pieces[k];
            if (heights_[k] < 0) heights_[k] = float(pieceHeight(k));
            double h = heights_[k];
            if (b.table >= 0 && b.table != open) h += tables_[b.table].headHeight;
            if (y + h > page_.height() && k > next_) break;
            if (h > page_.height()) {
                if (k > next_) break;
                if (b.table >= 0) {
                    // A row taller than a page runs over as many as it needs.
                    const int parts = int(std::ceil(h / page_.height()));
                    for (int part = 0; part < parts; ++part)
                        pages_.push_back({k, 1, part});
                    ++next_;
                }
                break;
            }
            y += h;
            open = b.table;
            ++k;
        }
        if (k < next_) continue; // a tall row's pages are out
        if (k == next_) {
            // Text taller than a page on its own: the text layout cuts it.
            const int parts = std::max(1, tallPiece(next_).pageCount());
            for (int part = 0; part < parts; ++part)
                pages_.push_back({next_, 1, part});
            ++next_;
            continue;
        }
        pages_.push_back({next_, k - next_, -1});
        next_ = k;
    }
    if (total == 0 && pages_.isEmpty())
        pages_.push_back({0, 0, -1}); // an empty body still has a page
    return done();
}

void TablePages::drawCellText(QPainter& p, const PaintCell& c, const QRectF& inner,
                              PageInk& ink) const {
    const Font& f = font(c.font);
    if (p.font() != f.font) p.setFont(f.font);
    const double line = std::ceil(f.metrics.height());
    int lines = 0;
    std::vector<std::unique_ptr<QTextLayout>> layouts;
    for (const QString& text : c.lines) {
        if (width(c.font, text) <= inner.width()) {
            layouts.push_back(nullptr);
            ++lines;
        } else {
            layouts.push_back(wrapped(text, f.font, inner.width(), c.align));
            lines += layouts.back()->lineCount();
        }
    }
    double y = inner.top() + (inner.height() - lines * line) / 2;
    for (size_t i = 0; i < layouts.size(); ++i) {
        if (layouts[i]) {
            layouts[i]->draw(&p, QPointF(inner.left(), y));
            y += layouts[i]->lineCount() * line;
            continue;
        }
        const double w = width(c.font, c.lines[i]);
        double x = inner.left();
        if (c.align & Qt::AlignHCenter)
            x += (inner.width() - w) / 2;
        else if (c.align & Qt::AlignRight)
            x += inner.width() - w;
        for (const QGlyphRun& run : glyphs(c.font, c.lines[i]))
            ink.text(run, QPointF(x, y));
        y += line;
    }
}

void TablePages::drawRow(QPainter& p, const Table& t, const PaintRow& row, double y, double h,
                         PageInk& ink) const {
    const double pad = t.frame.padding + Rule / 2;
    int column = 0;
    for (const PaintCell& c : row) {
        const QRectF cell(t.edges[column], y, t.edges[column + c.span] - t.edges[column], h);
        if (c.background.isValid()) p.fillRect(cell, c.background);
        if (t.frame.border) ink.rule(QLineF(cell.topLeft(), cell.bottomLeft()));
        drawCellText(p, c, cell.adjusted(pad, pad, -pad, -pad), ink);
        column += c.span;
    }
    if (t.frame.border) {
        const double right = t.edges.last();
        ink.rule(QLineF(right, y, right, y + h));
        ink.rule(QLineF(0, y + h, right, y + h));
    }
}

void TablePages::draw(QPainter& p, int page) const {
    const Page& pg = pages_.at(page);
    if (pg.count == 0) return;
    p.save();
    if (pg.part >= 0) {
        if (pieces_.pieces[pg.first].table < 0) {
            drawDocumentPart(p, tallPiece(pg.first), page_, pg.part);
            p.restore();
            return;
        }
        // One page of a row taller than a page, drawn whole and cut by the page.
        p.setClipRect(QRectF(QPointF(0, 0), page_));
        p.translate(0, -pg.part * page_.height());
    }
    p.setPen(Qt::black);
    PageInk ink;
    double y = 0;
    int open = -1;
    for (int k = pg.first; k < pg.first + pg.count; ++k) {
        const BodyPiece& b = pieces_.pieces[k];
        if (b.table < 0) {
            ink.draw(p, Rule * 0.75, RuleColour);
            const auto doc = make_(text(k));
            const double h = heights_[k];
            p.save();
            p.translate(0, y);
            drawDocumentPart(p, *doc, QSizeF(page_.width(), h), 0);
            p.restore();
            y += h;
            open = -1;
            continue;
        }
        const Table& t = tables_[b.table];
        if (b.table != open) {
            if (t.frame.border) ink.rule(QLineF(0, y, t.edges.last(), y));
            if (!t.head.isEmpty()) {
                drawRow(p, t, t.head, y, t.headHeight, ink);
                y += t.headHeight;
            }
            open = b.table;
        }
        const double h = heights_[k];
        drawRow(p, t, row(k), y, h, ink);
        y += h;
    }
    ink.draw(p, Rule * 0.75, RuleColour);
    p.restore();
}

} // namespace gravo::reports
