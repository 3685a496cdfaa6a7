#include "cli/Commands.h"

#include <CLI/CLI.hpp>
#include <QCoreApplication>
#include <QDir>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    CLI::App cli{"Time attendance manager, headless"};
    cli.require_subcommand(1);
    std::string dir;
    cli.add_option("--dir", dir, "Working directory (GRAVO.ini, database, resources)");

    auto* init = cli.add_subcommand("init", "Open the attendance database and create missing tables");

    std::string month;
    auto* provision = cli.add_subcommand(
        "provision", "Create the monthly rows of every card holder for a working month");
    provision->add_option("--month", month, "Working month, YYYY-MM")->required();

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
    if (*provision) {
        const QDate m = gravo::cli::parseMonth(month);
        if (!m.isValid())
            return usage("--month takes a month as YYYY-MM");
        return gravo::cli::runProvision(m);
    }
    return 2;
}
