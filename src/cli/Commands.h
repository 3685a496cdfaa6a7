#pragma once
#include <memory>
#include <QDate>
#include <string>

namespace CLI {
class App;
}

namespace gravo::cli {

// A command of gravo-cli. Made before the command line is parsed, it adds itself
// to it (its subcommands, options, help and examples); once parsed, the chosen
// command runs.
class Command {
public:
    virtual ~Command() = default;
    // Whether the user chose this command (or one of its subcommands).
    virtual bool chosen() const = 0;
    // Runs it: the exit code, 0 done, 1 failed (message on stderr), 2 bad usage.
    virtual int run() const = 0;
    // Whether it lays out text with fonts (reports, exports): only then is the
    // graphical application with its font set-up started.
    virtual bool drawsText() const { return true; }
};

// A command of one subcommand.
class SingleCommand : public Command {
public:
    bool chosen() const override;

protected:
    CLI::App* sub_ = nullptr;
};

// The commands, each added to the command line in the order its help lists them.
std::unique_ptr<Command> addInit(CLI::App& cli);
std::unique_ptr<Command> addProvision(CLI::App& cli);
std::unique_ptr<Command> addReport(CLI::App& cli);
std::unique_ptr<Command> addImport(CLI::App& cli);
std::unique_ptr<Command> addAnalyze(CLI::App& cli);
std::unique_ptr<Command> addPin(CLI::App& cli);
// leave add|list, overtime add|list, confirm and audit.
std::unique_ptr<Command> addLeave(CLI::App& cli);
// leave balance|grant|ledger|year-end|code|service (after addLeave).
std::unique_ptr<Command> addBalance(CLI::App& cli);
std::unique_ptr<Command> addStats(CLI::App& cli);
// export payroll.
std::unique_ptr<Command> addExport(CLI::App& cli);
// paycode set and paycode list.
std::unique_ptr<Command> addPayCode(CLI::App& cli);
// inout preset and inout test.
std::unique_ptr<Command> addInOut(CLI::App& cli);
// month close|reopen|status.
std::unique_ptr<Command> addMonth(CLI::App& cli);
// punch add|remove: punches a terminal missed.
std::unique_ptr<Command> addPunch(CLI::App& cli);

// "YYYY-MM" → the first day of that month; invalid when malformed.
QDate parseMonth(const std::string& text);
// "YYYY-MM-DD" → that day; invalid when malformed or empty.
QDate isoDay(const std::string& text);
// Bad usage: the message on stderr, exit code 2.
int usage(const char* what);

} // namespace gravo::cli
