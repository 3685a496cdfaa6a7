/*
 * Runs the computation a statistics report needs before it is printed, choosing it by the report's
 * name, matched without regard to case.
 */
#include "reports/StatisticsPrint.h"

#include "analysis/AttendanceStats.h"
#include "leave/MonthClose.h"
#include "leave/PatchCredit.h"
#include "leave/PrintTables.h"
#include "leave/Statistics.h"
#include "reports/ReportDefinitions.h"
#include "reports/WorkTime.h"

namespace gravo::reports {

namespace {
bool is(const QString& name, const char* report) {
    return name.compare(QLatin1String(report), Qt::CaseInsensitive) == 0;
}
} // namespace

// A name with no definition gives false.
bool isStatisticsReport(const QString& name) {
    const ReportDefinition* d = findReport(name);
    return d && d->computed;
}

void computeStatistics(const QString& name, db::Connection& c, const ReportParams& p,
                       Progress& progress) {
    const QDate first(p.year, p.month, 1);
    // Without given dates the range is the whole month; month 2 of a leap year runs from the 1st
    // to the 29th.
    const QDate from = p.from.isValid() ? p.from : first;
    const QDate to = p.to.isValid() ? p.to : first.addMonths(1).addDays(-1);
    // A closed month's patch credit and working time are printed as they were frozen.
    const bool frozen = leave::monthState(c, p.year, p.month).closed;
    if (is(name, "Attendance")) {
        analysis::refreshAttendance(c, p.year, p.month);
        leave::fillPrintTable(c, QStringLiteral("LeaveStaTemp"), QStringLiteral("HoldertNo"), false,
                              analysis::attendanceStatistics(c, p.department), progress);
    } else if (is(name, "LeaveSta") || is(name, "OverTimeSta")) {
        const leave::Kind k = is(name, "LeaveSta") ? leave::Kind::Leave : leave::Kind::OverTime;
        leave::fillStatisticsTable(c, k, leave::statistics(c, k, from, to, p.department), progress);
    } else if (frozen) {
        return;
    } else if (is(name, "PatchSta")) {
        leave::computePatchCredit(c, p.year, p.month);
    } else if (is(name, "WorkTime")) {
        recomputeWorkTime(c, p.year, p.month, p.department, progress);
    }
}

} // namespace gravo::reports
