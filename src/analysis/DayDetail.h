#pragma once
#include "analysis/DayEvaluator.h"
#include "db/Connection.h"

namespace gravo::analysis {

struct PunchLine {
    QDateTime when;
    QString station;
};

// One holder-day judged as the run would judge it, with the display names of
// every code: what the detail window shows. Reads, never writes.
struct DayDetail {
    DayEvaluator ev;
    QList<PunchLine> punches; // the punches of the punch window at known gates
};

DayDetail evaluateDay(const db::Connection& c, const QString& holderNo, const QDate& day,
                      const QString& shiftNo);

} // namespace gravo::analysis
