#pragma once
#include "db/Connection.h"
#include "syslib/Session.h"

namespace gravo::db {

// The attendance connection string in force: GRAVO.ini [Database] DBString, or the
// embedded default when the file names none.
QString storedAttendanceString(const Session& s);

// Opens the attendance database with the given string and records it in the
// session. A missing SQLite file is created only with Mode::ReadWrite (the first
// start, init); Mode::Existing names the missing file instead. Throws DbError (no
// password in the text).
void openAttendance(Connection& c, Session& s, const QString& connString,
                    Connection::Mode mode = Connection::Mode::ReadWrite);

} // namespace gravo::db
