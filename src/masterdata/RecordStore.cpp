#include "masterdata/RecordStore.h"

#include "db/Statements.h"
#include "schema/Tables.h"
#include "syslib/Error.h"

#include <QSqlRecord>

namespace gravo::masterdata {

Record recordOf(const QSqlQuery& q) {
    Record r;
    const QSqlRecord rec = q.record();
    for (int i = 0; i < rec.count(); ++i)
        r[schema::canonicalName(rec.fieldName(i))] = q.value(i);
    return r;
}

RecordStore::RecordStore(db::Connection& c, QString table, QString key, QString listOrder)
    : c_(c), table_(std::move(table)), key_(std::move(key)), order_(std::move(listOrder)) {}

QList<Record> RecordStore::list(const QString& whereColumn, const QVariant& whereValue) const {
    QList<Record> out;
    QSqlQuery q = whereColumn.isEmpty()
                      ? db::OpenTableOrdered(c_, table_, order_)
                      : db::OpenWhereTextOrdered(c_, table_, whereColumn, whereValue.toString(), order_);
    while (db::next(q))
        out << recordOf(q);
    return out;
}

Record RecordStore::find(const QString& keyValue) const {
    QSqlQuery q = db::OpenWhereText(c_, table_, key_, keyValue);
    return db::next(q) ? recordOf(q) : Record();
}

bool RecordStore::exists(const QString& keyValue) const { return !find(keyValue).isEmpty(); }

QString RecordStore::suggestNumber() const { return db::MaxOfColumn(c_, table_, key_); }

void RecordStore::checkWidths(const Record& r) const {
    for (auto it = r.cbegin(); it != r.cend(); ++it) {
        const int width = schema::charWidth(table_, it.key());
        if (width > 0 && it.value().toString().size() > width)
            throw Error(QStringLiteral("TextTooLong"),
                        QStringLiteral("%1 may hold at most %2 characters; \"%3\" has %4.")
                            .arg(it.key())
                            .arg(width)
                            .arg(it.value().toString())
                            .arg(it.value().toString().size()));
    }
}

void RecordStore::insert(const Record& r) const {
    checkWidths(r);
    QStringList cols, marks;
    db::Values values;
    for (auto it = r.cbegin(); it != r.cend(); ++it) {
        cols << c_.identifier(it.key());
        marks << QStringLiteral("?");
        values << it.value();
    }
    c_.run(QStringLiteral("Insert Into %1 (%2) Values (%3)")
               .arg(c_.identifier(table_), cols.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
           values);
}

void RecordStore::update(const QString& keyValue, const Record& r) const {
    checkWidths(r);
    QStringList sets;
    db::Values values;
    for (auto it = r.cbegin(); it != r.cend(); ++it) {
        sets << c_.identifier(it.key()) + QStringLiteral(" = ?");
        values << it.value();
    }
    if (sets.isEmpty())
        return;
    values << keyValue;
    c_.run(QStringLiteral("Update %1 Set %2 Where %3 = ?")
               .arg(c_.identifier(table_), sets.join(QStringLiteral(", ")), c_.identifier(key_)),
           values);
}

void RecordStore::remove(const QString& keyValue) const {
    c_.run(QStringLiteral("Delete From %1 Where %2 = ?").arg(c_.identifier(table_), c_.identifier(key_)),
           {keyValue});
}

} // namespace gravo::masterdata
