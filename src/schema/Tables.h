#pragma once
#include "db/Dialect.h"

#include <QSqlQuery>
#include <QString>
#include <QVariantMap>
#include <vector>

namespace gravo::schema {

using ColType = db::ColumnType;

struct Column {
    QString name;
    ColType type;
    int width = 0;        // characters, for Char
    QString defaultValue; // empty: no default
};

struct Table {
    QString name;
    std::vector<Column> columns;
    QString key;
    const Column* column(const QString& name) const;
};

// The attendance database's tables, in the order of the start-up check.
const std::vector<Table>& tables();
const Table& table(const QString& name);

// A column name as this system spells it (HolderNo), for a name an engine handed
// back folded to lower case (holderno); names it does not know stay as they are.
QString canonicalName(const QString& name);

// A fetched row as column name (spelt as above) to value.
QVariantMap rowOf(const QSqlQuery& q);

// The width of a text column (0 when the column is not text or unknown).
int charWidth(const QString& table, const QString& column);

} // namespace gravo::schema
