#pragma once
#include <QString>

namespace gravo {
class Session;
}

namespace gravo::setup {

// The kinds of attendance database the setup window offers, as stored in
// GRAVO.ini [Database] DBType, and the text each puts before the edit box's text.
enum class DbType { SQLite = 0, PostgreSQL = 1, ODBC = 2 };
QString prefixOf(DbType t);
// DBType text → kind; anything else is SQLite.
DbType dbTypeFromText(const QString& text);

// The edit box's text for a connection string: the part after the kind's prefix
// when the string starts with it, else the whole string.
QString editTextFor(const QString& connString, DbType t);
// The string the window builds: the prefix and the trimmed edit text.
QString buildString(DbType t, const QString& editText);

// Samples of the three kinds, for the sample buttons.
QString sampleFile(const QString& path);
QString sampleServer();
QString sampleOdbc();

// Tries to open the string (the attendance connection is not touched); an empty
// text on success, else the reason.
QString testConnection(const Session& s, const QString& connString);
// Writes DBType and DBString to GRAVO.ini and marks the database connected.
void storeConnection(Session& s, DbType t, const QString& connString);

} // namespace gravo::setup
