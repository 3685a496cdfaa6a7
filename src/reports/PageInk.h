#pragma once
#include <QColor>
#include <QGlyphRun>
#include <QLineF>
#include <QList>
#include <QRawFont>
#include <vector>

class QPainter;

namespace gravo::reports {

// What a page of table rows draws at its end in one go: the rules, collinear ones
// joined, and the text of its cells, one run of glyphs per font. The PDF then
// holds a line per column edge and a text object per font instead of one for each
// cell.
class PageInk {
public:
    // A rule, drawn by draw() in the width and colour it is given.
    void rule(const QLineF& line) { lines_ << line; }
    // A run of glyphs drawn with its origin at `at`.
    void text(const QGlyphRun& run, QPointF at);
    // Draws what was added (the text, then the rules) and forgets it.
    void draw(QPainter& p, double ruleWidth, const QColor& ruleColour);

private:
    struct Run {
        QRawFont font;
        QList<quint32> glyphs;
        QList<QPointF> at;
    };
    QList<QLineF> joinedRules();

    QList<QLineF> lines_;
    std::vector<Run> runs_;
};

} // namespace gravo::reports
