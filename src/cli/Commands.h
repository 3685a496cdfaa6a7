#pragma once
#include <QDate>
#include <string>

namespace CLI {
class App;
}

namespace gravo::cli {

// Each command returns the process exit code: 0 done, 1 failed (message on stderr).
int runInit();
int runProvision(const QDate& month);

struct ReportOptions {
    std::string name;
    QDate month;
    int day = 0;
    QDate from, to;
    std::string department;
    std::string out;
};
int runReport(const ReportOptions& o);

struct ImportOptions {
    std::string what; // departments, cards or punches
    QDate month;      // the working month
    QDate from, to;   // the punch range
};
int runImport(const ImportOptions& o);

struct AnalyzeOptions {
    QDate month;           // the working month
    int fromDay = 0;       // 0: the first day
    int toDay = 0;         // 0: the last day
    std::string department; // empty: every department
};
int runAnalyze(const AnalyzeOptions& o);

// inout preset NAME [--source S]: writes a preset mapping (and the source) into
// GRAVO.ini and prints what it wrote. inout test: connects, lists the gates and
// counts the rows of the punch, card and department tables.
int runInOutPreset(const std::string& preset, const std::string& source);
int runInOutTest();

// "YYYY-MM" → the first day of that month; invalid when malformed.
QDate parseMonth(const std::string& text);

} // namespace gravo::cli
