/*
 * Queues rows of values and writes them as multi-row statements built by manyRows from head, row
 * and tail, batchRows rows to a statement. add() writes by itself whenever a batch fills; flush()
 * writes any shorter remainder, so it must be called after the last add(). On a native SQLite
 * handle the statement runs through SqliteStatement, and elsewhere through Prepared.
 */
#include "db/BatchWriter.h"

#include "db/BatchInsert.h"
#include "db/SqliteNative.h"

namespace gravo::db {

BatchWriter::BatchWriter(const Connection& c, QString head, QString row, QString tail,
                         int batchRows)
    : c_(c), head_(std::move(head)), row_(std::move(row)), tail_(std::move(tail)),
      batchRows_(qMax(1, batchRows)) {}

BatchWriter::~BatchWriter() = default;
BatchWriter::BatchWriter(BatchWriter&&) noexcept = default;

QString BatchWriter::statement(int rows) const {
    return manyRows(head_, row_, rows, tail_);
}

void BatchWriter::add(const Values& row) {
    values_ += row;
    // queued_ counts the rows, while values_ holds all their values in one flat list, in order.
    if (++queued_ == batchRows_) flush();
}

void BatchWriter::flush() {
    if (queued_ == 0) return;
    if (sqlite3* h = SqliteStatement::handleOf(c_)) {
        std::unique_ptr<SqliteStatement> tail;
        // A full batch reuses one statement, prepared on first use; a shorter batch gets its own
        // statement, used once.
        if (queued_ == batchRows_ && !fullNative_)
            fullNative_ = std::make_unique<SqliteStatement>(c_, h, statement(batchRows_));
        else if (queued_ != batchRows_)
            tail = std::make_unique<SqliteStatement>(c_, h, statement(queued_));
        SqliteStatement& s = tail ? *tail : *fullNative_;
        s.bind(values_);
        s.step();
    } else if (queued_ == batchRows_) {
        if (!full_) full_ = std::make_unique<Prepared>(c_, statement(batchRows_));
        full_->exec(values_);
    } else {
        Prepared(c_, statement(queued_)).exec(values_);
    }
    // Reached only after the write, so values_ and queued_ are reset together and the next batch
    // starts empty.
    values_.clear();
    queued_ = 0;
}

} // namespace gravo::db
