#pragma once
#include "db/Connection.h"
#include "reports/PreparedReport.h"

#include <optional>
#include <QDate>
#include <QMap>

namespace gravo {
class Session;
}

namespace gravo::reports {

// What a report prints: the working month, and where the owning window would
// ask, a day, a date range and a department.
struct ReportParams {
    int year = 0, month = 0; // the working month
    int day = 0;             // the day report's day (1..31)
    QDate from, to;          // a range; the whole working month when not set
    QString department;      // empty: every department
    // Leave and overtime views: 1 confirmed records only, 0 unconfirmed only, -1 all;
    // allDates lists every department's records whatever their dates.
    int confirm = -1;
    bool allDates = false;
};

// One print: the template, the data set it fills with its statement, and the
// texts it writes into the ReportTitle row.
struct ReportRequest {
    QString templateFile; // "Shift.frf"
    QString dataSetName;  // "frDBShift"
    QString sql;
    db::NamedValues values;
    QMap<QString, QString> titleTexts; // besides the common ones
    QString comment;
    // What the template sees besides the title row (not stored in ReportTitle).
    QMap<QString, QString> texts = {};
    CodeColumns codes; // the statistics prints' code columns
    // Rows a window computed itself, printed instead of running sql.
    std::optional<DataSet> rows = std::nullopt;
};

// The template names (without .frf) the system prints, as the table of reports
// (reports/ReportDefinitions.h) lists them.
QStringList reportNames();

// The request of a report by template name; throws gravo::Error for an unknown name.
ReportRequest buildReport(const QString& name, const Session& s, const db::Connection& c,
                          const ReportParams& p);

// The print sequence: fills the data set, writes the ReportTitle row, loads the
// template from the Report directory and prepares the report. Throws gravo::Error
// (a missing or malformed template names its file; the title row is then written).
// With `streamRows` the statement's rows are not held but read each time the
// report needs them (see DataSet::fromStatement), its statement run last: for a
// print that ends before the connection does and runs nothing else on it meanwhile.
PreparedReport printReport(const ReportRequest& r, const Session& s, const db::Connection& c,
                           bool streamRows = false);

// Whether a report lists per department (the lists of shifts, holders, departments
// and occupations do not); false for an unknown name.
bool takesDepartment(const QString& name);

// The name of an attendance code in AttendType (ignoring case), empty when none.
QString attendName(const db::Connection& c, const QString& code);

} // namespace gravo::reports
