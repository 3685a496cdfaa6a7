#pragma once
#include "db/Connection.h"

#include <QStringList>

namespace gravo {
class Session;
}

namespace gravo::schema {

// Opens the attendance database named by GRAVO.ini in the session's working
// directory (a missing SQLite file is named, never created) and runs the start-up
// check with the initial rows, as the desktop program does before its login.
// Returns what the check repaired, one line each, for the caller to show.
QStringList openChecked(Session& s, db::Connection& c);

} // namespace gravo::schema
