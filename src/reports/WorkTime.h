#pragma once
#include "db/Connection.h"
#include "syslib/Progress.h"

#include <QStringList>

namespace gravo::reports {

// The length of a shift in minutes: its periods up to the first blank start time,
// each from start to end, laid on the day as the analysis lays them: a period that
// ends earlier than it starts ends the next day (22:00–06:00 is 480 minutes).
int shiftMinutes(const QStringList& starts, const QStringList& ends);

// Recomputes ArrangeTime (hours of every shift in the holder's roster of the month),
// ActualTime (the same, on days whose analysis result is neither absent "X" nor
// empty), StandardDay (the days with a shift) and ActualDay (those of them worked)
// of the month's WorkTimeData rows, for the holders of one department or of every department
// (empty name). A roster cell naming a shift that does not
// exist counts 0 minutes. One transaction; returns the holders updated.
int recomputeWorkTime(db::Connection& c, int year, int month, const QString& department,
                      Progress& progress);

} // namespace gravo::reports
