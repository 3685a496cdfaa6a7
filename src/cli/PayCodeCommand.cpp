// gravo-cli paycode set|list: the payroll program's codes of the attendance codes.
#include "cli/CliSupport.h"
#include "cli/Commands.h"
#include "masterdata/PayCodes.h"

#include <algorithm>
#include <CLI/CLI.hpp>

namespace gravo::cli {

namespace {

// Registers paycode with set and list. list prints every payroll code sorted by attendance code,
// and set validates the payroll code and writes it. An empty payroll code removes the mapping.
class PayCodeCommands : public Command {
public:
    explicit PayCodeCommands(CLI::App& cli) {
        auto* pay =
            cli.add_subcommand("paycode", "The payroll program's code of an attendance code");
        pay->require_subcommand(1);
        set_ = pay->add_subcommand("set", "Give an attendance code its payroll code and unit");
        set_->add_option("code", attendNo_, "Attendance code, e.g. SL")->required();
        set_->add_option("--pay", payCode_,
                         "Payroll code, up to 20 characters; empty removes it, e.g. --pay 1200")
            ->required();
        set_->add_option("--unit", unit_, "hours (the default) or days, e.g. --unit days")
            ->check(CLI::IsMember({"hours", "days"}, CLI::ignore_case));
        set_->footer("Example:\n  gravo-cli paycode set SL --pay 1200 --unit hours");
        list_ = pay->add_subcommand("list", "List the payroll codes as ';'-separated lines");
        list_->footer("Example:\n  gravo-cli paycode list");
    }

    // The require_subcommand(1) on paycode guarantees that one of the two leaves is parsed
    // whenever paycode is.
    bool chosen() const override { return bool(*set_) || bool(*list_); }

    int run() const override {
        // The list branch returns here, so everything after it handles set.
        if (*list_)
            return withDatabase([](Session&, db::Connection& c, QTextStream& out) {
                out << "AttendNo;PayCode;PayUnit\n";
                QList<masterdata::PayCode> all = masterdata::payCodes(c).values();
                // Sorted by attendance code ignoring case, so the output order does not depend on
                // the order payCodes returns.
                std::sort(all.begin(), all.end(), [](const auto& a, const auto& b) {
                    return a.attendNo.compare(b.attendNo, Qt::CaseInsensitive) < 0;
                });
                for (const masterdata::PayCode& p : all)
                    out << csvField(p.attendNo) << ';' << csvField(p.code) << ';'
                        << masterdata::payUnitText(p.unit) << '\n';
            });
        // The payroll code is trimmed before the length check, so surrounding blanks neither count
        // nor get stored. When payUnitOf returns no unit, hours is used.
        const masterdata::PayCode p{QString::fromStdString(attendNo_),
                                    QString::fromStdString(payCode_).trimmed(),
                                    masterdata::payUnitOf(QString::fromStdString(unit_))
                                        .value_or(masterdata::PayUnit::Hours)};
        // Checked before the database is opened. For example, a 21-character code ends with a
        // usage message and nothing is written.
        if (p.code.size() > 20) return usage("--pay takes at most 20 characters");
        return withDatabase([&p](Session&, db::Connection& c, QTextStream& out) {
            masterdata::setPayCode(c, p);
            // An empty code after trimming means the mapping is removed, matching the --pay help
            // text.
            if (p.code.isEmpty())
                out << p.attendNo << ": payroll code removed\n";
            else
                out << p.attendNo << ": payroll code " << p.code << " in "
                    << masterdata::payUnitText(p.unit) << '\n';
        });
    }

private:
    // unit_ starts as "hours", so set without --unit stores hours.
    CLI::App *set_ = nullptr, *list_ = nullptr;
    std::string attendNo_, payCode_, unit_ = "hours";
};

} // namespace

std::unique_ptr<Command> addPayCode(CLI::App& cli) {
    return std::make_unique<PayCodeCommands>(cli);
}

} // namespace gravo::cli
