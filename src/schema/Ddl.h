#pragma once
#include "schema/Tables.h"

#include <QStringList>
#include <vector>

namespace gravo::schema {

// The creation statement of a table in the given engine's words, as its lines
// (" CREATE TABLE X (", one line per column, the key). Text columns refuse more
// than their width, never pad and compare case-insensitively.
QStringList createLines(const Table& t, db::Engine engine);
QString createStatement(const Table& t, db::Engine engine);

// An index of the attendance database. A unique one is the database's own guard
// against a row stored twice (a punch is one card at one time), whichever copy of
// the program stores it. A folded one holds its first column, a text key, as the
// engine's dialect folds keys (db::Dialect::foldedKey): lookups through it write
// the key with keyColumn and keyEquals below.
struct Index {
    QString name, table;
    QStringList columns;
    bool unique = false;
    QStringList replaces; // older indexes it makes redundant, dropped when it is made
    bool folded = false;
};
const std::vector<Index>& indexes();
// The index's columns in the engine's words, its first one folded when it is.
QStringList indexedColumns(const Index& i, const db::Dialect& d);
QString createIndexStatement(const Index& i, const db::Dialect& d);

// The expression (by default table.column) in the form in which an index of
// the table holds the column: folded where that index is, else as it is.
// For an "Order By" or "In" that should go through the index; both sides of
// an "In" are written so.
QString keyColumn(const db::Dialect& d, const QString& table, const QString& column,
                  const QString& expression = QString());
// "table.column = ?" (or "expression = ?") in that form.
QString keyEquals(const db::Dialect& d, const QString& table, const QString& column,
                  const QString& expression = QString());

} // namespace gravo::schema
