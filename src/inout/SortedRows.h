#pragma once
#include "inout/InOutSource.h"

#include <vector>

namespace gravo::inout {

// The rows of a source that reads whole tables and orders them itself, as an SQL
// engine's "Order By" would: numbers compare as numbers, everything else as text
// ignoring case; date-times are "YYYY-MM-DD HH:MM:SS" text.
class SortedRows {
public:
    void add(QStringList key, SourceRow row) { rows_.push_back({std::move(key), std::move(row)}); }
    // Hands the rows on in key order (rows of equal keys in the order added):
    // first their number, then each row. Returns the number.
    int handOn(const CountFn& total, const RowFn& fn);

private:
    struct Keyed {
        QStringList key;
        SourceRow row;
    };
    std::vector<Keyed> rows_;
};

} // namespace gravo::inout
