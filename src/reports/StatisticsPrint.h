#pragma once
#include "reports/ReportCatalog.h"
#include "syslib/Progress.h"

namespace gravo::reports {

// Whether the report prints a table that its window computes first (Attendance,
// LeaveSta, OverTimeSta, PatchSta, WorkTime).
bool isStatisticsReport(const QString& name);

// Computes what the statistics report prints, as its window does before Print: the
// month's attendance totals, the leave or overtime cross table of the range and
// department, the month's patch credit, or the month's working hours. Reports that
// are not statistics need nothing. Throws gravo::Error; Cancelled rolls back.
void computeStatistics(const QString& name, db::Connection& c, const ReportParams& p,
                       Progress& progress);

} // namespace gravo::reports
