// gravo-cli leave|overtime add|list, confirm and audit: the leave and overtime
// windows' rules without the windows, so that leave can be loaded in bulk.
#include "cli/CliSupport.h"
#include "cli/Commands.h"
#include "db/DepartmentFilter.h"
#include "leave/AuditLog.h"
#include "leave/Confirmations.h"
#include "leave/EntryChecks.h"
#include "leave/LeaveRules.h"
#include "leave/RecordQuery.h"
#include "syslib/CivilTime.h"

#include <CLI/CLI.hpp>
#include <cstdio>
#include <QSqlRecord>
#include <QTextStream>

namespace gravo::cli {

namespace {

// Raw option strings of one add subcommand, written by CLI11 while parsing and converted in
// runAdd. When the options are left out, unit stays "1" and days stays 1.
struct EntryOptions {
    std::string holder, code, date, from, to, unit = "1", reason;
    int days = 1;
};

// Filters of one list subcommand. Both flags false means neither confirmed nor unconfirmed was
// asked for, and runList turns that into -1.
struct ListOptions {
    std::string from, to, department;
    bool confirmed = false, unconfirmed = false;
};

// Builds an add subcommand under parent and binds every option to a field of o by address, so o
// must outlive parsing. The leave flag picks the help texts, and only the leave form gets --days.
CLI::App* addEntry(CLI::App* parent, EntryOptions& o, bool leave) {
    auto* add = parent->add_subcommand(
        "add", leave ? "Record a leave (one row per working day), unconfirmed"
                     : "Record an overtime, unconfirmed");
    add->add_option("--holder", o.holder, "Holder number, e.g. --holder H000001")->required();
    add->add_option("--code", o.code,
                    leave ? "Leave code, e.g. --code SL" : "Overtime code, e.g. --code PJ")
        ->required();
    add->add_option("--date", o.date, "Day, e.g. --date 2026-03-05")->required();
    add->add_option("--from", o.from, "From time, e.g. --from 08:00")->required();
    add->add_option("--to", o.to, "To time, e.g. --to 17:00")->required();
    add->add_option("--unit", o.unit,
                    "Rounding unit in hours: 1 (whole hours, the default) or 0.5, e.g. --unit 0.5");
    if (leave)
        add->add_option("--days", o.days, "Consecutive days, 1 to 31 (default 1), e.g. --days 3");
    add->add_option("--reason", o.reason, "Reason, up to 50 characters, e.g. --reason \"Flu\"");
    add->footer(leave ? "Example:\n  gravo-cli leave add --holder H000001 --code SL --date "
                        "2026-03-05 --from 08:00 "
                        "--to 17:00 --days 3 --reason \"Flu\""
                      : "Example:\n  gravo-cli overtime add --holder H000001 --code PJ --date "
                        "2026-03-05 --from 17:00 "
                        "--to 19:30 --unit 0.5");
    return add;
}

// Builds a list subcommand bound to o. Because --unconfirmed excludes --confirmed, CLI11 rejects a
// command line that has both before runList is reached.
CLI::App* addList(CLI::App* parent, ListOptions& o) {
    auto* list =
        parent->add_subcommand("list", "List records as ';'-separated lines with a header");
    list->add_option("--from", o.from, "First day, e.g. --from 2026-03-01");
    list->add_option("--to", o.to, "Last day, e.g. --to 2026-03-31");
    list->add_option("--department", o.department,
                     "Department name, e.g. --department \"Assembly\"");
    auto* c =
        list->add_flag("--confirmed", o.confirmed, "Confirmed records only, e.g. --confirmed");
    list->add_flag("--unconfirmed", o.unconfirmed, "Unconfirmed records only, e.g. --unconfirmed")
        ->excludes(c);
    list->footer("Example:\n  gravo-cli leave list --from 2026-03-01 --to 2026-03-31 --department "
                 "\"Assembly\" "
                 "--unconfirmed");
    return list;
}

// Copies the options into a leave::Entry. A bad date or unit ends with a usage message before any
// database work. Inside the database callback it checks the code's group, saves the entry, and
// prints one tab-separated line per saved day with its total, then one line per day skipped.
int runAdd(leave::Kind k, const EntryOptions& o) {
    leave::Entry e;
    e.holderNo = QString::fromStdString(o.holder);
    e.attendNo = QString::fromStdString(o.code);
    e.date = isoDay(o.date);
    if (!e.date.isValid()) return usage("--date takes a day as YYYY-MM-DD");
    e.fromTime = QString::fromStdString(o.from);
    e.toTime = QString::fromStdString(o.to);
    e.unit = QString::fromStdString(o.unit);
    if (!leave::unitText(e.unit)) return usage("--unit takes 1 (whole hours) or 0.5 (half hours)");
    e.reason = QString::fromStdString(o.reason);
    e.days = o.days;
    return withDatabase([&](Session& s, db::Connection& c, QTextStream& out) {
        // A code of the other group (or none) is refused: the windows only offer
        // their own group's codes.
        const QString group = k == leave::Kind::Leave ? QStringLiteral("3") : QStringLiteral("1");
        if (!db::next(
                c.run(QStringLiteral(
                          "Select AttendNo From AttendType Where AttendNo = ? And AttendGroup = ?"),
                      {e.attendNo, group})))
            throw Error(QStringLiteral("%1 is not a %2 code.")
                            .arg(e.attendNo, k == leave::Kind::Leave ? QStringLiteral("leave")
                                                                     : QStringLiteral("overtime")));
        // A Refusal from saveEntry is rethrown as an Error whose text leave::describe builds with
        // the session, so it leaves the callback the same way as the group check's Error.
        leave::SaveResult r;
        try {
            r = leave::saveEntry(c, k, e, std::nullopt, leave::commandLineUser());
        } catch (const leave::Refusal& refusal) {
            throw Error(leave::describe(refusal, s));
        }
        // Example: --days 3 starting on a day whose second day has no roster shift gives two day
        // lines and one "skipped" line.
        for (const leave::DayRow& row : r.plan.rows)
            out << row.day.toString(Qt::ISODate) << '\t' << QString::number(row.total) << '\n';
        for (const QDate& d : r.plan.skipped)
            out << "skipped " << d.toString(Qt::ISODate) << " (no shift in the roster)\n";
    });
}

// Checks the optional range before the database is opened. A date given but not parsable fails,
// and so does a from after to. For example, --from 2026-03-31 --to 2026-03-01 fails the second
// test.
int runList(leave::Kind k, const ListOptions& o) {
    leave::RecordFilter f;
    f.from = isoDay(o.from);
    f.to = isoDay(o.to);
    if ((!o.from.empty() && !f.from.isValid()) || (!o.to.empty() && !f.to.isValid()))
        return usage("--from and --to take a day as YYYY-MM-DD");
    if (f.from.isValid() && f.to.isValid() && f.from > f.to)
        return usage("--from must not be after --to");
    f.department = QString::fromStdString(o.department);
    // 1 for --confirmed, 0 for --unconfirmed, -1 when neither flag was given.
    f.confirm = o.confirmed ? 1 : o.unconfirmed ? 0 : -1;
    return withDatabase([&](Session& s, db::Connection& c, QTextStream& out) {
        // The department as typed goes through departmentTyped before it reaches the query. Each
        // row's stored name is sent back through departmentShown when it is printed.
        f.department = db::departmentTyped(c, s, f.department);
        db::NamedValues v;
        // recordStatement returns the SQL and fills v with the values for its named placeholders,
        // so the two must reach runNamed together.
        QSqlQuery q = c.runNamed(leave::recordStatement(k, f, v), v);
        out << "DataNo;HolderNo;HolderName;DepartmentName;" << leave::dateColumnOf(k)
            << ";FromTime;ToTime;TotalTime;AttendNo;Reason;Confirm\n";
        while (db::next(q)) {
            const QSqlRecord r = q.record();
            // Reads a column by name, trims it, and passes it through csvField like the other text
            // columns.
            auto val = [&r](const char* col) {
                return csvField(r.value(QString::fromLatin1(col)).toString().trimmed());
            };
            out << val("DataNo") << ';' << val("HolderNo") << ';' << val("HolderName") << ';'
                << csvField(db::departmentShown(
                       s, r.value(QStringLiteral("DepartmentName")).toString().trimmed()))
                << ';' << civilText(civilFromValue(r.value(leave::dateColumnOf(k)))).left(16) << ';'
                << val("FromTime") << ';' << val("ToTime") << ';'
                << QString::number(r.value(QStringLiteral("TotalTime")).toDouble()) << ';'
                << val("AttendNo") << ';' << val("Reason") << ';'
                << r.value(QStringLiteral("Confirm")).toInt() << '\n';
        }
    });
}

// CLI11 has already limited what to leave, overtime or events, so anything other than the first
// two is Events. undo passes 0 to confirmDay, a plain confirm passes 1, and n is the count
// confirmDay returns.
int runConfirm(const std::string& what, const std::string& holder, const std::string& date,
               bool undo) {
    const QDate day = isoDay(date);
    if (!day.isValid()) return usage("--date takes a day as YYYY-MM-DD");
    const leave::Confirmable t = what == "leave"      ? leave::Confirmable::Leave
                                 : what == "overtime" ? leave::Confirmable::OverTime
                                                      : leave::Confirmable::Events;
    return withDatabase([&](Session&, db::Connection& c, QTextStream& out) {
        const int n = leave::confirmDay(c, t, QString::fromStdString(holder), day, undo ? 0 : 1,
                                        leave::commandLineUser());
        out << (undo ? "Unconfirmed " : "Confirmed ") << n << '\n';
    });
}

// Validates the range the same way runList does, then prints one ';'-separated line per audit
// entry. The time is cut to 19 characters, the length of "YYYY-MM-DD HH:MM:SS".
int runAudit(const std::string& fromText, const std::string& toText) {
    const QDate from = isoDay(fromText), to = isoDay(toText);
    if ((!fromText.empty() && !from.isValid()) || (!toText.empty() && !to.isValid()))
        return usage("--from and --to take a day as YYYY-MM-DD");
    if (from.isValid() && to.isValid() && from > to) return usage("--from must not be after --to");
    return withDatabase([&](Session&, db::Connection& c, QTextStream& out) {
        out << "When;Who;Table;Record;Action;Before;After\n";
        for (const leave::AuditEntry& e : leave::auditEntries(c, from, to))
            out << civilText(e.when).left(19) << ';' << csvField(e.changedBy) << ';' << e.table
                << ';' << e.recordKey << ';' << e.action << ';' << csvField(e.before) << ';'
                << csvField(e.after) << '\n';
    });
}

// The leave, overtime, confirm and audit commands.
class LeaveCommands : public Command {
public:
    // Registers every subcommand before parsing. The six CLI::App pointers kept here are tested
    // later with operator bool to find the one given, and the options write into this object's
    // fields, so the object must stay alive from construction through run.
    explicit LeaveCommands(CLI::App& cli) {
        auto* leave = cli.add_subcommand("leave", "Leave records: add or list; balances");
        // require_subcommand(1) makes the parser refuse a bare leave with neither add nor list.
        // The same holds for overtime below.
        leave->require_subcommand(1);
        leaveAddCmd_ = addEntry(leave, leaveAdd_, true);
        leaveListCmd_ = addList(leave, leaveList_);
        auto* overtime = cli.add_subcommand("overtime", "Overtime records: add or list");
        overtime->require_subcommand(1);
        overtimeAddCmd_ = addEntry(overtime, overtimeAdd_, false);
        overtimeListCmd_ = addList(overtime, overtimeList_);
        addConfirm(cli);
        audit_ = cli.add_subcommand(
            "audit", "Print who changed leave, overtime and confirmations, and when");
        audit_->add_option("--from", auditFrom_, "First day, e.g. --from 2026-03-01");
        audit_->add_option("--to", auditTo_, "Last day, e.g. --to 2026-03-31");
        audit_->footer("Example:\n  gravo-cli audit --from 2026-03-01 --to 2026-03-31");
    }

