#pragma once
#include "db/Connection.h"

#include <memory>

namespace gravo::db {

// Rows inserted "on conflict do nothing" in chunks, telling for each row whether
// it was stored or met a row with the same unique key (stored before, by another
// copy meanwhile, or earlier in the same chunk).
//
// On PostgreSQL a chunk is one multi-row statement, prepared once per run, that
// returns the keys of the rows it stored: a round trip per chunk instead of one
// per row. SQLite has no round trips to save; there each row is one run of a
// prepared single-row insert, its fastest path.
// A statement that carries many rows: head, then `row` ("(?, ?)") `rows` times
// joined by commas, then tail.
QString manyRows(const QString& head, const QString& row, qsizetype rows, const QString& tail);

class BatchInsert {
public:
    // keyColumns: the positions in columns of the unique key that decides a conflict.
    BatchInsert(const Connection& c, const QString& table, const QStringList& columns,
                QList<int> keyColumns, int chunkRows = 500);
    ~BatchInsert();
    BatchInsert(const BatchInsert&) = delete;
    BatchInsert& operator=(const BatchInsert&) = delete;

    void add(Values row) { pending_.push_back(std::move(row)); }
    qsizetype pending() const { return pending_.size(); }
    bool full() const { return pending_.size() >= chunkRows_; }
    // Writes the pending rows; returns for each, in the order added, whether it
    // was stored. Throws DbError.
    QList<bool> flush();

private:
    QString statement(qsizetype rows) const;
    QList<bool> flushRowByRow();
    QList<bool> flushChunk();
    QString keyOf(const Values& row) const;

    const Connection& c_;
    QString table_;
    QStringList columns_;
    QList<int> key_;
    int chunkRows_;
    QList<Values> pending_;
    std::unique_ptr<Prepared> full_; // the statement of a whole chunk
};

} // namespace gravo::db
