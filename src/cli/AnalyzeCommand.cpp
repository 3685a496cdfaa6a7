/*
 * Adds the analyze subcommand, which runs the Analyze step from the command line. The constructor
 * declares the options. run checks the month, opens the database through withDatabase, and runs
 * runAnalysis with progress on stderr. It then writes one line per holder count, day code and
 * event, plus skipped punches.
 */
#include "analysis/AnalysisRun.h"
#include "cli/CliSupport.h"
#include "cli/Commands.h"
#include "db/Statements.h"

#include <CLI/CLI.hpp>
#include <QTextStream>

namespace gravo::cli {

namespace {

// gravo-cli analyze --month YYYY-MM: the Analyze run without its window.
class AnalyzeCommand : public SingleCommand {
public:
    explicit AnalyzeCommand(CLI::App& cli) {
        sub_ = cli.add_subcommand(
            "analyze", "Analyse the punches of a working month into day codes and events");
        sub_->add_option("--month", month_, "Working month, e.g. --month 2024-03")->required();
        sub_->add_option("--from", fromDay_,
                         "First day of the month to analyse (default 1), e.g. --from 1")
            ->check(CLI::Range(1, 31));
        sub_->add_option("--to", toDay_, "Last day (default: the month's last), e.g. --to 15")
            ->check(CLI::Range(1, 31));
        sub_->add_option(
            "--department", department_,
            "Only this department (default: every one), e.g. --department \"Assembly\"");
        sub_->footer(
            "Examples:\n"
            "  gravo-cli analyze --month 2024-03\n"
            "  gravo-cli analyze --month 2024-03 --from 1 --to 15 --department \"Assembly\"");
    }

    bool drawsText() const override { return false; }

    int run() const override {
        const QDate month = parseMonth(month_);
        if (!month.isValid()) return usage("--month takes a month as YYYY-MM");
        return withDatabase([&](Session&, db::Connection& c, QTextStream& out) {
            analysis::AnalysisCounts n;
            {
                // Scoped so the progress object ends before the counts are written.
                StderrProgress progress(QStringLiteral("Analysing"));
                n = analysis::runAnalysis(c, range(c, month), progress);
            }
            out << "Holders " << n.holders << '\n';
            for (auto it = n.dayCodes.cbegin(); it != n.dayCodes.cend(); ++it)
                out << "Days " << (it.key().isEmpty() ? QStringLiteral("-") : it.key()) << ' '
                    << it.value() << '\n';
            for (auto it = n.events.cbegin(); it != n.events.cend(); ++it)
                out << "Events " << it.key() << ' ' << it.value() << '\n';
            if (n.badPunches > 0)
                out << "Skipped punches (stored time is no time) " << n.badPunches << '\n';
        });
    }

private:
    // The days and department to analyse; an unknown department is an error.
    analysis::AnalysisRange range(const db::Connection& c, const QDate& month) const {
        analysis::AnalysisRange r;
        r.year = month.year();
        r.month = month.month();
        // 0 means the option was not given. Example: --month 2024-02 without --to gives lastDay
        // 29.
        r.firstDay = fromDay_ > 0 ? fromDay_ : 1;
        r.lastDay = toDay_ > 0 ? toDay_ : month.daysInMonth();
        if (!department_.empty()) {
            QSqlQuery q = db::OpenWhereText(c, QStringLiteral("DepartmentData"),
                                            QStringLiteral("DepartmentName"),
                                            QString::fromStdString(department_));
            // The first matching row's DepartmentNo is used. No row at all throws Error.
            if (!db::next(q))
                throw Error(QStringLiteral("No department is named %1.")
                                .arg(QString::fromStdString(department_)));
            r.departmentNo = q.value(QStringLiteral("DepartmentNo")).toString();
        }
        return r;
    }

    std::string month_, department_;
    int fromDay_ = 0, toDay_ = 0; // 0: the month's first and last day
};

} // namespace

std::unique_ptr<Command> addAnalyze(CLI::App& cli) {
    return std::make_unique<AnalyzeCommand>(cli);
}

} // namespace gravo::cli
