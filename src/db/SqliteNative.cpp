#include "db/SqliteNative.h"

#include "db/Dialect.h"
#include "syslib/Error.h"

#include <sqlite3.h>

namespace gravo::db {

sqlite3* SqliteStatement::handleOf(const Connection& c) {
    return c.dialect().sqliteHandle(c);
}

SqliteStatement::SqliteStatement(const Connection& c, sqlite3* h, const QString& sql)
    : c_(c), db_(h) {
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(h, text.constData(), int(text.size()), &stmt_, nullptr) != SQLITE_OK)
        fail();
}

SqliteStatement::~SqliteStatement() {
    sqlite3_finalize(stmt_);
}

void SqliteStatement::fail() const {
    throw DbError(c_.errorText(QString::fromUtf8(sqlite3_errmsg(db_))));
}

void SqliteStatement::bind(const Values& values) {
    sqlite3_reset(stmt_);
    for (qsizetype i = 0; i < values.size(); ++i) {
        const QVariant v = bindable(values[i]);
        const int at = int(i + 1);
        int rc = SQLITE_OK;
        switch (v.metaType().id()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
            rc = v.isNull() ? sqlite3_bind_null(stmt_, at)
                            : sqlite3_bind_int64(stmt_, at, v.toLongLong());
            break;
        case QMetaType::Double:
            rc = v.isNull() ? sqlite3_bind_null(stmt_, at)
                            : sqlite3_bind_double(stmt_, at, v.toDouble());
            break;
        default: {
            const QString s = v.toString();
            if (!v.isValid() || v.isNull() || s.isNull()) {
                rc = sqlite3_bind_null(stmt_, at);
            } else {
                rc = sqlite3_bind_text16(stmt_, at, s.utf16(), int(s.size() * sizeof(QChar)),
                                         SQLITE_TRANSIENT);
            }
        }
        }
        if (rc != SQLITE_OK) fail();
    }
}

int SqliteStatement::changes() const {
    return sqlite3_changes(db_);
}

bool SqliteStatement::step() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE) fail();
    return false;
}

} // namespace gravo::db
