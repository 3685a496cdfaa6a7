/*
 * Registers provision --month, which sets the session's work date to the month and creates that
 * month's rows for every card holder while progress is written to standard error. It then prints
 * one count per table and, when roster rows were created but defaultShiftNo is empty, a hint taken
 * from the session's texts.
 */
#include "analysis/Provisioning.h"
#include "cli/CliSupport.h"
#include "cli/Commands.h"
#include "inout/ImportSummary.h"

#include <CLI/CLI.hpp>
#include <QTextStream>

namespace gravo::cli {

namespace {

// gravo-cli provision --month YYYY-MM: the monthly rows of every card holder.
class ProvisionCommand : public SingleCommand {
public:
    explicit ProvisionCommand(CLI::App& cli) {
        sub_ = cli.add_subcommand(
            "provision", "Create the monthly rows of every card holder for a working month");
        sub_->add_option("--month", month_, "Working month, e.g. --month 2024-03")->required();
        sub_->footer(
            "Gives every card holder his rule row and the month's roster, result, patch and\n"
            "working-time rows, as a login for that month does.\n"
            "Example:\n  gravo-cli provision --month 2024-03");
    }

    int run() const override {
        const QDate month = parseMonth(month_);
        if (!month.isValid()) return usage("--month takes a month as YYYY-MM");
        return withDatabase([&](Session& session, db::Connection& c, QTextStream& out) {
            session.sys.setWorkDate(month);
            analysis::ProvisionCounts n;
            {
                StderrProgress progress(QStringLiteral("Provisioning"));
                n = analysis::provisionCardHolders(c, month.year(), month.month(), progress);
            }
            out << "Holders " << n.holders << '\n'
                << "AttendRule " << n.AttendRule << '\n'
                << "PatchData " << n.PatchData << '\n'
                << "ArrangeData " << n.ArrangeData << '\n'
                << "AttendResult " << n.AttendResult << '\n'
                << "WorkTimeData " << n.WorkTimeData << '\n';
            // The hint appears only when roster rows were actually created in this run.
            if (n.ArrangeData > 0 && analysis::defaultShiftNo(c).isEmpty())
                out << inout::noShiftTypeHint(inout::sessionTexts(session)) << '\n';
        });
    }

private:
    std::string month_;
};

} // namespace

std::unique_ptr<Command> addProvision(CLI::App& cli) {
    return std::make_unique<ProvisionCommand>(cli);
}

} // namespace gravo::cli
