#include "db/BatchInsert.h"

#include "db/Dialect.h"
#include "db/SqliteNative.h"
#include "syslib/CivilTime.h"

#include <QHash>

namespace gravo::db {

BatchInsert::BatchInsert(const Connection& c, const QString& table, const QStringList& columns,
                         QList<int> keyColumns, int chunkRows)
    : c_(c), table_(c.identifier(table)), key_(std::move(keyColumns)),
      chunkRows_(qMax(1, chunkRows)) {
    for (const QString& col : columns)
        columns_ << c.identifier(col);
}

BatchInsert::~BatchInsert() = default;

QString manyRows(const QString& head, const QString& row, qsizetype rows, const QString& tail) {
    QString sql = head;
    sql.reserve(head.size() + rows * (row.size() + 2) + tail.size());
    for (qsizetype i = 0; i < rows; ++i) {
        if (i > 0) sql += QLatin1String(", ");
        sql += row;
    }
    return sql + tail;
}

QString BatchInsert::statement(qsizetype rows) const {
    const QString one = QLatin1Char('(') +
                        QStringList(columns_.size(), QStringLiteral("?")).join(u',') +
                        QLatin1Char(')');
    QStringList keys;
    for (int k : key_)
        keys << columns_[k];
    const QString tail = c_.dialect().skipExisting(keys);
    return manyRows(QStringLiteral("Insert Into ") + table_ + QStringLiteral(" (") +
                        columns_.join(QStringLiteral(", ")) + QStringLiteral(") Values "),
                    one, rows, tail);
}

// A key as the database compares it: text without case, date-times by their
// civil fields (PostgreSQL's driver hands a timestamp back as a local time).
static QString keyText(const QVariant& v) {
    switch (v.metaType().id()) {
    case QMetaType::QDateTime:
    case QMetaType::QDate:
        return civilText(civilFromValue(v));
    default:
        return bindable(v).toString().toLower();
    }
}

static QString keyOf(const Values& keys) {
    QString key;
    for (const QVariant& v : keys) {
        key += keyText(v);
        key += QChar(0x1f);
    }
    return key;
}

QString BatchInsert::keyOf(const Values& row) const {
    Values keys;
    for (int k : key_)
        keys << row[k];
    return db::keyOf(keys);
}

QList<bool> BatchInsert::flush() {
    if (pending_.isEmpty()) return {};
    QList<bool> stored = c_.dialect().returnsStoredKeys() ? flushChunk() : flushRowByRow();
    pending_.clear();
    return stored;
}

QList<bool> BatchInsert::flushRowByRow() {
    QList<bool> stored;
    stored.reserve(pending_.size());
    // On SQLite through its own handle: the driver's binding costs more than the insert.
    if (sqlite3* h = SqliteStatement::handleOf(c_)) {
        if (!native_) native_ = std::make_unique<SqliteStatement>(c_, h, statement(1));
        for (const Values& row : pending_) {
            native_->bind(row);
            native_->step();
            stored << (native_->changes() > 0);
        }
        return stored;
    }
    if (!full_) full_ = std::make_unique<Prepared>(c_, statement(1));
    for (const Values& row : pending_)
        stored << (full_->exec(row).numRowsAffected() > 0);
    return stored;
}

QList<Values> BatchInsert::storedKeys() {
    QStringList keys;
    for (int k : key_)
        keys << columns_[k];
    if (std::optional<QList<Values>> streamed =
            c_.dialect().insertStreamed(c_, table_, columns_, keys, pending_))
        return *std::move(streamed);
    Values values;
    values.reserve(pending_.size() * columns_.size());
    for (const Values& row : pending_)
        values += row;
    // A whole chunk runs the statement prepared once; the last, shorter one of a
    // run gets its own.
    std::unique_ptr<Prepared> part;
    Prepared* p = nullptr;
    if (pending_.size() == chunkRows_) {
        if (!full_) full_ = std::make_unique<Prepared>(c_, statement(chunkRows_));
        p = full_.get();
    } else {
        part = std::make_unique<Prepared>(c_, statement(pending_.size()));
        p = part.get();
    }
    QSqlQuery& q = p->exec(values);
    QList<Values> stored;
    while (next(q)) {
        Values row;
        for (qsizetype k = 0; k < key_.size(); ++k)
            row << q.value(int(k));
        stored << row;
    }
    return stored;
}

QList<bool> BatchInsert::flushChunk() {
    QList<bool> stored(pending_.size(), false);
    // Rows by key, in the order added: of rows with one key, the first stored
    // is the first added (rows are inserted in order).
    QHash<QString, QList<qsizetype>> byKey;
    for (qsizetype i = 0; i < pending_.size(); ++i)
        byKey[keyOf(pending_[i])] << i;
    for (const Values& keys : storedKeys()) {
        QList<qsizetype>& rows = byKey[db::keyOf(keys)];
        if (!rows.isEmpty()) stored[rows.takeFirst()] = true;
    }
    return stored;
}

} // namespace gravo::db
