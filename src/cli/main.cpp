#include "cli/CliSupport.h"
#include "cli/Commands.h"
#include "cli/LeaveCommands.h"
#include "cli/PinCommand.h"
#include "syslib/LocalZone.h"
#include "syslib/Version.h"
#include "cli/StatsCommands.h"

#include <CLI/CLI.hpp>
#include <QGuiApplication>
#include <QDir>
#include <QFileInfo>
#include <cstdio>

static int runCommand(int argc, char** argv) {
    gravo::pinLocalTimeZone();
    // Reports are laid out with fonts, without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    CLI::App cli{"Time attendance manager without a window: works on the same GRAVO.ini, database,\n"
                 "language and report files as the desktop program. Exit status 0 done, 1 failed\n"
                 "(message on stderr), 2 bad usage. `gravo-cli COMMAND --help` explains a command."};
    cli.require_subcommand(1);
    cli.set_version_flag("--version", "gravo-cli " + gravo::gravoVersion().toStdString(),
                         "Print the version, e.g. gravo-cli --version");
    std::string dir;
    cli.add_option("--dir", dir,
                   "Working directory holding GRAVO.ini and the database (default: the current one),\n"
                   "e.g. --dir ~/GravoData");
    cli.footer("Example:\n  gravo-cli --dir ~/GravoData init");

    auto* init = cli.add_subcommand("init", "Open the attendance database and create missing tables");
    init->footer("Prints one line per table it created.\nExample:\n  gravo-cli --dir ~/GravoData init");

    std::string month;
    auto* provision = cli.add_subcommand(
        "provision", "Create the monthly rows of every card holder for a working month");
    provision->add_option("--month", month, "Working month, e.g. --month 2024-03")->required();
    provision->footer("Gives every card holder his rule row and the month's roster, result, patch and\n"
                      "working-time rows, as a login for that month does.\n"
                      "Example:\n  gravo-cli provision --month 2024-03");

    gravo::cli::ReportOptions rep;
    std::string repMonth, repFrom, repTo;
    auto* report = cli.add_subcommand("report", "Print a report to a file (.pdf, .html, .csv, .xlsx, or a prepared report)");
    report->add_option("name", rep.name,
                       "Report (template name without .frf), e.g. AttendMonth; one of: AttendDay,\n"
                       "AttendMonth, AbsentView, ArrangeData, Attendance, Holder, Department, InOutView,\n"
                       "LeaveSta, LeaveView, OccuType, OccuTitle, OverTimeSta, OverTimeView, PatchSta,\n"
                       "Shift, WorkTime")
        ->required();
    report->add_option("--month", repMonth, "Working month, e.g. --month 2024-03")->required();
    report->add_option("--day", rep.day, "Day of the day report (AttendDay), e.g. --day 15")->check(CLI::Range(1, 31));
    report->add_option("--from", repFrom, "First day of a range (the views), e.g. --from 2024-03-01");
    report->add_option("--to", repTo, "Last day of a range, e.g. --to 2024-03-31");
    report->add_option("--department", rep.department,
                       "Only this department (default: all), e.g. --department \"Assembly\"");
    report->add_option("--out", rep.out, "Output file; its extension picks the format, e.g. --out march.pdf")
        ->required();
    report->footer("Examples:\n"
                   "  gravo-cli report AttendMonth --month 2024-03 --out march.pdf\n"
                   "  gravo-cli report AttendDay --month 2024-03 --day 15 --out day.html\n"
                   "  gravo-cli report LeaveView --month 2024-03 --from 2024-03-01 --to 2024-03-15 --out leave.csv\n"
                   "  gravo-cli report WorkTime --month 2024-03 --out worktime.xlsx");

    gravo::cli::ImportOptions imp;
    std::string impMonth, impFrom, impTo;
    auto* import = cli.add_subcommand("import", "Read departments, cards or punches from the In/Out database");
    import->add_option("what", imp.what, "What to read: departments, cards or punches, e.g. punches")
        ->required()
        ->check(CLI::IsMember({"departments", "cards", "punches"}));
    import->add_option("--month", impMonth, "Working month (default: the current month), e.g. --month 2024-03");
    import->add_option("--from", impFrom,
                       "First day of the punches (default: the month's first), e.g. --from 2024-03-01");
    import->add_option("--to", impTo, "Last day of the punches (default: the month's last), e.g. --to 2024-03-15");
    import->footer("The In/Out database, its column names and the selected gates come from GRAVO.ini\n"
                   "(System -> In/Out Database Setup in the desktop program).\n"
                   "Examples:\n"
                   "  gravo-cli import cards --month 2024-03\n"
                   "  gravo-cli import punches --from 2024-03-01 --to 2024-03-15");

    gravo::cli::AnalyzeOptions ana;
    std::string anaMonth;
    auto* analyze = cli.add_subcommand("analyze", "Analyse the punches of a working month into day codes and events");
    analyze->add_option("--month", anaMonth, "Working month, e.g. --month 2024-03")->required();
    analyze->add_option("--from", ana.fromDay, "First day of the month to analyse (default 1), e.g. --from 1")
        ->check(CLI::Range(1, 31));
    analyze->add_option("--to", ana.toDay, "Last day (default: the month's last), e.g. --to 15")
        ->check(CLI::Range(1, 31));
    analyze->add_option("--department", ana.department,
                        "Only this department (default: every one), e.g. --department \"Assembly\"");
    analyze->footer("Examples:\n"
                    "  gravo-cli analyze --month 2024-03\n"
                    "  gravo-cli analyze --month 2024-03 --from 1 --to 15 --department \"Assembly\"");

    const gravo::cli::PinCommand pin(cli);

    const gravo::cli::LeaveCommands leaveCommands(cli);
    const gravo::cli::StatsCommands statsCommands(cli);

    auto* inout = cli.add_subcommand("inout", "Set up and test the In/Out database");
    inout->require_subcommand(1);
    std::string preset, source;
    auto* inoutPreset = inout->add_subcommand(
        "preset", "Write a preset mapping (trevik, qln47c, att2000, attlog) and the source into GRAVO.ini");
    inoutPreset->add_option("name", preset, "trevik, qln47c, att2000 (the common fingerprint database) or attlog, e.g. att2000")
        ->required()
        ->check(CLI::IsMember({"trevik", "qln47c", "att2000", "attlog"}, CLI::ignore_case));
    inoutPreset->add_option("--source", source,
                            "Connection string, database file (.mdb, .accdb, .db) or terminal log file or folder, "
                            "e.g. --source /data/att2000.mdb");
    inoutPreset->footer("Example:\n  gravo-cli inout preset att2000 --source /data/att2000.mdb");
    auto* inoutTest = inout->add_subcommand("test", "Connect, list the gates and count the rows of the three tables");
    inoutTest->footer("Example:\n  gravo-cli inout test");

    try {
        cli.parse(argc, argv);
    } catch (const CLI::Success& e) { // --help, --version
        return cli.exit(e);
    } catch (const CLI::ParseError& e) {
        cli.exit(e);
        return 2;
    }
    auto usage = [](const char* what) {
        std::fprintf(stderr, "%s\n", what);
        return 2;
    };
    // A relative source file is the user's, named from where he called us.
    if (!source.empty() && !QString::fromStdString(source).contains(QLatin1Char('=')) &&
        QFileInfo::exists(QString::fromStdString(source)))
        source = QFileInfo(QString::fromStdString(source)).absoluteFilePath().toStdString();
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
    if (pin.chosen())
        return pin.run();
    if (*inoutPreset)
        return gravo::cli::runInOutPreset(preset, source);
    if (*inoutTest)
        return gravo::cli::runInOutTest();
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
        if (rep.from.isValid() && rep.to.isValid() && rep.from > rep.to)
            return usage("--from must not be after --to");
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
        if (imp.from > imp.to) return usage("--from must not be after --to");
        return gravo::cli::runImport(imp);
    }
    return 2;
}

int main(int argc, char** argv) {
    // A command's output is checked once it has run: a full disk is a failure.
    return gravo::cli::finishOutput(runCommand(argc, argv));
}
