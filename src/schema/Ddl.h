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
// the program stores it.
struct Index {
    QString name, table;
    QStringList columns;
    bool unique = false;
    QString replaces; // an older index it makes redundant, dropped when it is made
};
const std::vector<Index>& indexes();
QString createIndexStatement(const Index& i);

} // namespace gravo::schema
