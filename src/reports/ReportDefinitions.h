#pragma once
#include <QList>
#include <QString>

namespace gravo::reports {

// What a report accepts besides the working month.
struct ReportFilters {
    bool day = false;        // a day of the month (the day report)
    bool range = false;      // a range of days; the working month when not given
    bool department = false; // one department; every department when not given
};

// How a report's statement chooses its rows.
enum class ReportRows {
    All,             // every row of the statement
    Month,           // the working month's rows (YearStr, MonthStr)
    Range,           // the rows whose date column lies in the range
    LeaveRecords,    // the leave view's records (a department's, or a range's)
    OverTimeRecords, // the same for overtime
};

// The statement that fills a report's data set. The chosen department is added to
// the conditions of Month and Range statements; the statistics reports keep only
// its rows when they compute.
struct ReportStatement {
    QString select = {}; // "Select … From …"; the day report's "%1" is the day's column
    ReportRows rows = ReportRows::All;
    QString dateColumn = {}; // Range: the column within the range
    QString order = {};      // the Order By list; empty: the engine's order
};

// One caption of the ReportTitle row (ReportField1, 2, … in order).
struct ReportCaption {
    enum class From {
        Manager, // the key of the report's section (or of another section) in the Manager file
        Common,  // the field caption of the Common file
        Code,    // the name of the attendance code the key names
        CodeKey, // the attendance code named by the report's own ReportFieldN key
    };
    From from;
    QString key;
    QString section = {};
};

// The line under a report's name.
enum class ReportHeading {
    None,
    Period,      // the working month: "2026-03"
    MonthNumber, // the month's number: "3"
    Day,         // the day: "2026-03-15"
    Records,     // the leave views: "all dates", or the range listed
};

// A report of the system: its template is NAME.frf in the Report directory, its
// texts come from the section of the Manager file, and its statement fills the one
// data set the template prints. Adding a report is a row of reportDefinitions()
// and a template.
struct ReportDefinition {
    QString name = {};    // "Shift"
    QString dataSet = {}; // "frDBShift"
    QString section = {}; // "repShift"
    ReportFilters filters = {};
    ReportStatement statement = {};
    QList<ReportCaption> captions = {};
    ReportHeading heading = ReportHeading::None;
    bool dayTitles = false; // Day29Title … Day31Title: the month's own days only
    // The statistics reports: computed first, as their windows do before Print,
    // and printed with the code columns of the print table (visible codes of the
    // group first; every group when the group is empty).
    bool computed = false;
    QString codeGroup = {};
    QString printTable = {};

    QString templateFile() const { return name + QStringLiteral(".frf"); }
};

// Every report, in the order the lists name them.
const QList<ReportDefinition>& reportDefinitions();

// The report of that name (ignoring case), or nullptr.
const ReportDefinition* findReport(const QString& name);

} // namespace gravo::reports
