#pragma once
#include "db/Connection.h"

#include <memory>
#include <utility>
#include <vector>

namespace gravo::db {

class PostgresStream;
class SqliteStatement;

// The rows of a statement whose columns are read as text (a month's roster: a
// holder number and a shift number per day). On SQLite they come straight from
// the handle, on PostgreSQL inside a transaction in blocks through a cursor, and
// a short text seen before is shared instead of copied (the same few shift
// numbers fill 300,000 cells); elsewhere through the query. All give the same
// texts, a null column as a null text; a date-time is best selected as text.
class TextRows {
public:
    TextRows(const Connection& c, const QString& sql, const Values& values);
    ~TextRows();
    TextRows(const TextRows&) = delete;
    TextRows& operator=(const TextRows&) = delete;

    // Moves to the next row; false after the last. Throws DbError.
    bool next();
    QString text(int column);

private:
    static constexpr int BlockRows = 10000;
    std::unique_ptr<SqliteStatement> native_;
    std::unique_ptr<PostgresStream> server_;
    std::unique_ptr<QSqlQuery> query_;
    std::vector<std::pair<QByteArray, QString>> seen_;
};

} // namespace gravo::db
