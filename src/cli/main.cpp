#include "cli/Commands.h"
#include "cli/LeaveCommands.h"
#include "cli/StatsCommands.h"

#include <CLI/CLI.hpp>
#include <QGuiApplication>
#include <QDir>
#include <cstdio>

int main(int argc, char** argv) {
    // Reports are laid out with fonts, without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    CLI::App cli{"Time attendance manager, headless"};
    cli.require_subcommand(1);
    std::string dir;
    cli.add_option("--dir", dir, "Working directory (GRAVO.ini, database, resources)");

    auto* init = cli.add_subcommand("init", "Open the attendance database and create missing tables");

    std::string month;
    auto* provision = cli.add_subcommand(
        "provision", "Create the monthly rows of every card holder for a working month");
    provision->add_option("--month", month, "Working month, YYYY-MM")->required();

    gravo::cli::ReportOptions rep;
    std::string repMonth, repFrom, repTo;
    auto* report = cli.add_subcommand("report", "Print a report to a file (.pdf, .html, .csv, or a prepared report)");
    report->add_option("name", rep.name, "Template name without .frf (Shift, AttendMonth …)")->required();
    report->add_option("--month", repMonth, "Working month, YYYY-MM")->required();
    report->add_option("--day", rep.day, "Day of the day report")->check(CLI::Range(1, 31));
    report->add_option("--from", repFrom, "First day of a range, YYYY-MM-DD");
    report->add_option("--to", repTo, "Last day of a range, YYYY-MM-DD");
    report->add_option("--department", rep.department, "Department name");
    report->add_option("--out", rep.out, "Output file; the format follows its extension")->required();

    gravo::cli::ImportOptions imp;
    std::string impMonth, impFrom, impTo;
    auto* import = cli.add_subcommand("import", "Read departments, cards or punches from the In/Out database");
    import->add_option("what", imp.what, "departments, cards or punches")
        ->required()
        ->check(CLI::IsMember({"departments", "cards", "punches"}));
    import->add_option("--month", impMonth, "Working month, YYYY-MM (default: the current month)");
    import->add_option("--from", impFrom, "First day of the punches, YYYY-MM-DD (default: the month's first)");
    import->add_option("--to", impTo, "Last day of the punches, YYYY-MM-DD (default: the month's last)");

    gravo::cli::AnalyzeOptions ana;
    std::string anaMonth;
    auto* analyze = cli.add_subcommand("analyze", "Analyse the punches of a working month into day codes and events");
    analyze->add_option("--month", anaMonth, "Working month, YYYY-MM")->required();
    analyze->add_option("--from", ana.fromDay, "First day (default 1)")->check(CLI::Range(1, 31));
    analyze->add_option("--to", ana.toDay, "Last day (default the month's last)")->check(CLI::Range(1, 31));
    analyze->add_option("--department", ana.department, "Department name (default: every department)");

    const gravo::cli::LeaveCommands leaveCommands(cli);
    const gravo::cli::StatsCommands statsCommands(cli);

    try {
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return cli.exit(e);
    } catch (const CLI::ParseError& e) {
        cli.exit(e);
        return 2;
    }
    auto usage = [](const char* what) {
        std::fprintf(stderr, "%s\n", what);
        return 2;
    };
    if (!dir.empty()) {
        const QString d = QString::fromStdString(dir);
        if (!QDir().mkpath(d) || !QDir::setCurrent(d)) {
            std::fprintf(stderr, "Cannot use the working directory %s\n", dir.c_str());
            return 1;
        }
    }
    if (*init)
        return gravo::cli::runInit();
    if (const int rc = leaveCommands.run(); rc >= 0)
        return rc;
    if (const int rc = statsCommands.run(); rc >= 0)
        return rc;
    if (*provision) {
        const QDate m = gravo::cli::parseMonth(month);
        if (!m.isValid())
            return usage("--month takes a month as YYYY-MM");
        return gravo::cli::runProvision(m);
    }
    if (*report) {
        rep.month = gravo::cli::parseMonth(repMonth);
        if (!rep.month.isValid())
            return usage("--month takes a month as YYYY-MM");
        auto day = [](const std::string& t) { return QDate::fromString(QString::fromStdString(t), Qt::ISODate); };
        rep.from = day(repFrom);
        rep.to = day(repTo);
        if ((!repFrom.empty() && !rep.from.isValid()) || (!repTo.empty() && !rep.to.isValid()))
            return usage("--from and --to take a date as YYYY-MM-DD");
        return gravo::cli::runReport(rep);
    }
    if (*analyze) {
        ana.month = gravo::cli::parseMonth(anaMonth);
        if (!ana.month.isValid())
            return usage("--month takes a month as YYYY-MM");
        return gravo::cli::runAnalyze(ana);
    }
    if (*import) {
        imp.month = impMonth.empty() ? QDate::currentDate() : gravo::cli::parseMonth(impMonth);
        if (!imp.month.isValid())
            return usage("--month takes a month as YYYY-MM");
        imp.month.setDate(imp.month.year(), imp.month.month(), 1);
        auto day = [](const std::string& t) { return QDate::fromString(QString::fromStdString(t), Qt::ISODate); };
        imp.from = impFrom.empty() ? imp.month : day(impFrom);
        imp.to = impTo.empty() ? imp.month.addMonths(1).addDays(-1) : day(impTo);
        if (!imp.from.isValid() || !imp.to.isValid())
            return usage("--from and --to take a date as YYYY-MM-DD");
        return gravo::cli::runImport(imp);
    }
    return 2;
}
