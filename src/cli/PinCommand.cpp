/*
 * Registers the pin subcommand. When it runs, it looks up the holder, reads a new PIN from
 * standard input, checks it with pinAllowed, and stores it through masterdata::Holders. The holder
 * is looked up before the PIN is read, so a wrong holder number fails without prompting. On a
 * terminal the PIN is read twice with echo off and both entries must match, while piped input is
 * read once.
 */
#include "cli/CliSupport.h"
#include "cli/Commands.h"
#include "leave/AuditLog.h"
#include "masterdata/Holders.h"
#include "syslib/Error.h"
#include "syslib/Pin.h"

#include <CLI/CLI.hpp>
#include <cstdio>
#include <iostream>
#include <QTextStream>
#include <termios.h>
#include <unistd.h>

namespace gravo::cli {

namespace {

// One line of standard input without its line end; on a terminal the typed
// characters are not echoed.
QString readSecretLine(const char* prompt, bool terminal) {
    termios saved{};
    if (terminal) {
        std::fprintf(stderr, "%s", prompt);
        std::fflush(stderr);
        // The current settings are saved so the same state can be restored after reading. Only
        // ECHO is cleared, and TCSAFLUSH drops any input typed before the prompt.
        tcgetattr(STDIN_FILENO, &saved);
        termios quiet = saved;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    std::string line;
    const bool got = bool(std::getline(std::cin, line));
    if (terminal) {
        // Echo is restored before the throw below, so a missing line still leaves the terminal
        // echoing.
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
        std::fprintf(stderr, "\n");
    }
    if (!got) throw Error(QStringLiteral("No PIN was given on standard input"));
    // A trailing carriage return from CRLF input is dropped, so it is not stored as part of the
    // PIN.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return QString::fromStdString(line);
}

// gravo-cli pin --holder NO: stores a new PIN, read from standard input, for a
// holder. How an administrator who can open the database regains access.
class PinCommand : public SingleCommand {
public:
    explicit PinCommand(CLI::App& app) {
        sub_ = app.add_subcommand(
            "pin", "Set a holder's PIN, read from standard input (asked twice on a terminal)");
        sub_->add_option("--holder", holder_,
                         "Holder number, e.g. --holder 0000 for the built-in admin")
            ->required();
        sub_->footer(
            "Examples:\n"
            "  gravo-cli pin --holder 0000                 asks for the new PIN twice\n"
            "  printf '%s\\n' \"$PIN\" | gravo-cli pin --holder 0100   takes it from a pipe");
    }

    int run() const override {
        const QString holderNo = QString::fromStdString(holder_).trimmed();
        return withDatabase([&](Session&, db::Connection& c, QTextStream& out) {
            QSqlQuery q = c.run(
                QStringLiteral("Select HolderName From HolderData Where HolderNo = ?"), {holderNo});
            if (!db::next(q)) throw Error(QStringLiteral("There is no holder %1").arg(holderNo));
            const QString name = q.value(0).toString();
            // isatty decides both whether echo is switched off and whether the PIN is asked a
            // second time.
            const bool terminal = isatty(STDIN_FILENO) == 1;
            const QString pin = readSecretLine("New PIN: ", terminal);
            if (!pinAllowed(pin))
                throw Error(
                    QStringLiteral(
                        "A PIN needs at least %1 characters, not only blanks; nothing was changed")
                        .arg(MinPinLength));
            // The repeat is asked only on a terminal and only after pinAllowed passes, so a PIN
            // too short or only blanks is refused at once.
            if (terminal && readSecretLine("Repeat PIN: ", true) != pin)
                throw Error(QStringLiteral("The two PINs differ; nothing was changed"));
            masterdata::Holders(c, 0, 0, leave::commandLineUser()).setPin(holderNo, pin);
            out << "PIN set for holder " << holderNo << " (" << name << ")\n";
        });
    }

private:
    std::string holder_;
};

} // namespace

std::unique_ptr<Command> addPin(CLI::App& cli) {
    return std::make_unique<PinCommand>(cli);
}

} // namespace gravo::cli
