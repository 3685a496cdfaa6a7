#include "db/BatchInsert.h"

#include "db/Dialect.h"
#include "db/PostgresStream.h"
#include "db/SqliteNative.h"
#include "syslib/CivilTime.h"

#include <QHash>
#include <utility>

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
    const QString tail = c_.dialect().skipExisting(keyColumns());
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
    QList<bool> stored = collect();
    if (pending_.isEmpty()) return stored;
    stored += c_.dialect().returnsStoredKeys() ? flushChunk() : flushRowByRow();
    pending_.clear();
    return stored;
}

QList<bool> BatchInsert::send() {
    QList<bool> stored = collect();
    if (pending_.isEmpty()) return stored;
    if (!stream_ && c_.dialect().returnsStoredKeys()) stream_ = PostgresStream::open(c_);
    if (!stream_) return stored + flush();
    stream_->startCopy(table_, columns_, pending_);
    sent_ = std::exchange(pending_, {});
    return stored;
}

QList<bool> BatchInsert::collect() {
    if (sent_.isEmpty()) return {};
    QList<Values> rows = std::exchange(sent_, {});
    if (stream_->finishCopy()) return QList<bool>(rows.size(), true);
    // A row met a stored key: the chunk goes again, the way that tells which.
    std::swap(pending_, rows);
    const QList<bool> stored = flushChunk();
    std::swap(pending_, rows);
    return stored;
}

void BatchInsert::abandon() {
    stream_.reset(); // waits for what is on its way
    sent_.clear();
}

QList<bool> BatchInsert::flushRowByRow() {
    if (sqlite3* h = SqliteStatement::handleOf(c_)) return flushNative(h);
    QList<bool> stored;
    stored.reserve(pending_.size());
    if (!full_) full_ = std::make_unique<Prepared>(c_, statement(1));
    for (const Values& row : pending_)
        stored << (full_->exec(row).numRowsAffected() > 0);
    return stored;
}

// On SQLite through its own handle (the driver's binding costs more than the
// insert), many rows to a statement: a run of the statement costs about as much
// as an inserted row.
QList<bool> BatchInsert::flushNative(sqlite3* h) {
    // A statement's rows, within SQLite's limit of placeholders.
    const qsizetype most = qMax<qsizetype>(1, qMin<qsizetype>(NativeRows, 30000 / columns_.size()));
    QList<bool> stored;
    stored.reserve(pending_.size());
    for (qsizetype at = 0; at < pending_.size(); at += most) {
        const QList<Values> rows = pending_.mid(at, most);
        const qsizetype n = rows.size();
        std::unique_ptr<SqliteStatement> part;
        SqliteStatement* st = nullptr;
        if (n == qMin(most, qsizetype(chunkRows_))) {
            if (!native_) native_ = std::make_unique<SqliteStatement>(c_, h, statement(n));
            st = native_.get();
        } else {
            part = std::make_unique<SqliteStatement>(c_, h, statement(n));
            st = part.get();
        }
        st->bindRows(rows);
        st->step();
        const int changed = st->changes();
        if (changed == n) {
            stored += QList<bool>(n, true);
            continue;
        }
        // Some rows met a stored key. The rows stored are the table's last ones: new
        // rows are numbered after every row there, in the order of the statement,
        // and the write transaction keeps everyone else out.
        const QStringList keys = keyColumns();
        QList<Values> storedKeys;
        if (changed > 0) {
            SqliteStatement last(c_, h,
                                 QStringLiteral("Select %1 From %2 Order By rowid Desc Limit %3")
                                     .arg(keys.join(QStringLiteral(", ")), table_)
                                     .arg(changed));
            last.bind({});
            while (last.step()) {
                Values key;
                for (int k = 0; k < keys.size(); ++k)
                    key << last.text(k);
                storedKeys << key;
            }
        }
        stored += matchStored(rows, storedKeys);
    }
    return stored;
}

QStringList BatchInsert::keyColumns() const {
    QStringList keys;
    for (int k : key_)
        keys << columns_[k];
    return keys;
}

QList<Values> BatchInsert::insertedKeys() {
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
    if (std::optional<Dialect::Streamed> streamed =
            c_.dialect().insertStreamed(c_, table_, columns_, keyColumns(), pending_)) {
        if (streamed->allStored) return QList<bool>(pending_.size(), true);
        return matchStored(pending_, streamed->storedKeys);
    }
    return matchStored(pending_, insertedKeys());
}

QList<bool> BatchInsert::matchStored(const QList<Values>& rows,
                                     const QList<Values>& storedKeys) const {
    QList<bool> stored(rows.size(), false);
    // Rows by key, in the order added: of rows with one key, the first stored
    // is the first added (rows are inserted in order).
    QHash<QString, QList<qsizetype>> byKey;
    for (qsizetype i = 0; i < rows.size(); ++i)
        byKey[keyOf(rows[i])] << i;
    for (const Values& keys : storedKeys) {
        QList<qsizetype>& at = byKey[db::keyOf(keys)];
        if (!at.isEmpty()) stored[at.takeFirst()] = true;
    }
    return stored;
}

} // namespace gravo::db
