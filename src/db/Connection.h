#pragma once
#include "db/ConnectionString.h"

#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

namespace gravo::db {

class Dialect;

// Values bound into a statement: positional ('?') in order, or named (':date1').
using Values = QVariantList;
using NamedValues = QList<QPair<QString, QVariant>>;

// One database connection, opened from an OLE DB-style connection string.
// Statements run through it bind every value; a date-time is bound as civil text.
// Errors are thrown as gravo::DbError with the engine's text, never a password.
class Connection {
public:
    // ReadWrite creates a missing SQLite file (owner-only: it holds personnel data
    // and PIN hashes); Existing refuses to, naming the missing file.
    enum class Mode { ReadWrite, ReadOnly, Existing };

    Connection();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Opens the connection. baseDir resolves a relative SQLite file name (the
    // working directory). Throws DbError.
    void open(const QString& connString, const QString& baseDir, Mode mode = Mode::ReadWrite);
    // Tries to open; an empty text on success, else the reason (no password).
    static QString test(const QString& connString, const QString& baseDir,
                        Mode mode = Mode::ReadOnly);
    void close();
    bool isOpen() const;

    Engine engine() const { return engine_; }
    // What this connection's engine does its own way.
    const Dialect& dialect() const { return *dialect_; }
    QSqlDatabase database() const;
    QString redactedString() const { return redacted_; }

    // Table and column names: checked against [A-Za-z_][A-Za-z0-9_]*. Names of this
    // system's own tables are written bare (every engine folds them alike); with
    // setQuoteIdentifiers(true), as for another program's database, they are quoted
    // with the driver's escaping. Throws gravo::Error("Field Name Error!") otherwise.
    QString identifier(const QString& name) const;
    void setQuoteIdentifiers(bool on) { quoteIdentifiers_ = on; }

    // Prepares and runs a statement with bound values; the query is positioned
    // before its first row. An insert, update or delete with values is prepared
    // once per connection and run again with new values (on PostgreSQL a prepared
    // statement otherwise costs three round trips: prepare, execute, deallocate);
    // the query returned then shares its result with the next run of the same text.
    // Throws DbError.
    QSqlQuery run(const QString& sql, const Values& values = {}, bool forwardOnly = true) const;
    QSqlQuery runNamed(const QString& sql, const NamedValues& values,
                       bool forwardOnly = true) const;

    // Begins, commits or rolls back a transaction (see Transaction). Inside a
    // transaction these work on a savepoint: an inner rollback undoes the inner
    // part only, and only the outermost commit makes anything lasting.
    void begin();
    // Begins a transaction holding the database's run lock (see RunTransaction).
    void beginRun();
    void commit();
    void rollback();
    // How deep the transactions opened through this connection are nested (0: none).
    int transactionDepth() const { return depth_; }

    // A query failure as the text to show, with the password scrubbed out.
    QString errorText(const QString& what) const;
    // Throws DbError with the driver's text, scrubbed, after the context.
    [[noreturn]] void fail(const QString& context, const QString& driverText) const;

private:
    QSqlQuery& prepared(const QString& sql) const;
    QString name_;
    // Write statements prepared by run(), by their text.
    mutable QHash<QString, QSqlQuery> prepared_;
    Engine engine_ = Engine::Unknown;
    const Dialect* dialect_;
    QString redacted_;
    QString password_;
    bool quoteIdentifiers_ = false;
    int depth_ = 0;
};

// A statement prepared once and run many times with new values (inserts of an
// import or an analysis run). Throws DbError.
class Prepared {
public:
    Prepared(const Connection& c, const QString& sql);
    // Runs with the values; the query is positioned before its first row.
    QSqlQuery& exec(const Values& values);

private:
    const Connection& c_;
    QSqlQuery q_;
};

// Moves to the next row. A statement that fails while its rows are read (a
// damaged file, a lost server) throws DbError instead of looking like the end of
// the rows.
bool next(QSqlQuery& q);
inline bool next(QSqlQuery&& q) {
    return next(q);
}

// A value as it is bound: date-times as civil text, everything else unchanged.
QVariant bindable(const QVariant& v);

// Rolls back on destruction unless commit() was called.
class Transaction {
public:
    explicit Transaction(Connection& c) : c_(c) { c_.begin(); }
    ~Transaction() {
        if (!done_) {
            try {
                c_.rollback();
            } catch (...) {
            }
        }
    }
    void commit() {
        c_.commit();
        done_ = true;
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

protected:
    struct Run {};
    Transaction(Connection& c, Run) : c_(c) { c_.beginRun(); }

private:
    Connection& c_;
    bool done_ = false;
};

// A transaction that also holds the database's run lock, so that runs which
// rewrite shared rows (analysis, provisioning, the start-up repair) follow one
// another on one database, whichever desktop or command starts them: on SQLite
// the write lock (BEGIN IMMEDIATE), on PostgreSQL a transaction-scoped advisory
// lock. A run waits for the one in progress; after the busy timeout it ends with
// gravo::Error "RunInProgress".
class RunTransaction : public Transaction {
public:
    explicit RunTransaction(Connection& c) : Transaction(c, Run{}) {}
};

// How long a statement waits for another copy's lock before it gives up.
inline constexpr int BusyTimeoutMs = 15000;

} // namespace gravo::db
