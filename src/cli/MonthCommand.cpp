// gravo-cli month close|reopen|status: the Close Month window without the window.
#include "cli/CliSupport.h"
#include "cli/Commands.h"
#include "leave/AuditLog.h"
#include "leave/MonthClose.h"
#include "syslib/CivilTime.h"

#include <CLI/CLI.hpp>
#include <QTextStream>

namespace gravo::cli {

namespace {

// Registers month with three leaves, close, reopen and status, that share one --month and one
// --reason field. run validates them, closes or reopens when asked, and for every leaf then prints
// the month's state and figures.
class MonthCommand : public Command {
public:
    explicit MonthCommand(CLI::App& cli) {
        month_ =
            cli.add_subcommand("month", "Close, reopen or show a month whose figures are paid");
        month_->require_subcommand(1);
        month_->footer(
            "Example:\n  gravo-cli month close --month 2026-11 --reason \"Salaries paid\"");
        close_ =
            add("close", "Close a month: no change dated in it is written any more",
                "Example:\n  gravo-cli month close --month 2026-11 --reason \"Salaries paid\"");
        reopen_ = add("reopen", "Reopen a closed month; the reason is required",
                      "Example:\n  gravo-cli month reopen --month 2026-11 --reason \"Leave of "
                      "H000001 was missing\"");
        status_ = add("status", "Show whether a month is closed and what closing it freezes",
                      "Example:\n  gravo-cli month status --month 2026-11");
    }

    // month_ is parsed only with one of its leaves, because require_subcommand(1) refuses it on
    // its own.
    bool chosen() const override { return month_->parsed(); }

    // Validation runs before any database work. The month must parse, and reopen needs a reason
    // that is not only blanks, so --reason "  " is refused for reopen, while close accepts an
    // empty reason.
    int run() const override {
        const QDate month = parseMonth(monthText_);
        if (!month.isValid()) return usage("--month takes a month as YYYY-MM");
        const QString reason = QString::fromStdString(reason_);
        if (reopen_->parsed() && reason.trimmed().isEmpty())
            return usage("month reopen needs --reason");
        return withDatabase([&](Session&, db::Connection& c, QTextStream& out) {
            const int y = month.year(), m = month.month();
            if (close_->parsed())
                leave::closeMonthLocked(c, y, m, leave::commandLineUser(), reason);
            else if (reopen_->parsed())
                leave::reopenMonthLocked(c, y, m, leave::commandLineUser(), reason);
            // This runs after any close or reopen, so the output shows the state after the change.
            // For status it is the only step.
            print(out, leave::monthState(c, y, m), leave::monthFigures(c, y, m));
        });
    }

private:
    // All three leaves bind the same monthText_ and reason_. Only one leaf is parsed per call, so
    // they cannot overwrite one another. status gets no --reason.
    CLI::App* add(const char* name, const char* what, const char* example) {
        CLI::App* sub = month_->add_subcommand(name, what);
        sub->add_option("--month", monthText_, "The month, e.g. --month 2026-11")->required();
        if (std::string(name) != "status")
            sub->add_option("--reason", reason_,
                            "Why, kept in the audit trail, e.g. --reason \"Salaries paid\"");
        sub->footer(example);
        return sub;
    }

    // Prints one "Key value" line per item. The closing time, person and reason appear only for a
    // closed month, and the figures always follow.
    static void print(QTextStream& out, const leave::MonthState& s, const leave::MonthFigures& f) {
        out << "Month " << s.label() << '\n';
        if (s.closed)
            out << "State closed\n"
                << "ClosedAt " << civilText(s.closedAt).left(16) << '\n'
                << "ClosedBy " << s.closedBy << '\n'
                << "Reason " << s.reason << '\n';
        else
            out << "State open\n";
        out << "Holders " << f.holders << '\n'
            << "UnconfirmedLeave " << f.unconfirmedLeave << '\n'
            << "UnconfirmedOverTime " << f.unconfirmedOverTime << '\n'
            << "UnconfirmedEvents " << f.unconfirmedEvents << '\n'
            << "AbsentDays " << f.absentDays << '\n';
    }

    CLI::App* month_ = nullptr;
    CLI::App *close_ = nullptr, *reopen_ = nullptr, *status_ = nullptr;
    std::string monthText_, reason_;
};

} // namespace

std::unique_ptr<Command> addMonth(CLI::App& cli) {
    return std::make_unique<MonthCommand>(cli);
}

} // namespace gravo::cli
