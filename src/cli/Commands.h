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

// "YYYY-MM" → the first day of that month; invalid when malformed.
QDate parseMonth(const std::string& text);

} // namespace gravo::cli
