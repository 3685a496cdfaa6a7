/*
 * Reads departments, cards or punches from the In/Out source that GRAVO.ini configures into the
 * attendance database. run first checks the month and the day range, then works inside
 * withDatabase. There it sets the session's work date, opens the source from the configured
 * mapping and builds an InOutImport. summary then picks the import named by the positional
 * argument and returns summary lines. Progress goes to stderr, while log and summary lines go to
 * stdout, flushed one line at a time.
 */
#include "cli/CliSupport.h"
#include "cli/Commands.h"
#include "inout/ImportSummary.h"
#include "inout/InOutRun.h"
#include "inout/InOutSettings.h"

#include <CLI/CLI.hpp>
#include <QTextStream>

namespace gravo::cli {

namespace {

// gravo-cli import departments|cards|punches: reads the In/Out database GRAVO.ini names.
class ImportCommand : public SingleCommand {
public:
    explicit ImportCommand(CLI::App& cli) {
        sub_ = cli.add_subcommand("import",
                                  "Read departments, cards or punches from the In/Out database");
        sub_->add_option("what", what_, "What to read: departments, cards or punches, e.g. punches")
            ->required()
            ->check(CLI::IsMember({"departments", "cards", "punches"}));
        sub_->add_option("--month", month_,
                         "Working month (default: the current month), e.g. --month 2024-03");
        sub_->add_option(
            "--from", from_,
            "First day of the punches (default: the month's first), e.g. --from 2024-03-01");
        sub_->add_option(
            "--to", to_,
            "Last day of the punches (default: the month's last), e.g. --to 2024-03-15");
        sub_->footer(
            "The In/Out database, its column names and the selected gates come from GRAVO.ini\n"
            "(System -> In/Out Database Setup in the desktop program).\n"
            "Examples:\n"
            "  gravo-cli import cards --month 2024-03\n"
            "  gravo-cli import punches --from 2024-03-01 --to 2024-03-15");
    }

    int run() const override {
        // Without --month this is today's date; the setDate below then moves it to the first of
        // the month.
        QDate month = month_.empty() ? QDate::currentDate() : parseMonth(month_);
        if (!month.isValid()) return usage("--month takes a month as YYYY-MM");
        month.setDate(month.year(), month.month(), 1);
        const QDate from = from_.empty() ? month : isoDay(from_);
        // The defaults cover the whole month; for example, 2024-02 gives 2024-02-01 through
        // 2024-02-29.
        const QDate to = to_.empty() ? month.addMonths(1).addDays(-1) : isoDay(to_);
        if (!from.isValid() || !to.isValid())
            return usage("--from and --to take a date as YYYY-MM-DD");
        // Equal --from and --to are allowed and import a single day.
        if (from > to) return usage("--from must not be after --to");
        return withDatabase([&](Session& session, db::Connection& c, QTextStream& out) {
            // The chosen month becomes the session's work date before the source and mapping are
            // read.
            session.sys.setWorkDate(month);
            const inout::InOutMapping m = inout::configuredMapping(session);
            auto source = inout::openConfiguredSource(session, m);
            inout::InOutImport imp(c, *source, m);
            const auto log = [&](const QString& line) {
                out << line << '\n';
                // Flushed after each line so the import's log shows as it happens rather than at
                // the end.
                out.flush();
            };
            for (const QString& line : summary(imp, session, month, from, to, log))
                log(line);
        });
    }

private:
    // Imports what was asked for; its summary lines.
    QStringList summary(inout::InOutImport& imp, const Session& session, const QDate& month,
                        const QDate& from, const QDate& to, const inout::LogFn& log) const {
        const inout::Texts texts = inout::sessionTexts(session);
        // Departments ignore the month and the range. Cards use only the month's year and month
        // number.
        if (what_ == "departments") {
            StderrProgress progress(QStringLiteral("Departments"));
            return inout::departmentSummary(imp.importDepartments(progress, log), texts);
        }
        if (what_ == "cards") {
            StderrProgress progress(QStringLiteral("Cards"));
            return inout::cardSummary(imp.importCards(month.year(), month.month(), progress, log),
                                      texts);
        }
        // Any other value is punches, because the parser admits only the three words. Only the
        // gates selected in GRAVO.ini are read, within --from and --to.
        const QStringList gates =
            inout::selectedGates(imp.gates(inout::readGateSelection(session.SysIni)));
        StderrProgress progress(QStringLiteral("Punches"));
        return inout::punchSummary(imp.importPunches(gates, from, to, progress, log), texts);
    }

    // Filled in by the parser. Empty month_, from_ and to_ mean the defaults computed in run.
    std::string what_, month_, from_, to_;
};

} // namespace

std::unique_ptr<Command> addImport(CLI::App& cli) {
    return std::make_unique<ImportCommand>(cli);
}

} // namespace gravo::cli
