#pragma once
#include "db/Connection.h"

namespace gravo::test {

// A small company on a database whose tables exist: two departments, four holders
// (one without a department), two shifts, May 2004 rosters and results, leave,
// overtime, punches, absence events and the statistics tables filled.
void fillSmallCompany(db::Connection& c);

} // namespace gravo::test
