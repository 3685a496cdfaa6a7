#pragma once
#include "reports/TableRows.h"

#include <QByteArray>
#include <QHash>
#include <vector>

namespace gravo::reports {

// The table rows of a report as the painter reads them, kept small enough to
// hold every row of a long report: each row's cell texts as UTF-8 in one buffer,
// and the look of its cells (spans, fonts, alignment, colours) shared with the
// rows that look alike. A page is then drawn from the rows as read once, without
// rendering the body again.
class RowStore {
public:
    // Keeps a row; returns its number, counted from 0.
    int add(const PaintRow& row);
    // The row as it was added.
    PaintRow at(int i) const;
    int size() const { return int(rows_.size()); }

private:
    struct Stored {
        qint64 from = 0;  // its texts in texts_, up to the next row's
        qint32 shape = 0; // into shapes_; -1 - n: odd_[n], kept as it is
    };
    std::vector<Stored> rows_;
    QByteArray texts_;
    QList<PaintRow> shapes_; // the cells without their lines
    QHash<QByteArray, int> shapeIndex_;
    std::vector<PaintRow> odd_; // rows whose texts hold the separators
};

} // namespace gravo::reports
