/*
 * Picks one of three sources at construction: a SqliteStatement on the SQLite handle, a PostgreSQL
 * cursor fetched in blocks of BlockRows, or a generic query. Afterwards, next and text dispatch on
 * whichever pointer is set.
 */
#include "db/TextRows.h"

#include "db/PostgresStream.h"
#include "db/SqliteNative.h"

#include <cstring>
#include <sqlite3.h>

namespace gravo::db {

TextRows::TextRows(const Connection& c, const QString& sql, const Values& values) {
    if (sqlite3* h = SqliteStatement::handleOf(c)) {
        native_ = std::make_unique<SqliteStatement>(c, h, sql);
        native_->bind(values);
        return;
    }
    server_ = PostgresStream::open(c);
    // A cursor needs a transaction, so outside one the stream is dropped and the generic query
    // runs instead.
    if (server_ && server_->inTransaction()) {
        server_->declare(sql, values, BlockRows);
        return;
    }
    server_.reset();
    query_ = std::make_unique<QSqlQuery>(c.run(sql, values));
}

TextRows::~TextRows() = default;

bool TextRows::next() {
    if (query_) return db::next(*query_);
    return server_ ? server_->fetch() : native_->step();
}

QString TextRows::text(int column) {
    if (query_) return query_->value(column).toString();
    const char* t = nullptr;
    int n = 0;
    if (server_) {
        t = server_->value(column, &n);
    } else {
        sqlite3_stmt* s = native_->get();
        t = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
        n = sqlite3_column_bytes(s, column);
    }
    if (!t) return QString();
    // Only texts of 16 bytes or fewer are looked up, and at most 64 are remembered, so the linear
    // search stays short; a longer text, or a 65th distinct one, is converted on every call.
    if (n > 16) return QString::fromUtf8(t, n);
    for (const auto& [bytes, text] : seen_)
        if (bytes.size() == n && std::memcmp(bytes.constData(), t, size_t(n)) == 0) return text;
    QString text = QString::fromUtf8(t, n);
    if (seen_.size() < 64) seen_.emplace_back(QByteArray(t, n), text);
    return text;
}

} // namespace gravo::db
