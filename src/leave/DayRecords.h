#pragma once
#include "leave/LeaveRules.h"

#include <QDate>
#include <QVariantMap>

namespace gravo::leave {

// The leave or overtime records of one day with their holder's name, ordered by
// time and entry (records of holders that do not exist are not listed); each
// record maps a column's name, as the tables spell it, to its value.
QList<QVariantMap> recordsOfDay(const db::Connection& c, Kind k, const QDate& day);

} // namespace gravo::leave
