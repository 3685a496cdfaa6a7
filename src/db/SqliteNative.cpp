/*
 * Prepares and runs a statement directly on the sqlite3 handle that the connection's dialect
 * exposes, so it shares that connection's transaction. Binding takes three steps. begin resets the
 * statement and clears the old state; add turns each value into a Slot and appends any text to one
 * shared buffer; end binds every slot once the buffer has stopped growing. Text is bound with
 * SQLITE_STATIC, so the engine reads it straight from text_, which must stay unchanged until the
 * next bind. Failures in prepare, bind and step are thrown as DbError carrying the handle's
 * message.
 */
#include "db/SqliteNative.h"

#include "db/BoundText.h"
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
    // The byte length of the UTF-8 text is passed, so the parse is bounded by the QByteArray's
    // size rather than by a terminating zero.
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
    begin(values.size());
    for (const QVariant& v : values)
        add(v);
    end();
}

// All rows are counted first so that begin can compare the total with the placeholder count; for
// example, 3 rows of 4 values bind to placeholders 1 to 12.
void SqliteStatement::bindRows(const QList<Values>& rows) {
    qsizetype n = 0;
    for (const Values& row : rows)
        n += row.size();
    begin(n);
    for (const Values& row : rows)
        for (const QVariant& v : row)
            add(v);
    end();
}

void SqliteStatement::begin(qsizetype values) {
    // A stepped statement that has not been reset refuses new bindings with SQLITE_MISUSE, so the
    // reset comes before anything else.
    sqlite3_reset(stmt_);
    // A placeholder left without a value must not keep pointing into text_.
    if (values < sqlite3_bind_parameter_count(stmt_)) sqlite3_clear_bindings(stmt_);
    slots_.clear();
    slots_.reserve(size_t(values));
    // The old text is dropped only after the reset, and before any new text is appended.
    text_.clear();
}

// Numbers bind as numbers, everything else as its bound text (a date-time as
// civil text), as the Qt driver binds them.
void SqliteStatement::add(const QVariant& value) {
    // The slot starts as NULL, so a null value of any listed numeric type binds as NULL.
    Slot slot{Slot::Null, 0, 0.0, 0, 0};
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Bool:
        if (!value.isNull()) slot = {Slot::Integer, bindable(value).toLongLong(), 0.0, 0, 0};
        break;
    case QMetaType::Double:
        if (!value.isNull()) slot = {Slot::Real, 0, value.toDouble(), 0, 0};
        break;
    default: {
        // The slot records an offset and length rather than a pointer, because later appends may
        // move the buffer; when appendBoundText returns false, the slot stays NULL.
        const qsizetype at = text_.size();
        if (appendBoundText(text_, value)) slot = {Slot::Text, 0, 0.0, at, text_.size() - at};
    }
    }
    slots_.push_back(slot);
}

// Binds the collected values once text_ no longer moves.
void SqliteStatement::end() {
    // Placeholders are numbered from 1, hence the increment before each bind.
    int at = 0;
    for (const Slot& s : slots_) {
        ++at;
        int rc = SQLITE_OK;
        switch (s.kind) {
        case Slot::Null:
            rc = sqlite3_bind_null(stmt_, at);
            break;
        case Slot::Integer:
            rc = sqlite3_bind_int64(stmt_, at, s.integer);
            break;
        case Slot::Real:
            rc = sqlite3_bind_double(stmt_, at, s.real);
            break;
        case Slot::Text:
            rc = sqlite3_bind_text(stmt_, at, text_.constData() + s.at, int(s.size), SQLITE_STATIC);
            break;
        }
        if (rc != SQLITE_OK) fail();
    }
}

QString SqliteStatement::text(int column) const {
    // Reading through UTF-16 lets the code units map onto QChar directly, and the byte count is
    // halved to a QChar count (10 bytes give 5 characters); a NULL column gives a null pointer and
    // so a null QString.
    const auto* t = static_cast<const char16_t*>(sqlite3_column_text16(stmt_, column));
    if (!t) return QString();
    return QString(reinterpret_cast<const QChar*>(t),
                   sqlite3_column_bytes16(stmt_, column) / qsizetype(sizeof(QChar)));
}

int SqliteStatement::changes() const {
    return sqlite3_changes(db_);
}

bool SqliteStatement::step() {
    // SQLITE_DONE ends the rows without error; any code other than a row or done is thrown.
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE) fail();
    return false;
}

} // namespace gravo::db
