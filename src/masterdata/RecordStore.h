#pragma once
#include "db/Connection.h"

#include <QMap>
#include <QVariant>

namespace gravo::masterdata {

// A row as column → value.
using Record = QMap<QString, QVariant>;

// The rows of one master-data table kept by its number: list, look up, suggest the
// next number, insert, update and delete, every value bound. A text longer than
// its column is refused with a message naming the field, before anything is written.
class RecordStore {
public:
    RecordStore(db::Connection& c, QString table, QString key, QString listOrder);

    const QString& table() const { return table_; }
    const QString& key() const { return key_; }
    db::Connection& connection() const { return c_; }

    QList<Record> list(const QString& whereColumn = QString(), const QVariant& whereValue = QVariant()) const;
    Record find(const QString& keyValue) const; // empty when missing
    bool exists(const QString& keyValue) const;
    // The greatest number present, compared as text; empty on an empty table.
    QString suggestNumber() const;

    void insert(const Record& r) const;
    void update(const QString& keyValue, const Record& r) const;
    void remove(const QString& keyValue) const;

    // Throws gravo::Error when a text does not fit its column.
    void checkWidths(const Record& r) const;

private:
    db::Connection& c_;
    QString table_, key_, order_;
};

Record recordOf(const QSqlQuery& q);

} // namespace gravo::masterdata
