#pragma once
#include "db/Connection.h"
#include "reports/ReportData.h"
#include "syslib/Progress.h"

#include <functional>

namespace gravo {
class Session;
}

namespace gravo::reports {

// "wide": one row per holder, a column per figure and code; "long": one row per
// holder and pay code (company, holder number, pay code, quantity), as payroll
// services import it.
enum class PayrollLayout { Wide, Long };

struct PayrollRequest {
    int year = 0, month = 0;
    QString department; // empty: every department
    PayrollLayout layout = PayrollLayout::Wide;
    QString path;               // .csv or .xlsx
    bool byteOrderMark = false; // CSV only: for spreadsheet programs
};

// What an export wrote.
struct PayrollSummary {
    QString path;
    int rows = 0;        // data rows, without the header
    int holders = 0;     // holders with a row
    int codes = 0;       // attendance codes written (wide: code columns; long: pay codes used)
    bool closed = false; // the month was closed with the export
};

// The month's payroll figures per holder (of one department or every one), each
// taken from the computation whose statistics window shows it: the attendance
// totals (absent days, late and early counts, leave and overtime per code), the
// working time (standard, arranged and actual hours, days worked) and the patch
// credit. Late and early minutes are the month's events' minutes. Recomputes
// those statistics as their windows do; of a closed month, working time and
// patch credit are read as they were when it was closed.
DataSet payrollTable(db::Connection& c, const Session& s, const PayrollRequest& r,
                     Progress& progress);

// Computes the figures and writes them in the request's layout and format (by the
// file's extension) to a temporary file that replaces the target only when
// complete. With closeMonth, it runs once the file is complete, in a transaction
// that holds the run lock, and the file is put in place before that transaction
// commits: a write that fails closes nothing, and a close that fails leaves no
// file. Throws gravo::Error.
using MonthCloser = std::function<void(db::Connection&)>;
PayrollSummary exportPayroll(db::Connection& c, const Session& s, const PayrollRequest& r,
                             Progress& progress, const MonthCloser& closeMonth = {});

// The layout named "wide" or "long" (ignoring case); nullopt for anything else.
std::optional<PayrollLayout> payrollLayoutOf(const QString& name);
// Whether the path ends in .csv or .xlsx (ignoring case).
bool isPayrollFile(const QString& path);

// Records of the month still waiting for confirmation, of one department or all.
struct Unconfirmed {
    int leave = 0, overTime = 0, events = 0;
    bool any() const { return leave || overTime || events; }
};
Unconfirmed unconfirmedRecords(const db::Connection& c, int year, int month,
                               const QString& department);

} // namespace gravo::reports
