/*
 * Collects a page's glyph runs and rules and draws them all at once. text() appends each run to
 * the entry for its raw font, with positions already shifted onto the page. draw() paints one
 * glyph run per font, then the rules after joinedRules() has sorted them and merged touching
 * collinear pieces. Both lists are emptied by draw(), so each page starts from nothing.
 */
#include "reports/PageInk.h"

#include <algorithm>
#include <QPainter>
#include <QPen>
#include <tuple>

namespace gravo::reports {

void PageInk::text(const QGlyphRun& g, QPointF at) {
    const QRawFont font = g.rawFont();
    // A linear search by font keeps one Run per distinct QRawFont, in the order the fonts first
    // appear.
    auto it =
        std::find_if(runs_.begin(), runs_.end(), [&](const Run& r) { return r.font == font; });
    if (it == runs_.end()) it = runs_.insert(runs_.end(), Run{font, {}, {}});
    it->glyphs += g.glyphIndexes();
    // Positions are stored absolute, which lets draw() paint every run at origin (0, 0).
    for (const QPointF& pt : g.positions())
        it->at << pt + at;
}

// Upright rules by their x, level ones by their y, each run of touching ones joined
// into one; any other line as it is.
QList<QLineF> PageInk::joinedRules() {
    // Upright lines sort first, by x and then by top end; other lines sort by y and then by left
    // end, so pieces of one column edge or row line end up next to each other.
    auto key = [](const QLineF& l) {
        return l.x1() == l.x2() ? std::tuple(0, l.x1(), std::min(l.y1(), l.y2()))
                                : std::tuple(1, l.y1(), std::min(l.x1(), l.x2()));
    };
    std::sort(lines_.begin(), lines_.end(),
              [&](const QLineF& a, const QLineF& b) { return key(a) < key(b); });
    QList<QLineF> joined;
    for (const QLineF& l : lines_) {
        const bool upright = l.x1() == l.x2();
        // A slanted line is passed through as it is and is never merged.
        if (!upright && l.y1() != l.y2()) {
            joined << l;
            continue;
        }
        // Ends are reordered so p1 is the top or left end; the merge tests below compare against
        // last.y2() or last.x2() and depend on that.
        const QLineF n =
            upright ? QLineF(l.x1(), std::min(l.y1(), l.y2()), l.x1(), std::max(l.y1(), l.y2()))
                    : QLineF(std::min(l.x1(), l.x2()), l.y1(), std::max(l.x1(), l.x2()), l.y1());
        if (!joined.isEmpty()) {
            QLineF& last = joined.last();
            const bool lastUpright = last.x1() == last.x2(), lastLevel = last.y1() == last.y2();
            // Joins pieces that overlap or have a gap of at most 0.01. For example, (5,0)-(5,10)
            // followed by (5,10.005)-(5,20) becomes (5,0)-(5,20).
            if (upright && lastUpright && last.x1() == n.x1() && n.y1() <= last.y2() + 0.01) {
                last.setP2(QPointF(last.x2(), std::max(last.y2(), n.y2())));
                continue;
            }
            if (!upright && lastLevel && last.y1() == n.y1() && n.x1() <= last.x2() + 0.01) {
                last.setP2(QPointF(std::max(last.x2(), n.x2()), last.y2()));
                continue;
            }
        }
        joined << n;
    }
    // The rules are consumed here, so a second call returns nothing until more are added.
    lines_.clear();
    return joined;
}

void PageInk::draw(QPainter& p, double ruleWidth, const QColor& ruleColour) {
    for (const Run& r : runs_) {
        QGlyphRun g;
        g.setRawFont(r.font);
        g.setGlyphIndexes(r.glyphs);
        g.setPositions(r.at);
        p.drawGlyphRun(QPointF(0, 0), g);
    }
    runs_.clear();
    // With no rules, the pen change and save/restore are skipped.
    if (lines_.isEmpty()) return;
    const QList<QLineF> rules = joinedRules();
    p.save();
    p.setPen(QPen(ruleColour, ruleWidth, Qt::SolidLine, Qt::FlatCap));
    p.drawLines(rules);
    p.restore();
}

} // namespace gravo::reports
