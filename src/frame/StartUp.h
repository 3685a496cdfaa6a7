#pragma once

namespace gravo {
class Session;
class TfrmMain;
namespace db {
class Connection;
}

// The start-up sequence: the attendance connection with the stored string, then
// the default one, then the Database Setup window; the splash with the start-up
// check of the tables. Leaves DBConnected set when the program may go on to the
// login, and arms the login for the main window's first activation.
void runStartUp(Session& s, db::Connection& c, TfrmMain& main);

// Connects the main window's menu items to the windows that exist.
void registerWindows(TfrmMain& main);

} // namespace gravo
