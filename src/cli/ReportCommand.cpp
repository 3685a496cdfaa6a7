/*
 * Registers the "report" subcommand with CLI11, which stores each option's text in a member, and
 * on run checks the month and range dates before any database work. print() opens the session and
 * connection, sets the work date, fills ReportParams, and refuses an unknown report name or a
 * department the report cannot take. For a statistics report it recomputes the statistics first,
 * then builds the report, exports it in the format the output file's extension picks, and prints a
 * short summary on stdout. run() returns 0 on success and 1 on any exception; bad usage returns
 * whatever usage() gives.
 */
#include "cli/CliSupport.h"
#include "cli/Commands.h"
#include "db/CrossTable.h"
#include "db/DepartmentFilter.h"
#include "reports/ReportCatalog.h"
#include "reports/StatisticsPrint.h"

#include <CLI/CLI.hpp>
#include <QFileInfo>
#include <QTextStream>

namespace gravo::cli {

namespace {

// The name argument's help: the reports of the table of reports, wrapped at 80 columns.
std::string nameHelp() {
    QString text = QStringLiteral("Report (template name without .frf), e.g. AttendMonth; one of:");
    // lineStart is where the current help line begins in text, so text.size() - lineStart is that
    // line's width so far, the opening sentence included on the first line.
    qsizetype lineStart = 0;
    const QStringList names = reports::reportNames();
    for (qsizetype i = 0; i < names.size(); ++i) {
        // Every name but the last carries a trailing comma, and the comma counts toward its width.
        const QString word = names[i] + (i + 1 < names.size() ? QStringLiteral(",") : QString());
        if (text.size() - lineStart + 1 + word.size() > 80) {
            text += QLatin1Char('\n');
            lineStart = text.size();
        } else {
            text += QLatin1Char(' ');
        }
        text += word;
    }
    return text.toStdString();
}

// gravo-cli report NAME --month YYYY-MM … --out FILE: prints a report as its window would.
class ReportCommand : public SingleCommand {
public:
    explicit ReportCommand(CLI::App& cli) {
        sub_ = cli.add_subcommand(
            "report", "Print a report to a file (.pdf, .html, .csv, .xlsx, or a prepared report)");
        sub_->add_option("name", name_, nameHelp())->required();
        sub_->add_option("--month", month_, "Working month, e.g. --month 2024-03")->required();
        // Only the range 1 to 31 is checked here; the default 0 stands for no --day given.
        sub_->add_option("--day", day_, "Day of the day report (AttendDay), e.g. --day 15")
            ->check(CLI::Range(1, 31));
        sub_->add_option("--from", from_,
                         "First day of a range (the views), e.g. --from 2024-03-01");
        sub_->add_option("--to", to_, "Last day of a range, e.g. --to 2024-03-31");
        sub_->add_option("--department", department_,
                         "Only this department (default: all), e.g. --department \"Assembly\"");
        sub_->add_option("--out", out_,
                         "Output file; its extension picks the format, e.g. --out march.pdf")
            ->required();
        sub_->footer("Examples:\n"
                     "  gravo-cli report AttendMonth --month 2024-03 --out march.pdf\n"
                     "  gravo-cli report AttendDay --month 2024-03 --day 15 --out day.html\n"
                     "  gravo-cli report LeaveView --month 2024-03 --from 2024-03-01 --to "
                     "2024-03-15 --out leave.csv\n"
                     "  gravo-cli report WorkTime --month 2024-03 --out worktime.xlsx");
    }

    int run() const override {
        const QDate month = parseMonth(month_);
        if (!month.isValid()) return usage("--month takes a month as YYYY-MM");
        // An empty --from or --to is let through; only text that does not parse as a day is
        // refused below.
        const QDate from = isoDay(from_), to = isoDay(to_);
        if ((!from_.empty() && !from.isValid()) || (!to_.empty() && !to.isValid()))
            return usage("--from and --to take a date as YYYY-MM-DD");
        // The order is checked only when both ends were given.
        if (from.isValid() && to.isValid() && from > to)
            return usage("--from must not be after --to");
        // A nonzero result is the exit code, returned before the database is opened, so nothing is
        // computed for a file that cannot be written.
        if (const int rc = refuseFileInUse(out_)) return rc;
        try {
            print(month, from, to);
            return 0;
        } catch (const Error& e) {
            printError(e);
            return 1;
        } catch (const std::exception& e) {
            QTextStream(stderr) << "Unexpected error: " << e.what() << '\n';
            return 1;
        }
    }

private:
    void print(const QDate& month, const QDate& from, const QDate& to) const {
        Session session;
        db::Connection c;
        openChecked(session, c);
        // Without --day the work date is the month's first day.
        session.sys.setWorkDate(QDate(month.year(), month.month(), day_ > 0 ? day_ : 1));
        reports::ReportParams p;
        p.year = month.year();
        p.month = month.month();
        // Without --day, the day is the session's WorkDay, read after setWorkDate above.
        p.day = day_ > 0 ? day_ : session.sys.WorkDay;
        p.from = from;
        p.to = to;
        p.department = QString::fromStdString(department_);
        const QString name = QString::fromStdString(name_);
        // Its result is dropped; the report is built again below, once the department and the
        // statistics are settled.
        reports::buildReport(name, session, c,
                             p); // an unknown name is refused before anything is computed
        // The department as typed becomes the name departmentTyped returns, which checkDepartment
        // then checks; an empty one stays empty and means every department.
        p.department = db::departmentTyped(c, session, p.department);
        db::checkDepartment(c, p.department);
        // Only a department that was actually given is refused for a report that does not take
        // one.
        if (!p.department.isEmpty() && !reports::takesDepartment(name))
            throw Error(
                QStringLiteral(
                    "The report %1 does not list by department; --department does not apply.")
                    .arg(name));
        // A statistics report prints what its window would compute now, not the
        // table as some earlier run left it.
        if (reports::isStatisticsReport(name)) {
            // Progress goes to stderr so that stdout holds only the summary.
            StderrProgress progress(QStringLiteral("Computing"));
            reports::computeStatistics(name, c, p, progress);
        }
        // Read from the database as the report is made, not held: nothing else runs
        // on the connection until the file is written.
        const reports::PreparedReport report =
            reports::printReport(reports::buildReport(name, session, c, p), session, c, true);
        const QString out = QString::fromStdString(out_);
        report.exportByExtension(out);
        // Only a PDF has pages; counting them for the other files would lay them all out.
        QTextStream& text = standardOutput();
        // The row count is printed for every format; the page count is added only for a PDF.
        text << report.rowCount() << " rows";
        if (QFileInfo(out).suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) == 0)
            text << ", " << report.pageCount() << " pages";
        text << '\n';
    }

    std::string name_, month_, from_, to_, department_, out_;
    // 0 means --day was not given; print() tests day_ > 0 in both places it is used.
    int day_ = 0;
};

} // namespace

// The constructor registers the subcommand, so this must be called before the command line is
// parsed.
std::unique_ptr<Command> addReport(CLI::App& cli) {
    return std::make_unique<ReportCommand>(cli);
}

} // namespace gravo::cli
