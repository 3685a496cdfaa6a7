/*
 * Buffers keyed rows and hands them on in key order. add estimates each row's size with sizeOf,
 * and once the running total passes the budget, spill stable-sorts the buffer and writes it to a
 * new temporary file. If nothing was spilled, handOn sorts what is still in memory. Otherwise it
 * spills the remainder and merges every file, reading each through its own Run and taking the
 * smallest current key from a priority queue. After handOn the object is empty again and can take
 * new rows.
 */
#include "inout/SortedRows.h"

#include "syslib/Error.h"

#include <QDataStream>
#include <QTemporaryFile>

#include <algorithm>
#include <queue>

namespace gravo::inout {

namespace {

// Both sides must parse as numbers to compare numerically, so "9" comes before "10"; "9" against
// "x10" falls back to case-insensitive text.
int compareKey(const QString& a, const QString& b) {
    bool okA = false, okB = false;
    const double x = a.toDouble(&okA);
    const double y = b.toDouble(&okB);
    if (okA && okB) return x < y ? -1 : (x > y ? 1 : 0);
    return a.compare(b, Qt::CaseInsensitive);
}

// Compares column by column up to the shorter key, and equal prefixes give false, so {"a"} and
// {"a","b"} count as equal and keep their added order.
bool keyLess(const QStringList& a, const QStringList& b) {
    for (qsizetype i = 0; i < a.size() && i < b.size(); ++i) {
        const int c = compareKey(a[i], b[i]);
        if (c != 0) return c < 0;
    }
    return false;
}

// What a row costs in memory, roughly: enough to keep the budget.
qint64 sizeOf(const QStringList& key, const SourceRow& row) {
    // Example: key {"AB"} and a row holding one string "xyz" cost 96 + (32 + 4) + (48 + 6) = 186.
    qint64 n = 96;
    for (const QString& k : key)
        n += 32 + 2 * k.size();
    for (const QVariant& v : row)
        n += 48 + (v.typeId() == QMetaType::QString ? 2 * v.toString().size() : 0);
    return n;
}

Error spillError(const QString& why) {
    return Error(QStringLiteral("Sorting the rows needs room for a temporary file: %1").arg(why));
}

// One sorted run read back from its file, a row at a time.
class Run {
public:
    explicit Run(QTemporaryFile& f) : f_(f), in_(&f_) {
        // A run is read back from its start, because writing in spill leaves the file position at
        // its end.
        if (!f_.seek(0)) throw spillError(f_.errorString());
        advance();
    }
    bool done() const { return done_; }
    const SortedRows::Keyed& current() const { return current_; }
    void advance() {
        // At the end current_ is reset, so current() means something only while done() is false.
        if (in_.atEnd()) {
            done_ = true;
            current_ = {};
            return;
        }
        in_ >> current_.key >> current_.row;
        if (in_.status() != QDataStream::Ok) throw spillError(f_.errorString());
    }

private:
    QTemporaryFile& f_;
    QDataStream in_;
    SortedRows::Keyed current_;
    bool done_ = false;
};

} // namespace

SortedRows::SortedRows(qint64 budgetBytes) : budget_(budgetBytes) {}
SortedRows::~SortedRows() = default;

void SortedRows::add(QStringList key, SourceRow row) {
    bytes_ += sizeOf(key, row);
    rows_.push_back({std::move(key), std::move(row)});
    ++count_;
    // The row that crosses the budget is spilled along with the rest, which leaves the buffer
    // empty.
    if (bytes_ > budget_) spill();
}

void SortedRows::spill() {
    // A stable sort keeps rows of equal keys in their added order within the run.
    std::stable_sort(rows_.begin(), rows_.end(),
                     [](const Keyed& a, const Keyed& b) { return keyLess(a.key, b.key); });
    auto f = std::make_unique<QTemporaryFile>();
    if (!f->open()) throw spillError(f->errorString());
    {
        QDataStream out(f.get());
        for (const Keyed& k : rows_)
            out << k.key << k.row;
        if (out.status() != QDataStream::Ok || !f->flush()) throw spillError(f->errorString());
    }
    // The file stays open and owned here until handOn merges it; destroying the QTemporaryFile
    // removes the file.
    runs_.push_back(std::move(f));
    rows_.clear();
    // shrink_to_fit gives back the buffer's capacity, so memory falls back after each spill
    // instead of staying at its peak.
    rows_.shrink_to_fit();
    bytes_ = 0;
}

int SortedRows::handOn(const CountFn& total, const RowFn& fn) {
    return handOn(total, [&fn](const QStringList&, const SourceRow& row) { fn(row); });
}

int SortedRows::handOn(const CountFn& total, const KeyedRowFn& fn) {
    const int n = int(count_);
    // The caller gets the count before any row, which lets it size progress up front.
    total(n);
    if (runs_.empty()) {
        std::stable_sort(rows_.begin(), rows_.end(),
                         [](const Keyed& a, const Keyed& b) { return keyLess(a.key, b.key); });
        // Each row is let go once handed on.
        std::vector<Keyed> rows = std::move(rows_);
        // After the move, clear() puts rows_ into a known empty state for the next add.
        rows_.clear();
        for (Keyed& k : rows) {
            fn(k.key, k.row);
            k = Keyed();
        }
    } else {
        // The rows still in memory become the last run, so every row is merged from files and
        // later-added rows sit in later runs.
        if (!rows_.empty()) spill();
        std::vector<std::unique_ptr<Run>> runs;
        for (auto& f : runs_)
            runs.push_back(std::make_unique<Run>(*f));
        // The run that came first wins a tie: rows of equal keys stay in the order added.
        const auto later = [&runs](size_t a, size_t b) {
            if (keyLess(runs[b]->current().key, runs[a]->current().key)) return true;
            if (keyLess(runs[a]->current().key, runs[b]->current().key)) return false;
            return a > b;
        };
        // priority_queue keeps on top the run that nothing is later than: the smallest current
        // key, and on equal keys the lower run index. Example: runs 0 and 1 both at key {"5"} make
        // later(1,0) true, so run 0 is handed on first.
        std::priority_queue<size_t, std::vector<size_t>, decltype(later)> next(later);
        for (size_t i = 0; i < runs.size(); ++i)
            if (!runs[i]->done()) next.push(i);
        while (!next.empty()) {
            const size_t i = next.top();
            next.pop();
            fn(runs[i]->current().key, runs[i]->current().row);
            runs[i]->advance();
            // A run goes back into the queue only while it has rows; an exhausted run drops out.
            if (!runs[i]->done()) next.push(i);
        }
        // Clearing runs_ destroys the temporary files.
        runs_.clear();
    }
    count_ = 0;
    bytes_ = 0;
    return n;
}

} // namespace gravo::inout
