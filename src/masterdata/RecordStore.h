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

    QList<Record> list(const QString& whereColumn = QString(),
                       const QVariant& whereValue = QVariant()) const;
    Record find(const QString& keyValue) const; // empty when missing
    bool exists(const QString& keyValue) const;
    // A number for a new record that is free: the successor of the greatest number
    // present (digits counted up keeping prefix and width), or the next free one after
    // it; empty on an empty table or when no successor fits the column.
    QString suggestNumber() const;
    // The same within maxWidth characters (the number field's length; 0: the column's).
    QString suggestNumber(int maxWidth) const;
    // How many rows of table hold keyValue in column (a delete's consequences).
    int countWhere(const QString& table, const QString& column, const QString& keyValue) const;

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

// The successor of the greatest of numbers (greatest by trailing number, then text)
// that is not among them and has at most width characters (0: any): "H000048" gives
// "H000049", "A9" gives "A10", "LA" gives "LB". When that does not fit, the next
// free one after the greatest number by text. Empty when there is none.
QString nextFreeNumber(const QStringList& numbers, int width = 0);

} // namespace gravo::masterdata
