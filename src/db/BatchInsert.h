#pragma once
#include "db/Connection.h"

#include <memory>

struct sqlite3;

namespace gravo::db {

class PostgresStream;
class SqliteStatement;

// A statement that carries many rows: head, then `row` ("(?, ?)") `rows` times
// joined by commas, then tail.
QString manyRows(const QString& head, const QString& row, qsizetype rows, const QString& tail);

// Rows inserted "on conflict do nothing" in chunks, telling for each row whether
// it was stored or met a row with the same unique key (stored before, by another
// copy meanwhile, or earlier in the same chunk).
//
// On PostgreSQL a chunk is streamed in bulk (COPY) and inserted by one statement
// that returns the keys of the rows it stored (where the connection cannot
// stream, one multi-row statement prepared once per run): a few round trips per
// chunk instead of one per row. On SQLite a chunk goes in multi-row statements
// prepared once on the engine's own handle: each run of a statement costs about
// as much as a row it inserts.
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
    // Writes the pending rows and waits for the rows sent before; returns for each
    // row not told yet, in the order added, whether it was stored. Throws DbError.
    QList<bool> flush();

    // Where the engine takes rows in bulk while the program goes on (PostgreSQL's
    // COPY), send() starts the pending rows on their way and returns at once: the
    // program reads the next chunk while the server stores this one. Elsewhere it
    // writes them as flush() does. Returns what flush() returns of the rows
    // written already. Until collect() or flush(), nothing else may use the
    // connection: collect, act on what it tells (statements, a commit), then send.
    QList<bool> send();
    // Waits for the rows sent; for each, in the order added, whether it was stored.
    QList<bool> collect();
    // Rows sent whose outcome is not known yet.
    qsizetype sent() const { return sent_.size(); }
    // Gives up the rows on their way (the transaction is being rolled back).
    void abandon();

private:
    QString statement(qsizetype rows) const;
    QList<bool> flushRowByRow();
    QList<bool> flushNative(sqlite3* h);
    QList<bool> flushChunk();
    // For each row, whether it was stored, from the keys of the rows stored.
    QList<bool> matchStored(const QList<Values>& rows, const QList<Values>& storedKeys) const;
    // Inserts the pending rows in one statement; the keys of those stored.
    QList<Values> insertedKeys();
    QStringList keyColumns() const;
    QString keyOf(const Values& row) const;

    // Rows to one SQLite statement at most.
    static constexpr qsizetype NativeRows = 500;

    const Connection& c_;
    QString table_;
    QStringList columns_;
    QList<int> key_;
    int chunkRows_;
    QList<Values> pending_;
    QList<Values> sent_;                      // on their way, not told yet
    std::unique_ptr<PostgresStream> stream_;  // the way, on PostgreSQL
    std::unique_ptr<Prepared> full_;          // the statement of a whole chunk
    std::unique_ptr<SqliteStatement> native_; // SQLite's insert of a whole chunk
};

} // namespace gravo::db
