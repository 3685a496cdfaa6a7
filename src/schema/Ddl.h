#pragma once
#include "db/ConnectionString.h"
#include "schema/Tables.h"

#include <QStringList>

namespace gravo::schema {

// The creation statement of a table in the given engine's words, as its lines
// (" CREATE TABLE X (", one line per column, the key). Text columns refuse more
// than their width, never pad and compare case-insensitively.
QStringList createLines(const Table& t, db::Engine engine);
QString createStatement(const Table& t, db::Engine engine);

// Statements an engine needs once before any table is created.
QStringList preparationStatements(db::Engine engine);

// The indexes the imports and the analysis look punches up by; each statement
// creates its index only when missing.
QStringList indexStatements();

// The case-insensitive collation used by text columns on PostgreSQL.
inline constexpr const char* PgCollation = "gravo_ci";

} // namespace gravo::schema
