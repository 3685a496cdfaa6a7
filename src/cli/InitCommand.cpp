/*
 * Registers the init subcommand and, when it runs, opens the attendance database with its stored
 * connection string, hands the connection to a SchemaCheck that has the initial data added, and
 * prints each line returned by the check's run and then each of its notes. An Error thrown on this
 * path goes to standard error as its text and gives exit code 1. Otherwise the result is 0.
 */
#include "cli/CliSupport.h"
#include "cli/Commands.h"

#include "db/Attendance.h"
#include "schema/InitialData.h"
#include "schema/SchemaCheck.h"
#include "syslib/Error.h"

#include <CLI/CLI.hpp>
#include <QTextStream>

namespace gravo::cli {

namespace {

// gravo-cli init: opens (or creates) the attendance database and creates what is missing.
class InitCommand : public SingleCommand {
public:
    explicit InitCommand(CLI::App& cli) {
        sub_ = cli.add_subcommand("init", "Open the attendance database and create missing tables");
        sub_->footer(
            "Prints one line per table it created.\nExample:\n  gravo-cli --dir ~/GravoData init");
    }

    int run() const override {
        QTextStream &out = standardOutput(), err(stderr);
        try {
            Session session;
            db::Connection c;
            db::openAttendance(c, session, db::storedAttendanceString(session));
            schema::SchemaCheck check(c);
            // The initial data is added to the check before run is called, so run can act on it.
            schema::addInitialData(check, session);
            for (const QString& t : check.run())
                out << t << '\n';
            for (const QString& note : check.notes())
                out << note << '\n';
            return 0;
        } catch (const Error& e) {
            err << e.text() << '\n';
            return 1;
        }
    }
};

} // namespace

std::unique_ptr<Command> addInit(CLI::App& cli) {
    return std::make_unique<InitCommand>(cli);
}

} // namespace gravo::cli
