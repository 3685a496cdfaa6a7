/*
 * Turns the HTML of one table row or header, and a table's opening tag, into plain cell data for a
 * table painter, and refuses anything it cannot represent. readTag scans one tag into a name, a
 * close flag and entity-decoded attributes. readRow walks the row text tag by tag, tracks the
 * thead and tr state, and hands each cell's content to a CellReader, which collapses white space,
 * splits lines at <br> and keeps a stack of inline fonts. Each reader returns false at the first
 * unknown tag, attribute or style, so the caller can fall back to the text layout. decodeEntities
 * serves both attribute values and cell text.
 */
#include "reports/TableRows.h"

#include <QHash>
#include <QVarLengthArray>

#include <optional>

namespace gravo::reports {

namespace {

// One attribute of a tag. The name is a view into the scanned HTML, so it lives only as long as
// that text. The value is already entity-decoded and is empty when the attribute has no '='.
struct Attribute {
    QStringView name;
    QString value;
    bool is(const char* n) const {
        return name.compare(QLatin1String(n), Qt::CaseInsensitive) == 0;
    }
};

// A tag read from `at` (its '<'): name in lower case, attributes, and where it ends.
struct Tag {
    QStringView name;
    bool close = false;
    QVarLengthArray<Attribute, 4> attributes;
    qsizetype end = -1; // one past '>'; -1: not a tag that ends
    bool is(QStringView n) const { return name.compare(n, Qt::CaseInsensitive) == 0; }
    // Returns the value of the first attribute named n, in any case, or a null string when the tag
    // has none; a duplicate attribute after the first is never seen here.
    QString attribute(const char* n) const {
        for (const Attribute& a : attributes)
            if (a.is(n)) return a.value;
        return QString();
    }
};

// Scans the tag that starts at h[at], expected to be '<'. The name is the run of letters and
// digits after an optional '/', so "<td>" gives "td", and "</td>" gives "td" with close set.
// Attributes follow until '>'. A tag with no '>', or with an unclosed quote, keeps end at -1,
// which callers treat as failure.
Tag readTag(QStringView h, qsizetype at) {
    Tag t;
    qsizetype j = at + 1;
    const qsizetype n = h.size();
    if (j < n && h[j] == QLatin1Char('/')) {
        t.close = true;
        ++j;
    }
    const qsizetype start = j;
    while (j < n && h[j].isLetterOrNumber())
        ++j;
    t.name = h.mid(start, j - start);
    while (j < n) {
        // Slashes are skipped like spaces, so a self-closing "<br/>" reads as "br" ending at its
        // '>'.
        while (j < n && (h[j].isSpace() || h[j] == QLatin1Char('/')))
            ++j;
        if (j >= n) break;
        if (h[j] == QLatin1Char('>')) {
            t.end = j + 1;
            break;
        }
        const qsizetype nameAt = j;
        // An attribute name runs to a space, '=' or '>'; a bare name such as nowrap gets an empty
        // value.
        while (j < n && !h[j].isSpace() && h[j] != QLatin1Char('=') && h[j] != QLatin1Char('>'))
            ++j;
        Attribute a{h.mid(nameAt, j - nameAt), QString()};
        while (j < n && h[j].isSpace())
            ++j;
        if (j < n && h[j] == QLatin1Char('=')) {
            ++j;
            while (j < n && h[j].isSpace())
                ++j;
            if (j < n && (h[j] == QLatin1Char('"') || h[j] == QLatin1Char('\''))) {
                const QChar quote = h[j];
                const qsizetype e = h.indexOf(quote, j + 1);
                // Returning here leaves end at -1, so the caller refuses the whole tag.
                if (e < 0) return t; // never ends
                a.value = decodeEntities(h.mid(j + 1, e - j - 1));
                j = e + 1;
            } else {
                const qsizetype v = j;
                // An unquoted value runs to the next space or '>'.
                while (j < n && !h[j].isSpace() && h[j] != QLatin1Char('>'))
                    ++j;
                a.value = decodeEntities(h.mid(v, j - v));
            }
        }
        t.attributes.append(std::move(a));
    }
    return t;
}

// "font-size: 7.5pt; font-weight: bold" applied to a font; false for any other
// property or unit.
bool applyStyle(const QString& style, CellFont& f) {
    // Each ';'-separated declaration must be a font-size, a bold or normal font-weight, or an
    // italic or normal font-style; the first other one refuses the whole style. Later declarations
    // overwrite earlier ones on f.
    for (const QString& decl : style.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const qsizetype colon = decl.indexOf(QLatin1Char(':'));
        if (colon < 0) {
            if (decl.trimmed().isEmpty()) continue;
            return false;
        }
        const QString name = decl.left(colon).trimmed().toLower();
        const QString value = decl.mid(colon + 1).trimmed().toLower();
        if (name == QLatin1String("font-size")) {
            bool ok = false;
            double size = 0;
            // Points become pixels at 96 per 72, so "7.5pt" gives 10 pixels and "9pt" gives 12. A
            // size with no pt or px unit leaves ok false and is refused, as is one outside 4 to
            // 200 pixels after conversion.
            if (value.endsWith(QLatin1String("pt")))
                size = value.chopped(2).toDouble(&ok) * 96.0 / 72.0;
            else if (value.endsWith(QLatin1String("px")))
                size = value.chopped(2).toDouble(&ok);
            if (!ok || size < 4 || size > 200) return false;
            f.pixels = qRound(size);
        } else if (name == QLatin1String("font-weight") &&
                   (value == QLatin1String("bold") || value == QLatin1String("normal"))) {
            f.bold = value == QLatin1String("bold");
        } else if (name == QLatin1String("font-style") &&
                   (value == QLatin1String("italic") || value == QLatin1String("normal"))) {
            f.italic = value == QLatin1String("italic");
        } else {
            return false;
        }
    }
    return true;
}

bool readAlign(const QString& v, Qt::Alignment& align) {
    const QString a = v.toLower();
    // An empty align keeps the current alignment, so a th stays centred.
    if (a.isEmpty()) return true;
    if (a == QLatin1String("left"))
        align = Qt::AlignLeft;
    else if (a == QLatin1String("center") || a == QLatin1String("middle"))
        align = Qt::AlignHCenter;
    else if (a == QLatin1String("right"))
        align = Qt::AlignRight;
    else
        return false;
    return true;
}

// The cell being read: its text runs, in the fonts the inline tags set.
class CellReader {
public:
    // The cell's starting font (bold for th) is the bottom of the font stack, so text outside any
    // inline tag uses it.
    explicit CellReader(PaintCell& cell) : cell_(cell) { fonts_.append(cell.font); }

