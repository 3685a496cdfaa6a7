#pragma once
#include "db/Connection.h"

namespace gravo::schema {

// The tables a computation fills and reads back (Attendance, LeaveStaTemp,
// OverTimeStaTemp) are this connection's own: a temporary table of the same name
// and columns, created on first use, which every statement of the connection reads
// and writes in place of the shared one (both engines look in temporary tables
// first). Two desktops or commands filling them at once each see only their own
// rows, and the print reads what its own run filled. Call it outside a
// transaction, before the statements that fill the table.
void ensureScratchTable(db::Connection& c, const QString& table);

} // namespace gravo::schema
