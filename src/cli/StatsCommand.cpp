// gravo-cli stats …: the same computations as the statistics windows, printed as
// ';'-separated lines with a header of column names.
#include "analysis/AttendanceStats.h"
#include "cli/CliSupport.h"
#include "cli/Commands.h"
#include "db/DepartmentFilter.h"
#include "leave/Statistics.h"
#include "reports/StatisticsPrint.h"
#include "syslib/AtomicFile.h"

#include <CLI/CLI.hpp>
#include <cstdio>
#include <optional>
#include <QSqlRecord>

namespace gravo::cli {

namespace {

// The raw option texts, empty when not given; which of them runStats reads depends on the
// statistic chosen.
struct Options {
    std::string month, from, to, department, out;
};

QString number(const QVariant& v) {
    return v.isNull() ? QString() : QString::number(v.toDouble());
}

// One header column for each code from allCodes. Each row then writes a field under every code,
// empty where it has no total for that code, so every line has as many fields as the header.
void writeCross(QTextStream& out, const Session& s, const db::CrossTable& t) {
    out << "HolderNo;HolderName;DepartmentName";
    const QStringList codes = t.allCodes();
    for (const QString& code : codes)
        out << ';' << csvField(code);
    out << '\n';
    for (const db::CrossRow& r : t.rows) {
        out << csvField(r.holderNo) << ';' << csvField(r.holderName) << ';'
            << csvField(db::departmentShown(s, r.departmentName));
        for (const QString& code : codes)
            out << ';'
                << (r.totals.contains(code) ? QString::number(r.totals.value(code)) : QString());
        out << '\n';
    }
}

// A month listing (patch credit, working time) by the report's own statement.
void writeListing(QTextStream& out, const Session& s, const db::Connection& c,
                  const QString& report, const reports::ReportParams& p,
                  const QStringList& numbers) {
    // The report's own statement and bound values run directly on the connection, and the columns
    // listed in numbers are then read by name from each record.
    const reports::ReportRequest r = reports::buildReport(report, s, c, p);
    QSqlQuery q = c.runNamed(r.sql, r.values);
    out << "HolderNo;HolderName;DepartmentName;" << numbers.join(QLatin1Char(';')) << '\n';
    while (q.next()) {
        const QSqlRecord rec = q.record();
        auto text = [&rec](const char* col) {
            // Text columns are trimmed before they are quoted for the line.
            return csvField(rec.value(QString::fromLatin1(col)).toString().trimmed());
        };
        out << text("HolderNo") << ';' << text("HolderName") << ';'
            << csvField(db::departmentShown(
                   s, rec.value(QStringLiteral("DepartmentName")).toString().trimmed()));
        for (const QString& n : numbers)
            out << ';' << number(rec.value(n));
        out << '\n';
    }
}

int runStats(const std::string& what, const Options& o) {
    reports::ReportParams p;
    // leave and overtime take the --from and --to days; the others take --month. For a range, year
    // and month come from its first day: --from 2024-03-20 --to 2024-04-05 gives 2024-03.
    const bool ranged = what == "leave" || what == "overtime";
    if (ranged) {
        p.from = isoDay(o.from);
        p.to = isoDay(o.to);
        if (!p.from.isValid() || !p.to.isValid())
            return usage("--from and --to take a day as YYYY-MM-DD");
        if (p.from > p.to) return usage("--from must not be after --to");
        p.year = p.from.year();
        p.month = p.from.month();
    } else {
        const QDate m = parseMonth(o.month);
        if (!m.isValid()) return usage("--month takes a month as YYYY-MM");
        p.year = m.year();
        p.month = m.month();
    }
    p.department = QString::fromStdString(o.department);
    // Checked before the database is opened: nothing is computed for an output
    // that may not be written.
    if (!o.out.empty())
        if (const int rc = refuseFileInUse(o.out)) return rc;
    // The lambda runs with an open session and connection; runStats returns whatever withDatabase
    // returns.
    return withDatabase([&](Session& s, db::Connection& c, QTextStream& stdOut) {
        p.department = db::departmentTyped(c, s, p.department);
        db::checkDepartment(c, p.department);
        // With --out the lines go to an AtomicFile through its own stream; otherwise they go to
        // stdOut.
        std::optional<AtomicFile> file;
        std::optional<QTextStream> fileOut;
        if (!o.out.empty()) {
            file.emplace(QString::fromStdString(o.out));
            fileOut.emplace(&file->device());
        }
        QTextStream& out = fileOut ? *fileOut : stdOut;
        if (what == "attendance") {
            // The month's attendance is computed again before its cross table is read, so the
            // figures are current.
            analysis::refreshAttendance(c, p.year, p.month);
            writeCross(out, s, analysis::attendanceStatistics(c, p.department));
        } else if (ranged) {
            writeCross(
                out, s,
                leave::statistics(c, what == "leave" ? leave::Kind::Leave : leave::Kind::OverTime,
                                  p.from, p.to, p.department));
        } else {
            // Anything not attendance, leave or overtime is patch or worktime; the check on the
            // argument allows only these five. Both are recomputed, then listed from their
            // report's statement with that report's numeric columns.
            const bool patch = what == "patch";
            const QString report = patch ? QStringLiteral("PatchSta") : QStringLiteral("WorkTime");
            StderrProgress progress(QStringLiteral("Computing"));
            reports::computeStatistics(report, c, p, progress);
            writeListing(
                out, s, c, report, p,
                patch ? QStringList{QStringLiteral("PatchDays")}
                      : QStringList{QStringLiteral("StandardTime"), QStringLiteral("ActualTime"),
                                    QStringLiteral("ArrangeTime"), QStringLiteral("ActualDay")});
        }
        // The stream is flushed so that all buffered text reaches the file before the commit; if
        // anything above throws, commit is never reached.
        if (file) {
            fileOut->flush();
            file->commit();
        }
    });
}

// gravo-cli stats attendance|leave|overtime|patch|worktime: the statistics windows'
// numbers as ';'-separated lines.
class StatsCommand : public SingleCommand {
public:
    explicit StatsCommand(CLI::App& cli) {
        sub_ = cli.add_subcommand(
            "stats", "Statistics as ';'-separated lines: attendance, leave, overtime, patch, "
                     "worktime");
        sub_->add_option("what", what_, "attendance, leave, overtime, patch or worktime")
            ->required()
            ->check(CLI::IsMember({"attendance", "leave", "overtime", "patch", "worktime"}));
        sub_->add_option("--month", o_.month, "Month, YYYY-MM (attendance, patch, worktime)");
        sub_->add_option("--from", o_.from, "First day, YYYY-MM-DD (leave, overtime)");
        sub_->add_option("--to", o_.to, "Last day, YYYY-MM-DD (leave, overtime)");
        sub_->add_option("--department", o_.department,
                         "Department name (default: every department)");
        sub_->add_option("--out", o_.out, "Write to this file instead of stdout");
    }

    int run() const override { return runStats(what_, o_); }

private:
    std::string what_;
    Options o_;
};

} // namespace

std::unique_ptr<Command> addStats(CLI::App& cli) {
    return std::make_unique<StatsCommand>(cli);
}

} // namespace gravo::cli
