#include "cli/CliSupport.h"
#include "cli/Commands.h"
#include "syslib/LocalZone.h"
#include "syslib/Version.h"

#include <CLI/CLI.hpp>
#include <cstdio>
#include <memory>
#include <QDir>
#include <QGuiApplication>
#include <vector>

namespace {

using Commands = std::vector<std::unique_ptr<gravo::cli::Command>>;

// The program's own help and options; the commands, in the order the help lists them.
Commands describe(CLI::App& cli, std::string& dir) {
    cli.require_subcommand(1);
    cli.set_version_flag("--version", "gravo-cli " + gravo::gravoVersion().toStdString(),
                         "Print the version, e.g. gravo-cli --version");
    cli.add_option(
        "--dir", dir,
        "Working directory holding GRAVO.ini and the database (default: the current one),\n"
        "e.g. --dir ~/GravoData");
    cli.footer("Example:\n  gravo-cli --dir ~/GravoData init");
    Commands commands;
    for (auto add :
         {gravo::cli::addInit, gravo::cli::addProvision, gravo::cli::addReport,
          gravo::cli::addImport, gravo::cli::addAnalyze, gravo::cli::addPin, gravo::cli::addLeave,
          gravo::cli::addBalance, gravo::cli::addStats, gravo::cli::addInOut, gravo::cli::addMonth,
          gravo::cli::addPunch, gravo::cli::addExport, gravo::cli::addPayCode})
        commands.push_back(add(cli));
    return commands;
}

int runCommand(int argc, char** argv) {
    gravo::pinLocalTimeZone();
    // Reports are laid out with fonts, without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    CLI::App cli{
        "Time attendance manager without a window: works on the same GRAVO.ini, database,\n"
        "language and report files as the desktop program. Exit status 0 done, 1 failed\n"
        "(message on stderr), 2 bad usage. `gravo-cli COMMAND --help` explains a command."};
    std::string dir;
    const Commands commands = describe(cli, dir);
    try {
        cli.parse(argc, argv);
    } catch (const CLI::Success& e) { // --help, --version
        return cli.exit(e);
    } catch (const CLI::ParseError& e) {
        cli.exit(e);
        return 2;
    }
    if (!dir.empty()) {
        const QString d = QString::fromStdString(dir);
        if (!QDir().mkpath(d) || !QDir::setCurrent(d)) {
            std::fprintf(stderr, "Cannot use the working directory %s\n", dir.c_str());
            return 1;
        }
    }
    for (const auto& command : commands)
        if (command->chosen()) {
            // The graphical start-up (platform plugin, fonts) costs more than a short
            // command's work, so a command that draws nothing goes without it.
            const std::unique_ptr<QCoreApplication> app =
                command->drawsText() ? std::make_unique<QGuiApplication>(argc, argv)
                                     : std::make_unique<QCoreApplication>(argc, argv);
            return command->run();
        }
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    // A command's output is checked once it has run: a full disk is a failure.
    return gravo::cli::finishOutput(runCommand(argc, argv));
}
