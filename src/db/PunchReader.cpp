#include "db/PunchReader.h"

#include "db/Dialect.h"
#include "db/PostgresStream.h"
#include "db/SqliteNative.h"
#include "syslib/CivilTime.h"

#include <QByteArray>
#include <sqlite3.h>

namespace gravo::db {

struct PunchReader::Native {
    Native(const Connection& c, sqlite3* h, const QString& sql) : statement(c, h, sql) {}
    SqliteStatement statement;
};

PunchReader::PunchReader(const Connection& c, const QString& sql, const Values& values) : c_(c) {
    if (sqlite3* h = SqliteStatement::handleOf(c)) {
        native_ = std::make_unique<Native>(c, h, sql);
        native_->statement.bind(values);
        return;
    }
    // A server streams the rows (COPY … TO STDOUT) while the pass reads them.
    server_ = PostgresStream::open(c);
    if (server_) {
        // The rows are wanted in the index's order, streamed as they are found.
        if (server_->inTransaction()) {
            const Dialect::Setting order = c.dialect().indexOrder();
            indexOrderOff_ = order.off;
            if (!order.on.isEmpty()) server_->rows(order.on);
        }
        server_->copyOut(sql, values);
        return;
    }
    query_ = std::make_unique<QSqlQuery>(c.run(sql, values));
}

PunchReader::~PunchReader() = default;

// The rows come by holder: his number is turned into text once.
void PunchReader::setHolder(const char* h, int length) {
    if (!h) {
        lastHolder_.clear();
        holderNo_ = QString();
    } else if (lastHolder_.isNull() || length != lastHolder_.size() ||
               memcmp(h, lastHolder_.constData(), size_t(length)) != 0) {
        lastHolder_ = QByteArray(h, length);
        holderNo_ = QString::fromUtf8(lastHolder_);
    }
}

bool PunchReader::next() {
    if (query_) {
        if (!db::next(*query_)) return end();
        holderNo_ = query_->value(0).toString();
        time_ = civilFromValue(query_->value(1));
        return true;
    }
    if (server_) {
        if (!server_->fetch()) {
            if (!ended_ && !indexOrderOff_.isEmpty()) server_->rows(indexOrderOff_);
            return end();
        }
        int n = 0;
        const char* h = server_->value(0, &n);
        setHolder(h, n);
        const char* t = server_->value(1, &n);
        time_ = civilFromUtf8(t, n);
        return true;
    }
    // SQLite would run a statement stepped past its end again.
    if (ended_ || !native_->statement.step()) return end();
    sqlite3_stmt* s = native_->statement.get();
    setHolder(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)), sqlite3_column_bytes(s, 0));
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
        time_ = civilFromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 1)),
                              sqlite3_column_bytes(s, 1));
    }
    return true;
}

} // namespace gravo::db
