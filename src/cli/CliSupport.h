#pragma once
#include "db/Connection.h"
#include "syslib/CsvField.h"
#include "syslib/Error.h"
#include "syslib/Progress.h"
#include "syslib/Session.h"

#include <functional>
#include <QTextStream>

namespace gravo::cli {

// Opens the attendance database named by GRAVO.ini in the working directory and
// runs the start-up check, as the desktop program does before its login. Only
// init creates a missing database file; every other command names it. What the
// check repaired goes to stderr.
void openChecked(Session& s, db::Connection& c);

// The command's standard output. Written through one stream that keeps its
// failures, so that a full disk or a closed file is not taken for success.
QTextStream& standardOutput();
// Flushes standard output; when any of it could not be written, says so on
// stderr (naming it and the system's reason) and turns a success into 1.
int finishOutput(int rc);

// Whether FILE may be written as an export: not a file the program has in use
// (the database and its companions, GRAVO.ini, the In/Out source, a language or
// report file). 0, or 2 with the reason on stderr before anything was touched.
int refuseFileInUse(const std::string& file);

// An error's text and detail on stderr.
void printError(const Error& e);

// Runs a command on the checked attendance database: fn prints to out; an error
// ends it with its text on stderr. Returns the exit code (0 or 1).
int withDatabase(const std::function<void(Session&, db::Connection&, QTextStream& out)>& fn);

// A progress line on stderr, rewritten in place.
class StderrProgress : public Progress {
public:
    explicit StderrProgress(QString label) : label_(std::move(label)) {}
    ~StderrProgress() override;
    void setMaximum(int max) override { max_ = max; }
    void setValue(int v) override;

private:
    QString label_;
    int max_ = 0;
    int shownPercent_ = -1;
};

} // namespace gravo::cli