    // True when any of the six leaf subcommands was parsed. A parent without its leaf never
    // parses, because require_subcommand refuses it.
    bool chosen() const override {
        for (const CLI::App* sub :
             {leaveAddCmd_, leaveListCmd_, overtimeAddCmd_, overtimeListCmd_, confirm_, audit_})
            if (*sub) return true;
        return false;
    }

    // Relies on chosen() having returned true. It tests the leaves in a fixed order and falls
    // through to audit when none of the others was given.
    int run() const override {
        if (*leaveAddCmd_) return runAdd(leave::Kind::Leave, leaveAdd_);
        if (*leaveListCmd_) return runList(leave::Kind::Leave, leaveList_);
        if (*overtimeAddCmd_) return runAdd(leave::Kind::OverTime, overtimeAdd_);
        if (*overtimeListCmd_) return runList(leave::Kind::OverTime, overtimeList_);
        if (*confirm_) return runConfirm(what_, holder_, day_, undo_);
        return runAudit(auditFrom_, auditTo_);
    }

private:
    // The positional what is required and checked against the three allowed words. Together with
    // the required --holder and --date, this means runConfirm only sees a complete request.
    void addConfirm(CLI::App& cli) {
        confirm_ = cli.add_subcommand(
            "confirm", "Confirm (or with --undo un-confirm) a holder's records of a day");
        confirm_->add_option("what", what_, "leave, overtime or events, e.g. leave")
            ->required()
            ->check(CLI::IsMember({"leave", "overtime", "events"}));
        confirm_->add_option("--holder", holder_, "Holder number, e.g. --holder H000001")
            ->required();
        confirm_->add_option("--date", day_, "Day, e.g. --date 2026-03-05")->required();
        confirm_->add_flag("--undo", undo_, "Un-confirm instead, e.g. --undo");
        confirm_->footer("Examples:\n"
                         "  gravo-cli confirm leave --holder H000001 --date 2026-03-05\n"
                         "  gravo-cli confirm events --holder H000001 --date 2026-03-05 --undo");
    }

    // The add and list forms of leave and of overtime each get their own struct, so the two groups
    // never share option values.
    EntryOptions leaveAdd_, overtimeAdd_;
    ListOptions leaveList_, overtimeList_;
    CLI::App *leaveAddCmd_ = nullptr, *leaveListCmd_ = nullptr, *overtimeAddCmd_ = nullptr,
             *overtimeListCmd_ = nullptr, *confirm_ = nullptr, *audit_ = nullptr;
    // Targets of the confirm and audit options. The audit range stays empty when not given.
    std::string what_, holder_, day_, auditFrom_, auditTo_;
    bool undo_ = false;
};

} // namespace

std::unique_ptr<Command> addLeave(CLI::App& cli) {
    return std::make_unique<LeaveCommands>(cli);
}

} // namespace gravo::cli
