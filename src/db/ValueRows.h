#pragma once
#include "db/Connection.h"

#include <memory>
#include <vector>

namespace gravo::db {

class SqliteStatement;

// The rows of a statement read forward once, each value as the driver hands it.
// On SQLite they come straight from the engine's handle, as the Qt driver would
// give them (an integer as qint64, a real as double, text as QString, a blob as
// QByteArray, NULL as a null QString), and a text equal to the same column's
// text in the row before is shared instead of copied (a month of punches repeats
// each card and date tens of times). Elsewhere they come through a forward-only
// query.
class ValueRows {
public:
    // Throws DbError when the statement cannot run.
    ValueRows(const Connection& c, const QString& sql, const Values& values);
    ~ValueRows();
    ValueRows(const ValueRows&) = delete;
    ValueRows& operator=(const ValueRows&) = delete;

    // Moves to the next row and puts its first row.size() values (as many as the
    // statement has at most) into row; false after the last. Throws DbError.
    bool next(QVariantList& row);

private:
    // A column's last text, to share with the next row when it is the same.
    struct Last {
        QByteArray bytes;
        QVariant value;
    };
    QVariant textAt(int column);
    std::unique_ptr<SqliteStatement> native_;
    std::unique_ptr<QSqlQuery> query_;
    int queryColumns_ = 0;
    std::vector<Last> last_;
};

} // namespace gravo::db
