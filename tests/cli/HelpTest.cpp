/*
 * Runs the command-line program and checks three things: its version line matches the built
 * version string, every listed command's help gives an example for each option and positional, and
 * the report command's help names every report of the report catalog. Each test starts the program
 * afresh through runCli and reads its exit code and standard output.
 */
#include "reports/ReportCatalog.h"
#include "support/Cli.h"
#include "syslib/Version.h"

#include <gtest/gtest.h>
#include <QRegularExpression>

using gravo::test::runCli;

TEST(CommandLineHelp, VersionIsTheBuiltOne) {
    const auto v = runCli({"--version"});
    EXPECT_EQ(v.exitCode, 0);
    // An empty version would make the expected line just the program name and a space, so the test
    // stops here with a clearer failure.
    ASSERT_FALSE(gravo::gravoVersion().isEmpty());
    EXPECT_EQ(v.out.trimmed(), "gravo-cli " + gravo::gravoVersion());
}

// A user reads how to call a command from its help alone: every option and
// argument shows an example, and every command ends with a complete call.
TEST(CommandLineHelp, EveryOptionOfEveryCommandShowsAnExample) {
    for (const QString command : {"",
                                  "init",
                                  "provision",
                                  "report",
                                  "import",
                                  "analyze",
                                  "pin",
                                  "leave add",
                                  "leave list",
                                  "leave balance",
                                  "leave grant",
                                  "leave ledger",
                                  "leave year-end",
                                  "leave code",
                                  "leave service",
                                  "overtime add",
                                  "overtime list",
                                  "confirm",
                                  "audit",
                                  "inout preset",
                                  "inout test",
                                  "month close",
                                  "month reopen",
                                  "month status",
                                  "punch add",
                                  "punch remove",
                                  "export payroll",
                                  "paycode set",
                                  "paycode list"}) {
        // The empty command yields no words, so the first pass asks for the top-level help, while
        // 'leave add' yields two words.
        QStringList args = command.split(' ', Qt::SkipEmptyParts);
        const auto h = runCli(args << "--help");
        ASSERT_EQ(h.exitCode, 0) << command.toStdString();
        EXPECT_TRUE(h.out.contains("gravo-cli " + command)) << command.toStdString();
        // An entry starts two spaces in; its description may go on over lines indented further.
        QStringList entries;
        // Only lines under an 'Options:' or 'Positionals:' heading count, and any unindented line
        // ends the list.
        bool inList = false;
        for (const QString& line : h.out.split('\n')) {
            if (line == "Options:" || line == "Positionals:") {
                inList = true;
                continue;
            }
            if (!line.startsWith(' ')) {
                inList = false;
                continue;
            }
            if (!inList) continue;
            // A line with three or more leading spaces continues the entry above it and is joined
            // to it. The isEmpty check keeps a deeply indented first line from having nothing to
            // join.
            if (line.startsWith("   ") && !entries.isEmpty())
                entries.last() += line;
            else
                entries << line;
        }
        EXPECT_FALSE(entries.isEmpty()) << command.toStdString();
        // The help flag itself is the one entry that needs no example.
        for (const QString& e : entries)
            if (!e.trimmed().startsWith("-h,--help"))
                EXPECT_TRUE(e.contains("e.g.")) << command.toStdString() << ": " << e.toStdString();
    }
}

// The report command's help lists the reports of the table of reports, each whole.
TEST(CommandLineHelp, ReportHelpNamesEveryReport) {
    const auto h = runCli({"report", "--help"});
    ASSERT_EQ(h.exitCode, 0);
    // The name must stand whole: a space or newline before it, and a comma, newline or end of text
    // after it. A name that is a prefix of another report's name therefore cannot pass by
    // accident.
    for (const QString& name : gravo::reports::reportNames())
        EXPECT_TRUE(h.out.contains(QRegularExpression("[ \n]" + name + "(,|\n|$)")))
            << name.toStdString();
}
