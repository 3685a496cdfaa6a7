/*
 * Reads rows into a caller's QVariantList, either from a SqliteStatement on the SQLite handle or
 * from a forward-only generic query. Only as many columns are filled as both the list and the
 * statement have, and any further list entries keep their old values. On SQLite, each value's type
 * follows the engine's storage class of that cell. A text column returns the previous row's
 * QVariant when its bytes repeat.
 */
#include "db/ValueRows.h"

#include "db/SqliteNative.h"

#include <cstring>
#include <QSqlRecord>
#include <sqlite3.h>

namespace gravo::db {

ValueRows::ValueRows(const Connection& c, const QString& sql, const Values& values) {
    if (sqlite3* h = SqliteStatement::handleOf(c)) {
        native_ = std::make_unique<SqliteStatement>(c, h, sql);
        native_->bind(values);
        return;
    }
    // The column count is read once here, since the record stays the same from row to row.
    query_ = std::make_unique<QSqlQuery>(c.run(sql, values, true));
    queryColumns_ = query_->record().count();
}

ValueRows::~ValueRows() = default;

bool ValueRows::next(QVariantList& row) {
    if (query_) {
        if (!db::next(*query_)) return false;
        const int n = qMin(int(row.size()), queryColumns_);
        for (int i = 0; i < n; ++i)
            row[i] = query_->value(i);
        return true;
    }
    if (!native_->step()) return false;
    sqlite3_stmt* s = native_->get();
    const int n = qMin(int(row.size()), sqlite3_column_count(s));
    if (last_.size() < size_t(n)) last_.resize(size_t(n));
    for (int i = 0; i < n; ++i) {
        switch (sqlite3_column_type(s, i)) {
        case SQLITE_INTEGER:
            row[i] = QVariant(qint64(sqlite3_column_int64(s, i)));
            break;
        case SQLITE_FLOAT:
            row[i] = QVariant(sqlite3_column_double(s, i));
            break;
        case SQLITE_NULL:
            // A NULL becomes a null variant of type QString, not an invalid QVariant.
            row[i] = QVariant(QMetaType::fromType<QString>());
            break;
        case SQLITE_BLOB:
            row[i] = QVariant(QByteArray(static_cast<const char*>(sqlite3_column_blob(s, i)),
                                         sqlite3_column_bytes(s, i)));
            break;
        default:
            row[i] = textAt(i);
        }
    }
    return true;
}

QVariant ValueRows::textAt(int column) {
    sqlite3_stmt* s = native_->get();
    const char* t = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
    const int n = sqlite3_column_bytes(s, column);
    // A null text pointer is treated as empty text, so that memcmp and memcpy always get a valid
    // address.
    if (!t) t = "";
    Last& last = last_[size_t(column)];
    // The cache is kept per column, and next has already sized last_ to cover every column it
    // reads; for example, a column holding "A" on two rows returns the first row's QVariant.
    if (last.value.isValid() && last.bytes.size() == n &&
        std::memcmp(last.bytes.constData(), t, size_t(n)) == 0)
        return last.value;
    last.bytes.resize(n); // keeps its room: most texts of a column have one length
    std::memcpy(last.bytes.data(), t, size_t(n));
    bool ascii = true;
    // Bytes below 0x80 mean the same in Latin-1 as in UTF-8, so pure ASCII text takes the cheaper
    // Latin-1 conversion.
    for (int i = 0; i < n && ascii; ++i)
        ascii = static_cast<unsigned char>(t[i]) < 0x80;
    // Other text is read as the Qt driver reads it, through the engine's UTF-16.
    last.value = ascii ? QVariant(QString::fromLatin1(t, n)) : QVariant(native_->text(column));
    return last.value;
}

} // namespace gravo::db
