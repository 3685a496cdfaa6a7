#pragma once
#include "db/Connection.h"

#include <memory>

namespace gravo::db {

// Rows that travel to and from a PostgreSQL server on the driver's own
// connection (libpq), in the transaction the connection is in: rows go in with
// COPY … FROM STDIN, a round trip per few thousand rows instead of a statement
// text to build and parse, and rows come back in blocks through a cursor
// without a value object per cell. As any statement of the driver does, it
// ends what the driver's last statement left unread on the connection.
class PostgresStream {
public:
    // The stream of an open PostgreSQL connection; null for another engine.
    static std::unique_ptr<PostgresStream> open(const Connection& c);
    ~PostgresStream();

    // Empties the session's scratch table `scratch` (made when missing, with the
    // columns of `table` and a first column gravo_row) and streams rows of the
    // given columns into it,
    // numbered from 0 in gravo_row. Values are sent as they are bound (a
    // date-time as civil text; null as NULL). The names are identifiers as the
    // connection writes them. Throws DbError.
    void fill(const QString& scratch, const QString& table, const QStringList& columns,
              const QList<Values>& rows);

    // Streams rows of the given columns into the table itself: true when every
    // row is stored; false, with none stored, when one meets a stored row with
    // the same unique key. Inside a transaction the failed COPY is undone through
    // a savepoint, and the transaction goes on. Throws DbError on any other failure.
    bool copyInto(const QString& table, const QStringList& columns, const QList<Values>& rows);
    // copyInto in two steps: startCopy sends the rows and returns while the
    // server stores them; finishCopy waits for them and answers as copyInto does.
    // In between, nothing else may use the connection.
    void startCopy(const QString& table, const QStringList& columns, const QList<Values>& rows);
    bool finishCopy();

    // Runs a statement and returns its rows: a timestamp or date as a civil
    // QDateTime, anything else as text, NULL as an invalid value. Throws DbError.
    QList<Values> rows(const QString& sql);

    // Whether the connection is inside a transaction, where a cursor lives.
    bool inTransaction() const;
    // Opens a cursor over sql ("?" placeholders, values bound as text) that
    // fetch() reads in blocks of `block` rows; inside a transaction only. Throws
    // DbError.
    void declare(const QString& sql, const Values& values, int block);
    // Runs sql ("?" placeholders, the values written into it as quoted
    // literals) as COPY … TO STDOUT: the server sends every row while the
    // program reads them, with no round trip per block and no result object
    // to build. Its rows are read as a cursor's, by fetch() and value(). Until
    // the last row is read or the stream goes, nothing else may use the
    // connection. Throws DbError.
    void copyOut(const QString& sql, const Values& values);
    // Next row of the cursor or copy: false after the last. Throws DbError.
    bool fetch();
    // The current row's column as UTF-8 bytes, null when NULL; valid until the next fetch.
    const char* value(int column, int* length) const;

private:
    struct Private;
    explicit PostgresStream(std::unique_ptr<Private> d);
    std::unique_ptr<Private> d_;
};

} // namespace gravo::db
