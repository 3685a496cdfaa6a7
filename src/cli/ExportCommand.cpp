// gravo-cli export payroll …: the month's payroll figures to a CSV or XLSX file.
#include "cli/CliSupport.h"
#include "cli/Commands.h"
#include "db/DepartmentFilter.h"
#include "leave/AuditLog.h"
#include "leave/MonthClose.h"
#include "reports/PayrollExport.h"

#include <CLI/CLI.hpp>
#include <QFileInfo>

namespace gravo::cli {

namespace {

// layout defaults to "wide". close and bom are plain flags.
struct Options {
    std::string month, department, layout = "wide", out;
    bool close = false, bom = false;
};

int runExport(const Options& o) {
    const QDate m = parseMonth(o.month);
    if (!m.isValid()) return usage("--month takes a month as YYYY-MM");
    reports::PayrollRequest r;
    r.year = m.year();
    r.month = m.month();
    // The parser admits only wide or long in any case; any other text falls back to Wide here.
    r.layout = reports::payrollLayoutOf(QString::fromStdString(o.layout))
                   .value_or(reports::PayrollLayout::Wide);
    r.path = QString::fromStdString(o.out);
    r.byteOrderMark = o.bom;
    // Both checks run before the database is opened, so bad usage returns 2 without touching the
    // database.
    if (!reports::isPayrollFile(r.path)) return usage("--out takes a file ending in .csv or .xlsx");
    // Checked before the database is opened: nothing is computed for an output
    // that may not be written.
    if (const int rc = refuseFileInUse(o.out)) return rc;
    return withDatabase([&](Session& s, db::Connection& c, QTextStream& out) {
        r.department = db::departmentTyped(c, s, QString::fromStdString(o.department));
        db::checkDepartment(c, r.department);
        // Read before the export so the closing message can tell a month closed now from one
        // closed earlier.
        const leave::MonthState before = leave::monthState(c, r.year, r.month);
        reports::MonthCloser closer;
        // closer stays empty unless --close was given and the month is still open; exportPayroll
        // receives it together with the connection.
        if (o.close && !before.closed)
            closer = [&](db::Connection& conn) {
                // The closing note names only the written file, for example "Payroll export
                // pay.xlsx".
                leave::closeMonth(conn, r.year, r.month, leave::commandLineUser(),
                                  QStringLiteral("Payroll export ") + QFileInfo(r.path).fileName());
            };
        StderrProgress progress(QStringLiteral("Computing"));
        const reports::PayrollSummary sum = reports::exportPayroll(c, s, r, progress, closer);
        const QString month = m.toString(QStringLiteral("yyyy-MM"));
        // The layout is printed lowercased because the parser accepts it in any case.
        out << "Wrote " << sum.path << ": " << sum.rows << " rows, " << sum.holders << " holders, "
            << sum.codes << " codes (" << QString::fromStdString(o.layout).toLower() << " layout, "
            << month << ")\n";
        const reports::Unconfirmed u =
            reports::unconfirmedRecords(c, r.year, r.month, r.department);
        // Unconfirmed leave, overtime and events are only warned about; the exit code stays 0.
        if (u.any())
            out << "Warning: not confirmed in " << month << ": " << u.leave << " leave, "
                << u.overTime << " overtime, " << u.events << " events\n";
        // The first message is for a month closed by this run, the second for one closed earlier,
        // and the third for one left open.
        if (sum.closed)
            out << "Month " << month << " closed\n";
        else if (before.closed)
            out << "Month " << month << " is closed (by " << before.closedBy << ")\n";
        else
            out << "Warning: month " << month << " is not closed; its figures may still change\n";
    });
}

// gravo-cli export payroll: the payroll program's file of a month.
class ExportCommand : public SingleCommand {
public:
    explicit ExportCommand(CLI::App& cli) {
        auto* exp = cli.add_subcommand("export", "Export the month's figures for other programs");
        // A bare "export" is refused; exactly one of its subcommands must be named.
        exp->require_subcommand(1);
        sub_ = exp->add_subcommand(
            "payroll", "The month's payroll figures per holder (wide) or per holder and pay "
                       "code (long) as CSV (';', UTF-8) or XLSX");
        sub_->add_option("--month", o_.month, "Month, e.g. --month 2026-03")->required();
        sub_->add_option("--department", o_.department,
                         "Department name (default: every department), e.g. --department "
                         "\"Assembly\"");
        sub_->add_option("--layout", o_.layout,
                         "wide (one row per holder, the default) or long (one row per holder "
                         "and pay code), e.g. --layout long")
            ->check(CLI::IsMember({"wide", "long"}, CLI::ignore_case));
        sub_->add_option("--out", o_.out, "File to write, .csv or .xlsx, e.g. --out pay.xlsx")
            ->required();
        sub_->add_flag("--close", o_.close,
                       "Close the month once the file is written whole (nothing is closed when "
                       "the write fails), e.g. --close");
        sub_->add_flag("--bom", o_.bom,
                       "CSV: begin with a byte-order mark for spreadsheet programs, e.g. --bom");
        sub_->footer("Example:\n  gravo-cli export payroll --month 2026-03 --layout long --out "
                     "pay-2026-03.csv --bom --close");
    }

    // The options are bound above and filled by the parser before run is called.
    int run() const override { return runExport(o_); }

private:
    Options o_;
};

} // namespace

std::unique_ptr<Command> addExport(CLI::App& cli) {
    return std::make_unique<ExportCommand>(cli);
}

} // namespace gravo::cli
