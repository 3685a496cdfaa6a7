#pragma once
#include "db/Connection.h"

#include <memory>

namespace gravo::db {

class SqliteStatement;

// Writes rows through one statement that carries many of them: the text before
// the rows, one "(?, ?, …)" per row joined by commas, and the text after (a
// multi-row INSERT … VALUES, or an UPDATE from a VALUES list). A server engine
// then gets one round trip per batch instead of one per row; SQLite runs the
// statement on its own handle. The statement for a
// full batch is prepared once; the last, shorter batch gets its own.
class BatchWriter {
public:
    BatchWriter(const Connection& c, QString head, QString row, QString tail, int batchRows);
    ~BatchWriter();
    BatchWriter(BatchWriter&&) noexcept;
    // Queues one row's values (as many as its placeholders); writes when the batch is full.
    void add(const Values& row);
    // Writes the rows still queued.
    void flush();

private:
    QString statement(int rows) const;
    const Connection& c_;
    QString head_, row_, tail_;
    int batchRows_;
    int queued_ = 0;
    Values values_;
    std::unique_ptr<Prepared> full_;
    std::unique_ptr<SqliteStatement> fullNative_; // on SQLite, through its own handle
};

} // namespace gravo::db
