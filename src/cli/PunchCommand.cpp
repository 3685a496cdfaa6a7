// gravo-cli punch add|remove: punches a terminal missed, typed in with a reason.
#include "cli/CliSupport.h"
#include "cli/Commands.h"
#include "inout/ManualPunch.h"
#include "leave/AuditLog.h"
#include "syslib/CivilTime.h"

#include <CLI/CLI.hpp>
#include <QTextStream>

namespace gravo::cli {

namespace {

// Registers punch with add and remove leaves that share the --holder, --at and --reason fields.
// run parses --at into a civil date-time, then adds or removes the manual punch, and the audit
// user is the command line's.
class PunchCommand : public Command {
public:
    explicit PunchCommand(CLI::App& cli) {
        punch_ = cli.add_subcommand("punch", "Add or remove a punch a terminal missed");
        punch_->require_subcommand(1);
        punch_->footer("Example:\n  gravo-cli punch add --holder H000001 --at \"2026-11-03 "
                       "08:00\" --reason \"Terminal was down\"");
        add_ = add("add", "Add a punch; the analysis uses it like a terminal's",
                   "Example:\n  gravo-cli punch add --holder H000001 --at \"2026-11-03 08:00\" "
                   "--reason \"Terminal was down\"");
        remove_ = add("remove", "Remove a punch that was added; a terminal's punch stays",
                      "Example:\n  gravo-cli punch remove --holder H000001 --at \"2026-11-03 "
                      "08:00\" --reason \"Typed on the wrong day\"");
    }

    bool chosen() const override { return punch_->parsed(); }

    // Parses the day from the first 10 characters and the minute from the characters after the
    // eleventh.
    int run() const override {
        // Read as civil time: a minute in the hour the clocks skip is a valid punch.
        const QString text = QString::fromStdString(at_).trimmed();
        const QDate day = QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
        const QTime time = QTime::fromString(text.mid(11), QStringLiteral("HH:mm"));
        const QDateTime at = civil(day, time);
        // Exactly 16 characters are required, so "2026-11-03 8:00" (15 characters) is refused even
        // though both parts could parse. at is built above but used only after this check passes.
        if (text.size() != 16 || !day.isValid() || !time.isValid())
            return usage("--at takes a day and a time as \"YYYY-MM-DD HH:MM\"");
        const QString holder = QString::fromStdString(holder_);
        const QString reason = QString::fromStdString(reason_);
        return withDatabase([&](Session&, db::Connection& c, QTextStream& out) {
            // require_subcommand(1) on punch means that when add is not parsed, remove is.
            if (add_->parsed()) {
                inout::addManualPunch(c, holder, at, reason, leave::commandLineUser());
                out << "Added " << holder << ' ' << civilText(at).left(16) << '\n';
            } else {
                inout::removeManualPunch(c, holder, at, reason, leave::commandLineUser());
                // Both branches print the minute through civilText cut to 16 characters, in the
                // same form --at takes.
                out << "Removed " << holder << ' ' << civilText(at).left(16) << '\n';
            }
        });
    }

private:
    // Both leaves bind the same fields and all three options are required, so whichever leaf is
    // parsed fills them.
    CLI::App* add(const char* name, const char* what, const char* example) {
        CLI::App* sub = punch_->add_subcommand(name, what);
        sub->add_option("--holder", holder_, "Holder number, e.g. --holder H000001")->required();
        sub->add_option("--at", at_, "Day and minute, e.g. --at \"2026-11-03 08:00\"")->required();
        sub->add_option("--reason", reason_,
                        "Why, kept in the audit trail, e.g. --reason \"Terminal was down\"")
            ->required();
        sub->footer(example);
        return sub;
    }

    CLI::App* punch_ = nullptr;
    CLI::App *add_ = nullptr, *remove_ = nullptr;
    std::string holder_, at_, reason_;
};

} // namespace

std::unique_ptr<Command> addPunch(CLI::App& cli) {
    return std::make_unique<PunchCommand>(cli);
}

} // namespace gravo::cli
