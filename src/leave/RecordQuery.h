#pragma once
#include "db/Connection.h"
#include "leave/LeaveRules.h"

#include <QDate>

namespace gravo::leave {

// Which leave or overtime records a view lists. Every part is optional.
struct RecordFilter {
    QString department; // a department name; empty: every department
    QDate from, to;     // days; invalid: open at that end
    int confirm = -1;   // 1 confirmed, 0 not confirmed, -1 both
    // A department's records read day by day for leave (holder by holder for
    // overtime); a search the other way round.
    bool departmentOrder = false;
};

// The statement of the leave or overtime view: every record with its holder's
// name and department (records of holders or departments that do not exist are
// not listed), as named values.
QString recordStatement(Kind k, const RecordFilter& f, db::NamedValues& values);

} // namespace gravo::leave
