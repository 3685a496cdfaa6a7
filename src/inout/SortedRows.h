#pragma once
#include "inout/InOutSource.h"

#include <memory>
#include <vector>

class QTemporaryFile;

namespace gravo::inout {

// The rows of a source that reads whole tables and orders them itself, as an SQL
// engine's "Order By" would: numbers compare as numbers, everything else as text
// ignoring case; date-times are "YYYY-MM-DD HH:MM:SS" text. Rows beyond a memory
// budget are sorted in runs and written to temporary files, which are merged when
// the rows are handed on: the memory held stays the same however many rows come.
class SortedRows {
public:
    static constexpr qint64 DefaultBudget = 48LL * 1024 * 1024;
    explicit SortedRows(qint64 budgetBytes = DefaultBudget);
    ~SortedRows();
    SortedRows(const SortedRows&) = delete;
    SortedRows& operator=(const SortedRows&) = delete;

    void add(QStringList key, SourceRow row);
    // Hands the rows on in key order (rows of equal keys in the order added):
    // first their number, then each row. Returns the number.
    int handOn(const CountFn& total, const RowFn& fn);
    // The same with each row's key.
    using KeyedRowFn = std::function<void(const QStringList& key, const SourceRow& row)>;
    int handOn(const CountFn& total, const KeyedRowFn& fn);
    // How many runs went to temporary files so far.
    int spilledRuns() const { return int(runs_.size()); }

    struct Keyed {
        QStringList key;
        SourceRow row;
    };

private:
    void spill();

    qint64 budget_;
    qint64 bytes_ = 0;
    qint64 count_ = 0;
    std::vector<Keyed> rows_;
    std::vector<std::unique_ptr<QTemporaryFile>> runs_;
};

} // namespace gravo::inout
