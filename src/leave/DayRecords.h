#pragma once
#include "leave/LeaveRules.h"
#include "masterdata/RecordStore.h"

#include <QDate>

namespace gravo::leave {

// The leave or overtime records of one day with their holder's name, ordered by
// time and entry (records of holders that do not exist are not listed).
QList<masterdata::Record> recordsOfDay(const db::Connection& c, Kind k, const QDate& day);

} // namespace gravo::leave
