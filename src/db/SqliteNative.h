#pragma once
#include "db/Connection.h"

#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace gravo::db {

// A statement run on the sqlite3 handle under a SQLite connection (same
// connection, same transaction), for the analysis's per-row reads and writes:
// Qt's per-value conversions cost more there than the engine's own work. Values
// bind as the Qt driver binds them (a null text or variant as NULL, numbers as
// numbers, date-times as civil text).
class SqliteStatement {
public:
    // The connection's sqlite3 handle, or null when it is not SQLite.
    static sqlite3* handleOf(const Connection& c);

    SqliteStatement(const Connection& c, sqlite3* h, const QString& sql);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    // Resets the statement and binds values to its placeholders in order.
    void bind(const Values& values);
    // Resets the statement and binds the rows' values one after another to its
    // placeholders (a statement of many rows).
    void bindRows(const QList<Values>& rows);
    // Runs or moves to the next row: true while there is a row. Throws DbError.
    bool step();
    // The current row's column as text, null when NULL.
    QString text(int column) const;
    // The rows the last insert, update or delete on the handle changed.
    int changes() const;
    sqlite3_stmt* get() const { return stmt_; }

private:
    [[noreturn]] void fail() const;
    void begin(qsizetype values);
    void add(const QVariant& value);
    void end();

    // A value waiting to be bound: its text lies in text_ until the next bind,
    // where the engine reads it without a copy of its own.
    struct Slot {
        enum Kind { Null, Integer, Real, Text } kind;
        qint64 integer;
        double real;
        qsizetype at, size;
    };
    const Connection& c_;
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
    std::vector<Slot> slots_;
    QByteArray text_;
};

} // namespace gravo::db
