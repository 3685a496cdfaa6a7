#pragma once
#include "db/Connection.h"
#include "syslib/Session.h"

namespace gravo::db {

// The attendance connection string in force: GRAVO.ini [Database] DBString, or the
// embedded default when the file names none.
QString storedAttendanceString(const Session& s);

// Opens the attendance database with the given string and records it in the
// session. Throws DbError (no password in the text).
void openAttendance(Connection& c, Session& s, const QString& connString);

} // namespace gravo::db