    // Adds raw text to the current line, with runs of white space collapsed to one space and
    // leading space dropped; a non-breaking space counts as text. Returns false when this text's
    // font differs from the font fixed by the cell's first character.
    bool text(QStringView raw) {
        // Most values hold no character reference: read in place.
        QString decoded;
        if (raw.contains(QLatin1Char('&'))) decoded = decodeEntities(raw);
        const QStringView t = decoded.isNull() ? raw : QStringView(decoded);
        for (const QChar c : t) {
            // Space is only remembered and is written before the next character, so a line never
            // ends in a space.
            if (c.isSpace() && c != QChar(0xa0)) {
                space_ = true;
                continue;
            }
            if (!started_) {
                cell_.font = fonts_.last(); // the cell's font is that of its text
                started_ = true;
            } else if (!(fonts_.last() == cell_.font)) {
                return false; // mixed fonts in one cell
            }
            // No space is written at the start of a line.
            if (space_ && !line_.isEmpty()) line_ += QLatin1Char(' ');
            space_ = false;
            line_ += c;
        }
        return true;
    }
    // Pushes the font of an inline tag onto the stack: b and strong set bold, i and em set italic,
    // and span applies its style attributes. br ends the current line and pushes nothing, so it
    // needs no closing tag. Any other tag refuses the row, as do attributes on anything but span.
    bool open(const Tag& t) {
        CellFont f = fonts_.last();
        if (t.is(u"b") || t.is(u"strong"))
            f.bold = true;
        else if (t.is(u"i") || t.is(u"em"))
            f.italic = true;
        else if (t.is(u"span")) {
            // A span may carry only style attributes, and each must be one applyStyle knows.
            for (const Attribute& a : t.attributes)
                if (!a.is("style") || !applyStyle(a.value, f)) return false;
        } else if (t.is(u"br")) {
            cell_.lines << line_;
            line_.clear();
            space_ = false;
            return true;
        } else {
            return false;
        }
        if (!t.is(u"span") && !t.attributes.isEmpty()) return false;
        fonts_ << f;
        names_ << t.name;
        return true;
    }
    bool close(const Tag& t) {
        // A close tag must match the innermost open inline tag, so "<b><i>x</b></i>" is refused.
        if (names_.isEmpty() || !t.is(names_.last())) return false;
        names_.removeLast();
        fonts_.removeLast();
        return true;
    }
    bool finish() {
        // An inline tag left open refuses the cell.
        if (!names_.isEmpty()) return false;
        // The last line is kept unless the cell is wholly empty. An empty cell therefore has no
        // lines, while "a<br>" gives two lines, the second empty.
        if (!line_.isEmpty() || !cell_.lines.isEmpty()) cell_.lines << line_;
        return true;
    }

private:
    PaintCell& cell_;
    QVarLengthArray<CellFont, 4> fonts_;
    QVarLengthArray<QStringView, 4> names_; // the inline tags open, inside the row's text
    QString line_;
    // space_ records white space seen since the last character written; started_ records that the
    // first character has fixed the cell's font.
    bool space_ = false, started_ = false;
};

} // namespace

// Replaces character references with their characters: numeric ones in decimal or hex, and the six
// names in the table. "&#x41;" gives "A" and "&#160;" a non-breaking space. An unknown name is
// kept as written. An '&' whose ';' is missing or more than ten characters away is copied as plain
// text. A numeric reference that parses but is zero or above 0x10ffff yields nothing.
QString decodeEntities(QStringView v) {
    if (!v.contains(QLatin1Char('&'))) return v.toString();
    static const QHash<QString, QString> named{{QStringLiteral("amp"), QStringLiteral("&")},
                                               {QStringLiteral("quot"), QStringLiteral("\"")},
                                               {QStringLiteral("apos"), QStringLiteral("'")},
                                               {QStringLiteral("lt"), QStringLiteral("<")},
                                               {QStringLiteral("gt"), QStringLiteral(">")},
                                               {QStringLiteral("nbsp"), QString(QChar(0xa0))}};
    QString out;
    qsizetype at = 0;
    while (at < v.size()) {
        const qsizetype amp = v.indexOf(QLatin1Char('&'), at);
        const qsizetype semi = amp < 0 ? -1 : v.indexOf(QLatin1Char(';'), amp);
        // The '&' is copied with the text before it, and scanning resumes just after it so a later
        // '&' can still start a reference; with no ';' left, the rest is copied at once.
        if (amp < 0 || semi < 0 || semi - amp > 10) {
            out += v.mid(at, amp < 0 || semi < 0 ? -1 : amp + 1 - at);
            if (amp < 0 || semi < 0) break;
            at = amp + 1;
            continue;
        }
        out += v.mid(at, amp - at);
        const QString name = v.mid(amp + 1, semi - amp - 1).toString();
        bool ok = false;
        if (name.startsWith(QLatin1Char('#'))) {
            // "#x" or "#X" marks hex. toUInt rejects an empty or non-numeric rest, which leaves ok
            // false, so the reference is kept as text.
            const bool hex = name.size() > 1 && name[1].toLower() == QLatin1Char('x');
            const char32_t code = name.mid(hex ? 2 : 1).toUInt(&ok, hex ? 16 : 10);
            if (ok && code > 0 && code <= 0x10ffff) out += QString::fromUcs4(&code, 1);
        } else if (const auto it = named.constFind(name); it != named.cend()) {
            out += *it;
            ok = true;
        }
        if (!ok) out += v.mid(amp, semi + 1 - amp);
        at = semi + 1;
    }
    return out;
}

// Reads a table's opening tag into out. border is true for a positive number, cellpadding must be
// 0 to 40, width marks full width only when it is exactly 100%, and any other attribute refuses
// the tag. cellspacing must be present and written as "0": "0.0" passes the loop but fails the
// last check.
bool readTableTag(QStringView tag, PaintFrame& out) {
    const Tag t = readTag(tag, 0);
    if (!t.is(u"table") || t.end < 0) return false;
    for (const Attribute& a : t.attributes) {
        bool ok = true;
        if (a.is("border"))
            out.border = a.value.toInt(&ok) > 0;
        else if (a.is("cellpadding"))
            out.padding = a.value.toDouble(&ok);
        else if (a.is("cellspacing"))
            ok = a.value.toDouble(&ok) == 0 && ok;
        else if (a.is("width"))
            out.fullWidth = a.value.trimmed() == QLatin1String("100%");
        else
            ok = false;
        if (!ok || out.padding < 0 || out.padding > 40) return false;
    }
    // Spacing between cells is drawn by the text layout only.
    return t.attribute("cellspacing") == QLatin1String("0");
}

// Walks h from tag to tag. Text between tags goes to the open cell's reader, and must be white
// space when no cell is open. Tags other than td, th and tr inside a cell go to the reader; a td,
// th or tr tag first finishes the open cell, so a missing </td> is accepted. The result is true
// only with a tr opened, at least one cell, and any thead both opened and closed. out is cleared
// first and keeps the cells read so far when false is returned.
bool readRow(QStringView h, PaintRow& out) {
    out.clear();
    bool inRow = false, rowDone = false, inHead = false, headDone = false;
    std::optional<CellReader> reader;
    qsizetype i = 0;
    const qsizetype n = h.size();
    while (i < n) {
        const qsizetype lt = h.indexOf(QLatin1Char('<'), i);
        const QStringView text = h.mid(i, (lt < 0 ? n : lt) - i);
        if (reader) {
            if (!reader->text(text)) return false;
        } else {
            for (const QChar c : text)
                if (!c.isSpace()) return false; // loose text beside the cells
        }
        if (lt < 0) break;
        const Tag t = readTag(h, lt);
        if (t.end < 0) return false;
        i = t.end;
        const bool cellTag = t.is(u"td") || t.is(u"th");
        if (reader && !cellTag && !t.is(u"tr")) {
            if (!(t.close ? reader->close(t) : reader->open(t))) return false;
            continue;
        }
        if (reader && (cellTag || t.is(u"tr"))) {
            if (!reader->finish()) return false;
            reader.reset();
            // A </td> or </th> only ends the cell; one with no cell open falls through and is
            // refused below.
            if (cellTag && t.close) continue;
        }
        if (t.is(u"thead")) {
            // An opening thead must come before any tr and only once; its close needs an open
            // thead that is not yet closed.
            if (t.close ? !inHead || headDone : inHead || inRow) return false;
            (t.close ? headDone : inHead) = true;
        } else if (t.is(u"tr")) {
            if (t.close) {
                if (!inRow) return false;
                rowDone = true;
            } else {
                // A second tr is refused, even after </tr>, so a header holds one row; a tr with
                // attributes is refused too.
                if (inRow || !t.attributes.isEmpty()) return false;
                inRow = true;
            }
        } else if (cellTag && !t.close) {
            if (!inRow || rowDone) return false;
            out << PaintCell();
            PaintCell* cell = &out.last();
            // A header cell starts bold, centred and on a light blue background; its own
            // attributes below can still change these.
            if (t.is(u"th")) {
                cell->font.bold = true;
                cell->align = Qt::AlignHCenter;
                cell->background = QColor(0xdd, 0xe6, 0xf0);
            }
            for (const Attribute& a : t.attributes) {
                bool ok = true;
                if (a.is("colspan")) {
                    cell->span = a.value.toInt(&ok);
                    // colspan must be a whole number from 1 to 1000.
                    ok = ok && cell->span >= 1 && cell->span <= 1000;
                } else if (a.is("align")) {
                    ok = readAlign(a.value, cell->align);
                } else if (a.is("bgcolor")) {
                    cell->background = QColor(a.value);
                    ok = cell->background.isValid();
                } else if (a.is("width")) {
                    cell->width = a.value.trimmed();
                } else if (a.is("valign") || a.is("nowrap")) {
                    // rows are drawn centred and wrapped; a hint the painter may pass by
                } else {
                    ok = false;
                }
                if (!ok) return false;
            }
            // The reader holds a reference into out. No new cell is appended until this one is
            // finished, so the reference stays valid.
            reader.emplace(*cell);
        } else {
            return false;
        }
    }
    if (reader && !reader->finish()) return false; // a cell left open ends with the row
    // inHead == headDone accepts both a plain row and a closed thead, and refuses a thead left
    // open.
    return inRow && !out.isEmpty() && inHead == headDone;
}

} // namespace gravo::reports
