/*
 * Keeps report rows compactly by splitting each one in two. The look of its cells, with their
 * lines cleared, is stored once per distinct look, found through a hash of a key made from that
 * look. Its texts go at the end of one shared UTF-8 buffer, with CellMark between cells and
 * LineMark between lines. at rebuilds a row by copying its shape and cutting that row's slice of
 * the buffer back into cells and lines. A row whose text already holds a separator is kept whole
 * in odd_ instead.
 */
#include "reports/RowStore.h"

#include <cstring>

namespace gravo::reports {

namespace {
// Between the cells of a row, and between the lines of a cell. A cell without
// lines is empty text; one with a single empty line the reader never makes.
constexpr char CellMark = '\x1e', LineMark = '\x1f';

// True when any line holds a separator; storing such a row in the buffer would split it in the
// wrong places when read.
bool holdsMarks(const PaintRow& row) {
    for (const PaintCell& c : row)
        for (const QString& line : c.lines)
            for (const QChar ch : line)
                if (ch == QChar(CellMark) || ch == QChar(LineMark)) return true;
    return false;
}

QByteArray shapeKey(const PaintRow& row) {
    QByteArray key;
    key.reserve(row.size() * 24);
    for (const PaintCell& c : row) {
        // The key covers span, font, alignment and background, then the width text closed by a
        // zero byte. Rows that differ only in their lines therefore share one shape.
        const qint32 fields[] = {c.span,
                                 c.font.bold,
                                 c.font.italic,
                                 c.font.pixels,
                                 qint32(c.align.toInt()),
                                 c.background.isValid(),
                                 qint32(c.background.rgba())};
        key.append(reinterpret_cast<const char*>(fields), sizeof fields);
        key.append(c.width.toUtf8());
        key.append('\0');
    }
    return key;
}
} // namespace

int RowStore::add(const PaintRow& row) {
    Stored s;
    s.from = texts_.size();
    if (holdsMarks(row)) {
        // -1 - n maps odd_[0] to -1 and odd_[1] to -2, so it never meets a shape index, which is 0
        // or more. from is still set, so the previous row's texts end here.
        s.shape = -1 - int(odd_.size());
        odd_.push_back(row);
        rows_.push_back(s);
        return int(rows_.size()) - 1;
    }
    const QByteArray key = shapeKey(row);
    auto it = shapeIndex_.constFind(key);
    if (it == shapeIndex_.cend()) {
        PaintRow shape = row;
        for (PaintCell& c : shape)
            c.lines.clear();
        shapes_ << shape;
        it = shapeIndex_.insert(key, int(shapes_.size()) - 1);
    }
    s.shape = *it;
    for (qsizetype i = 0; i < row.size(); ++i) {
        // A row whose cells hold the lines a, b and then no lines is stored as a, LineMark, b,
        // CellMark. The empty cell adds no bytes.
        if (i > 0) texts_.append(CellMark);
        const QStringList& lines = row[i].lines;
        for (qsizetype l = 0; l < lines.size(); ++l) {
            if (l > 0) texts_.append(LineMark);
            texts_.append(lines[l].toUtf8());
        }
    }
    rows_.push_back(s);
    return int(rows_.size()) - 1;
}

PaintRow RowStore::at(int i) const {
    const Stored& s = rows_.at(size_t(i));
    if (s.shape < 0) return odd_[size_t(-1 - s.shape)];
    const qint64 to = size_t(i) + 1 < rows_.size() ? rows_[size_t(i) + 1].from : texts_.size();
    PaintRow row = shapes_.at(s.shape);
    const char* at = texts_.constData() + s.from;
    const char* const end = texts_.constData() + to;
    for (PaintCell& c : row) {
        // Each cell takes the bytes up to the next CellMark; the last cell takes the rest of the
        // row's slice.
        const char* cellEnd = static_cast<const char*>(std::memchr(at, CellMark, size_t(end - at)));
        if (!cellEnd) cellEnd = end;
        if (cellEnd > at) {
            for (const char* line = at;;) {
                const char* lineEnd =
                    static_cast<const char*>(std::memchr(line, LineMark, size_t(cellEnd - line)));
                c.lines << QString::fromUtf8(line, (lineEnd ? lineEnd : cellEnd) - line);
                if (!lineEnd) break;
                line = lineEnd + 1;
            }
        }
        // Steps past the mark, or stays at end, so any cells left over read back with no lines.
        at = cellEnd < end ? cellEnd + 1 : end;
    }
    return row;
}

} // namespace gravo::reports
