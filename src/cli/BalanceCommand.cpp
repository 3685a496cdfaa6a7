// gravo-cli leave balance|grant|ledger|year-end|code|service: leave balances
// without the window.
#include "cli/CliSupport.h"
#include "cli/Commands.h"
#include "db/DepartmentFilter.h"
#include "leave/AuditLog.h"
#include "leave/Balances.h"

#include <CLI/CLI.hpp>
#include <optional>

namespace gravo::cli {

namespace {

// Trims surrounding whitespace, so a holder number, code or department typed with stray spaces
// still matches, and an empty option gives an empty QString.
QString q(const std::string& s) {
    return QString::fromStdString(s).trimmed();
}

// QString::number uses up to six significant digits, so 20.0 prints as "20" and 2.5 as "2.5".
QString number(double v) {
    return QString::number(v);
}

// One option set shared by all six subcommands. Each subcommand binds only the fields it uses, and
// only the chosen subcommand's run function reads them. The optional doubles stay empty when their
// option is not given, so runGrant and runCode can tell "not given" apart from zero.
struct Options {
    int year = 0;
    std::string asOf, department, holder, code, note, join, left, expiry;
    std::optional<double> days, yearDays, carryCap, dayHours;
    // counted/uncounted and proRata/noProRata are flag pairs that the parser keeps exclusive. When
    // neither flag of a pair is set, runCode keeps the stored value.
    bool all = false, adjustment = false, counted = false, uncounted = false, proRata = false,
         noProRata = false;
    // Empty when --over is not given; otherwise the parser admits only "ask" or "refuse".
    std::string over;
};

// Prints a fixed header, then one ';'-separated line for each balance that leave::balances
// returns.
int runBalance(const Options& o) {
    leave::BalanceQuery bq;
    bq.year = o.year;
    // An empty --as-of gives an invalid QDate, which is passed on as it is. Only a non-empty text
    // that does not parse is refused, with exit code 2, before the database is opened.
    bq.asOf = isoDay(o.asOf);
    if (!o.asOf.empty() && !bq.asOf.isValid()) return usage("--as-of takes a day as YYYY-MM-DD");
    bq.holderNo = q(o.holder);
    return withDatabase([&](Session& s, db::Connection& c, QTextStream& out) {
        // The department is resolved and checked inside the database call because both steps need
        // the connection and the session.
        bq.department = db::departmentTyped(c, s, q(o.department));
        db::checkDepartment(c, bq.department);
        out << "HolderNo;HolderName;Department;Code;Entitled;Carried;Expired;Taken;Requested;"
               "Left\n";
        // Names and the department go through csvField, while the code and the figures are written
        // bare. Left comes from b.left() rather than from a stored field.
        for (const leave::Balance& b : leave::balances(c, bq))
            out << csvField(b.holderNo) << ';' << csvField(b.holderName) << ';'
                << csvField(db::departmentShown(s, b.department)) << ';' << b.attendNo << ';'
                << number(b.entitled) << ';' << number(b.carried) << ';' << number(b.expired) << ';'
                << number(b.taken) << ';' << number(b.requested) << ';' << number(b.left()) << '\n';
    });
}

// Same --as-of rule as runBalance. The parser makes --holder and --year required.
int runLedger(const Options& o) {
    const QDate asOf = isoDay(o.asOf);
    if (!o.asOf.empty() && !asOf.isValid()) return usage("--as-of takes a day as YYYY-MM-DD");
    return withDatabase([&](Session&, db::Connection& c, QTextStream& out) {
        out << "Code;Date;Source;Days;Hours;Left;Note\n";
        // The Hours field is left empty when hours are zero or negative, so such a row shows ";;"
        // there.
        for (const leave::LedgerLine& l : leave::ledger(c, q(o.holder), o.year, asOf))
            out << l.attendNo << ';' << l.date.toString(Qt::ISODate) << ';' << l.source << ';'
                << number(l.days) << ';' << (l.hours > 0 ? number(l.hours) : QString()) << ';'
                << number(l.left) << ';' << csvField(l.note) << '\n';
    });
}

// Exactly one way of naming holders must be given. For example, --holder together with --all adds
// up to 2 and is refused with exit code 2.
int runGrant(const Options& o) {
    if (int(!o.holder.empty()) + int(!o.department.empty()) + int(o.all) != 1)
        return usage("name the holders with one of --holder, --department or --all");
    return withDatabase([&](Session& s, db::Connection& c, QTextStream& out) {
        QStringList holders;
        if (!o.holder.empty()) {
            holders << q(o.holder);
        } else {
            // --all passes an empty department, which checkDepartment and holdersOf receive as it
            // is.
            const QString department =
                o.all ? QString() : db::departmentTyped(c, s, q(o.department));
            db::checkDepartment(c, department);
            holders = leave::holdersOf(c, department);
        }
        // o.days stays empty without --days, which leaves the number of days to leave::grant. The
        // note is passed untrimmed.
        const leave::GrantResult r =
            leave::grant(c, holders, q(o.code), o.year, o.days, QString::fromStdString(o.note),
                         o.adjustment, leave::commandLineUser());
        out << (o.adjustment ? "Adjusted " : "Granted ") << r.written << " holder(s), "
            << number(r.days) << " days in all\n";
        // The skip lines are printed only for positive counts, so a run with nothing skipped
        // prints a single line.
        if (r.alreadyGranted > 0)
            out << "Skipped " << r.alreadyGranted
                << " holder(s) granted already (correct with --adjustment)\n";
        if (r.outOfService > 0)
            out << "Skipped " << r.outOfService << " holder(s) not in service in " << o.year
                << '\n';
    });
}

// Takes only --year. The output names both the expiry and the carry into the next year; for
// example, --year 2026 prints "into 2027".
int runYearEnd(const Options& o) {
    return withDatabase([&](Session&, db::Connection& c, QTextStream& out) {
        const leave::YearEndResult r = leave::yearEnd(c, o.year, leave::commandLineUser());
        out << "Expired " << number(r.expiredDays) << " days in " << r.expiryRows << " row(s)\n"
            << "Carried " << number(r.carriedDays) << " days into " << o.year + 1 << " in "
            << r.carryRows << " row(s)\n";
    });
}

int runCode(const Options& o) {
    return withDatabase([&](Session&, db::Connection& c, QTextStream& out) {
        // Starts from the code's stored rule, or from a default CodeRule when none exists, so
        // every option left out keeps its stored (or default) value.
        leave::CodeRule r = leave::codeRule(c, q(o.code)).value_or(leave::CodeRule{});
        r.attendNo = q(o.code);
        if (o.counted) r.counted = true;
        if (o.uncounted) r.counted = false;
        if (o.yearDays) r.yearDays = *o.yearDays;
        if (o.carryCap) r.carryCap = *o.carryCap;
        if (o.dayHours) r.dayHours = *o.dayHours;
        // "none" clears the expiry day. Any other text is stored trimmed, and its MM-DD form is
        // not checked here.
        if (!o.expiry.empty()) r.expiryDay = o.expiry == "none" ? QString() : q(o.expiry);
        if (o.proRata) r.proRata = true;
        if (o.noProRata) r.proRata = false;
        // A given value other than "refuse" means ask. An empty value keeps the stored choice.
        if (!o.over.empty()) r.refuseOver = o.over == "refuse";
        leave::saveCodeRule(c, r, leave::commandLineUser());
        // Echoes the rule as saved, including the fields this run did not change.
        out << "Code;Counted;YearDays;CarryCap;ExpiryDay;ProRata;DayHours;OverBalance\n"
            << r.attendNo << ';' << int(r.counted) << ';' << number(r.yearDays) << ';'
            << number(r.carryCap) << ';' << r.expiryDay << ';' << int(r.proRata) << ';'
            << number(r.dayHours) << ';' << (r.refuseOver ? "refuse" : "ask") << '\n';
    });
}

int runService(const Options& o) {
    return withDatabase([&](Session&, db::Connection& c, QTextStream& out) {
        // Reads the holder's current dates first, so only the dates named on the command line are
        // overwritten.
        leave::Service s = leave::holderService(c, q(o.holder));
        // Empty text leaves the date unchanged, and "none" clears it to an invalid QDate. Any
        // other text must parse, or an Error is thrown. withDatabase then prints that error with
        // exit code 1, and setHolderService never runs.
        const auto set = [](const std::string& text, QDate& d, const char* what) {
            if (text.empty()) return;
            d = text == "none" ? QDate() : isoDay(text);
            if (text != "none" && !d.isValid())
                throw Error(QStringLiteral("%1 takes a day as YYYY-MM-DD, or none").arg(what));
        };
        set(o.join, s.joined, "--join");
        set(o.left, s.left, "--leave");
        leave::setHolderService(c, q(o.holder), s, leave::commandLineUser());
        // A cleared date prints as an empty field because an invalid QDate converts to an empty
        // string.
        out << "HolderNo;JoinDate;LeaveDate\n"
            << q(o.holder) << ';' << s.joined.toString(Qt::ISODate) << ';'
            << s.left.toString(Qt::ISODate) << '\n';
    });
}

// The required --year, limited to 2000 through 2100. It is shared by balance, grant, ledger and
// year-end.
CLI::Option* addYear(CLI::App* sub, Options& o) {
    return sub->add_option("--year", o.year, "Year, e.g. --year 2026")
        ->required()
        ->check(CLI::Range(2000, 2100));
}

// Adds six subcommands under the existing "leave" subcommand and binds them all to one Options.
// run dispatches on whichever subcommand was parsed.
class BalanceCommands : public Command {
public:
    explicit BalanceCommands(CLI::App& cli) {
        // Expects "leave" to be registered already, which is why addBalance must follow addLeave.
        CLI::App* leave = cli.get_subcommand("leave");
        balance_ = leave->add_subcommand(
            "balance", "Print leave balances as ';'-separated lines with a header");
        addYear(balance_, o_);
        balance_->add_option("--as-of", o_.asOf,
                             "Balance on this day (default: the year's end), "
                             "e.g. --as-of 2026-06-30");
        balance_->add_option("--department", o_.department,
                             "Department name, e.g. --department \"Assembly\"");
        balance_->add_option("--holder", o_.holder, "Holder number, e.g. --holder H000001");
        balance_->footer("Example:\n  gravo-cli leave balance --year 2026 --as-of 2026-06-30 "
                         "--department \"Assembly\"");

        grant_ = leave->add_subcommand("grant", "Grant leave days of a year, or adjust them");
        grant_->add_option("--holder", o_.holder, "Holder number, e.g. --holder H000001");
        grant_->add_option("--department", o_.department,
                           "Every holder of a department, e.g. --department \"Assembly\"");
        grant_->add_flag("--all", o_.all, "Every holder, e.g. --all");
        grant_->add_option("--code", o_.code, "Counted leave code, e.g. --code AL")->required();
        addYear(grant_, o_);
        grant_->add_option("--days", o_.days,
                           "Days (default: the code's yearly days, pro rata where it says so), "
                           "e.g. --days 20");
        grant_->add_option("--note", o_.note, "Note, up to 50 characters, e.g. --note \"2026\"");
        // runGrant passes the flag to leave::grant and also uses it to choose "Adjusted" or
        // "Granted" in its output.
        grant_->add_flag("--adjustment", o_.adjustment,
                         "Write a correction (days may be negative; needs --days and --note), "
                         "e.g. --adjustment");
        grant_->footer("Examples:\n  gravo-cli leave grant --all --code AL --year 2026\n"
                       "  gravo-cli leave grant --holder H000001 --code AL --year 2026 --days -1 "
                       "--adjustment --note \"double booked\"");

        ledger_ = leave->add_subcommand("ledger", "Print every row that makes a holder's balances");
        ledger_->add_option("--holder", o_.holder, "Holder number, e.g. --holder H000001")
            ->required();
        addYear(ledger_, o_);
        ledger_->add_option("--as-of", o_.asOf, "Up to this day, e.g. --as-of 2026-06-30");
        ledger_->footer("Example:\n  gravo-cli leave ledger --holder H000001 --year 2026");

        yearEnd_ = leave->add_subcommand(
            "year-end", "Write the year's expired days and carry what is left into the next "
                        "year (a second run writes nothing)");
        addYear(yearEnd_, o_);
        yearEnd_->footer("Example:\n  gravo-cli leave year-end --year 2026");

        code_ = leave->add_subcommand("code", "Set how a leave code's balance is counted");
        code_->add_option("--code", o_.code, "Leave code, e.g. --code AL")->required();
        // Kept so that --uncounted can exclude it; the parser then refuses both flags together.
        auto* counted = code_->add_flag("--counted", o_.counted, "Keep a balance, e.g. --counted");
        code_->add_flag("--uncounted", o_.uncounted, "Keep no balance, e.g. --uncounted")
            ->excludes(counted);
        code_->add_option("--year-days", o_.yearDays, "Yearly days, e.g. --year-days 20");
        code_->add_option("--carry-cap", o_.carryCap,
                          "Days carried into the next year at most (0: none), e.g. --carry-cap 5");
        code_->add_option("--expiry", o_.expiry,
                          "Day carried days expire, MM-DD or none, e.g. --expiry 03-31");
        // Kept so that --no-pro-rata can exclude it.
        auto* pro = code_->add_flag("--pro-rata", o_.proRata,
                                    "Grant by months in service, e.g. --pro-rata");
        code_->add_flag("--no-pro-rata", o_.noProRata, "Grant the whole year, e.g. --no-pro-rata")
            ->excludes(pro);
        code_->add_option("--day-hours", o_.dayHours,
                          "Hours of a day without a rostered shift, e.g. --day-hours 8");
        code_
            ->add_option("--over", o_.over,
                         "A leave past the balance: ask or refuse, e.g. --over "
                         "refuse")
            ->check(CLI::IsMember({"ask", "refuse"}));
        code_->footer("Example:\n  gravo-cli leave code --code AL --counted --year-days 20 "
                      "--carry-cap 5 --expiry 03-31 --pro-rata --over refuse");

        service_ = leave->add_subcommand("service", "Set the day a holder joined or left");
        service_->add_option("--holder", o_.holder, "Holder number, e.g. --holder H000001")
            ->required();
        service_->add_option("--join", o_.join, "Joined on, or none, e.g. --join 2026-07-01");
        service_->add_option("--leave", o_.left, "Left on, or none, e.g. --leave 2026-12-31");
        service_->footer("Example:\n  gravo-cli leave service --holder H000001 --join 2026-07-01");
    }

    // A CLI::App converts to true when its subcommand appeared on the parsed command line.
    bool chosen() const override {
        for (const CLI::App* sub : {balance_, grant_, ledger_, yearEnd_, code_, service_})
            if (*sub) return true;
        return false;
    }

    int run() const override {
        if (*balance_) return runBalance(o_);
        if (*grant_) return runGrant(o_);
        if (*ledger_) return runLedger(o_);
        if (*yearEnd_) return runYearEnd(o_);
        if (*code_) return runCode(o_);
        // Reached once none of the first five subcommands was parsed, which leaves service as the
        // remaining case when chosen() held.
        return runService(o_);
    }

private:
    // Filled in by the parser, then read by run afterwards.
    Options o_;
    CLI::App *balance_ = nullptr, *grant_ = nullptr, *ledger_ = nullptr, *yearEnd_ = nullptr,
             *code_ = nullptr, *service_ = nullptr;
};

} // namespace

std::unique_ptr<Command> addBalance(CLI::App& cli) {
    return std::make_unique<BalanceCommands>(cli);
}

} // namespace gravo::cli
