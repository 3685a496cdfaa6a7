#include "inout/SortedRows.h"

#include <algorithm>

namespace gravo::inout {

namespace {

int compareKey(const QString& a, const QString& b) {
    bool okA = false, okB = false;
    const double x = a.toDouble(&okA);
    const double y = b.toDouble(&okB);
    if (okA && okB) return x < y ? -1 : (x > y ? 1 : 0);
    return a.compare(b, Qt::CaseInsensitive);
}

} // namespace

int SortedRows::handOn(const CountFn& total, const RowFn& fn) {
    std::stable_sort(rows_.begin(), rows_.end(), [](const Keyed& a, const Keyed& b) {
        for (qsizetype i = 0; i < a.key.size() && i < b.key.size(); ++i) {
            const int c = compareKey(a.key[i], b.key[i]);
            if (c != 0) return c < 0;
        }
        return false;
    });
    const int n = int(rows_.size());
    total(n);
    // Each row is let go once handed on.
    std::vector<Keyed> rows = std::move(rows_);
    rows_.clear();
    for (Keyed& k : rows) {
        fn(k.row);
        k = Keyed();
    }
    return n;
}

} // namespace gravo::inout
