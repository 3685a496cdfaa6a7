#pragma once
#include "analysis/DayEvaluator.h"
#include "db/Connection.h"
#include "syslib/Progress.h"

#include <QMap>

namespace gravo::analysis {

// The days and holders one run analyses: days firstDay..lastDay of a working
// month, the holders of one department or (empty number) of all.
struct AnalysisRange {
    int year = 0, month = 0;
    int firstDay = 1, lastDay = 1;
    QString departmentNo;
    QDateTime date1() const;
    QDateTime date2() const;
};

struct AnalysisCounts {
    int holders = 0;             // result rows re-initialised and written
    QMap<QString, int> dayCodes; // holder-days of the range per day code ("" included)
    QMap<QString, int> events;   // AbsentData rows written per code
    int badPunches = 0;          // punches of the range whose stored time is no time: skipped
};

// The analysis of a range in one transaction: the range's day codes are reset
// ("X" with a shift in the roster, "" without), the punches evaluated day by day,
// days with confirmed leave re-evaluated, absent days queued, and the unconfirmed
// events of the range rewritten. Cancel (gravo::Cancelled) or any error leaves the
// database as it was. Runs on one database follow one another (db::RunTransaction).
// A punch whose stored time is not a date and time is skipped and counted. A shift time that is not
// a clock time stops the run naming the shift, the holder and the day.
// Events and day codes are written batchRows rows to a statement (0: what suits
// the engine, see db::Dialect::batchRows); every batch size stores the same rows.
AnalysisCounts runAnalysis(db::Connection& c, const AnalysisRange& range, Progress& progress,
                           int batchRows = 0);

// A ShiftType row read by number (ignoring case); found is false when none.
ShiftRow readShift(const db::Connection& c, const QString& shiftNo);
// The sections of a ShiftType row laid on their day; none when the row was not found.
ShiftClock clockOf(const ShiftRow& row);

} // namespace gravo::analysis
