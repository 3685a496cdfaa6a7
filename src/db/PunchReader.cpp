#include "db/PunchReader.h"

#include "db/SqliteNative.h"
#include "syslib/CivilTime.h"

#include <QByteArray>
#include <sqlite3.h>

namespace gravo::db {

struct PunchReader::Native {
    Native(const Connection& c, sqlite3* h, const QString& sql) : statement(c, h, sql) {}
    SqliteStatement statement;
    QByteArray lastHolder;
};

PunchReader::PunchReader(const Connection& c, const QString& sql, const Values& values) : c_(c) {
    if (sqlite3* h = SqliteStatement::handleOf(c)) {
        native_ = std::make_unique<Native>(c, h, sql);
        native_->statement.bind(values);
        return;
    }
    query_ = std::make_unique<QSqlQuery>(c.run(sql, values));
}

PunchReader::~PunchReader() = default;

bool PunchReader::next() {
    if (query_) {
        if (!db::next(*query_)) return false;
        holderNo_ = query_->value(0).toString();
        time_ = civilFromValue(query_->value(1));
        return true;
    }
    if (!native_->statement.step()) return false;
    sqlite3_stmt* s = native_->statement.get();
    // The rows come by holder: his number is turned into text once.
    const auto* h = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    const int hn = sqlite3_column_bytes(s, 0);
    if (!h) {
        native_->lastHolder.clear();
        holderNo_ = QString();
    } else if (native_->lastHolder.isNull() || hn != native_->lastHolder.size() ||
               memcmp(h, native_->lastHolder.constData(), size_t(hn)) != 0) {
        native_->lastHolder = QByteArray(h, hn);
        holderNo_ = QString::fromUtf8(native_->lastHolder);
    }
    // As the generic query would hand them over: text, a number, or null.
    switch (sqlite3_column_type(s, 1)) {
    case SQLITE_NULL:
        time_ = QDateTime();
        break;
    case SQLITE_INTEGER:
        time_ = civilFromValue(QVariant(qlonglong(sqlite3_column_int64(s, 1))));
        break;
    case SQLITE_FLOAT:
        time_ = civilFromValue(QVariant(sqlite3_column_double(s, 1)));
        break;
    default:
        time_ = civilFromValue(QVariant(QString::fromUtf8(
            reinterpret_cast<const char*>(sqlite3_column_text(s, 1)), sqlite3_column_bytes(s, 1))));
    }
    return true;
}

} // namespace gravo::db
