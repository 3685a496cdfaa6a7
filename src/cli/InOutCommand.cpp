/*
 * Sets up and checks the In/Out source. preset applies a named preset to the mapping read from
 * GRAVO.ini, optionally replaces the connection with --source, writes the result back and prints
 * each entry with any connection password hidden. test opens the configured source, lists its
 * gates and counts the rows of the punch table, plus the card and department tables where the
 * source holds them. Every failure is printed and counted, so a single run reports every problem
 * and exits 1 if any occurred. Neither command opens the attendance database.
 */
#include "cli/CliSupport.h"
#include "cli/Commands.h"
#include "db/ConnectionString.h"
#include "inout/InOutRun.h"
#include "inout/InOutSettings.h"
#include "syslib/DetailedError.h"
#include "syslib/Session.h"

#include <CLI/CLI.hpp>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>

namespace gravo::cli {

namespace {

// inout preset NAME [--source S]: writes a preset mapping (and the source) into
// GRAVO.ini and prints what it wrote.
int runInOutPreset(const std::string& preset, const std::string& source) {
    // out is the shared standard output, while err is a separate stream on stderr for the
    // unknown-preset message.
    QTextStream &out = standardOutput(), err(stderr);
    Session session;
    inout::InOutMapping m = inout::configuredMapping(session);
    // The parser already limits the name to the four presets in any case, so this refusal (exit
    // code 2) covers names that applyPreset itself rejects.
    if (!m.applyPreset(QString::fromStdString(preset))) {
        err << "Unknown preset " << QString::fromStdString(preset)
            << ": trevik, qln47c, att2000 or attlog\n";
        return 2;
    }
    if (!source.empty())
        m.dbString = inout::sourceConnection(QString::fromStdString(source), m.dbType);
    // The mapping is written before anything is printed, so the printed entries are the ones now
    // stored.
    m.write(session.SysIni);
    for (const inout::InOutMapping::Entry& e : m.entries()) {
        // A connection string's password is never shown.
        const QString value =
            e.key == QLatin1String("DBString") ? db::ConnectionString(e.value).redacted() : e.value;
        out << '[' << e.section << "] " << e.key << '=' << value << '\n';
    }
    return 0;
}

// inout test: connects, lists the gates and counts the rows of the punch, card and
// department tables.
int runInOutTest() {
    QTextStream &out = standardOutput(), err(stderr);
    Session session;
    const inout::InOutMapping m = inout::configuredMapping(session);
    std::unique_ptr<inout::InOutSource> source;
    try {
        // A source that cannot be opened ends the test at once with exit code 1, since there is
        // nothing left to count.
        source = inout::openConfiguredSource(session, m);
    } catch (const Error& e) {
        printError(e);
        return 1;
    }
    out << "Connected: " << db::ConnectionString(m.dbString).redacted() << '\n';
    // Each failing step below adds one, and the run continues, so every table is tried.
    int failures = 0;
    // Each table is read with its mapped columns, so that a wrong name shows here.
    const auto count = [&](const QString& what, const QString& table, const QStringList& columns) {
        try {
            const int n = source->readTable(table, columns, [](const inout::SourceRow&) {});
            out << what << " (table " << table << "): " << n << " rows\n";
        } catch (const Error& e) {
            out.flush();
            // Qt::flush writes the label before printError prints the reason on its own stderr
            // stream.
            err << what << ": " << Qt::flush;
            printError(e);
            ++failures;
        }
    };
    try {
        const QList<inout::Gate> gates =
            inout::readGates(*source, m, inout::readGateSelection(session.SysIni));
        out << "Gates (table " << m.gateSource().table << "): " << gates.size() << '\n';
        // A gate counts as selected only when its flag is exactly "1".
        for (const inout::Gate& g : gates)
            out << "  " << g.number << "  " << g.name << "  "
                << (g.flag == QLatin1String("1") ? "selected" : "not selected") << '\n';
    } catch (const Error& e) {
        out.flush();
        err << "Gates: " << Qt::flush;
        printError(e);
        ++failures;
    }
    count(QStringLiteral("Punches"), m.punchTable,
          {m.punchCard, m.punchGateNo, m.punchDate, m.punchTime});
    // Sources without card and department tables skip those two counts, and this does not count as
    // a failure.
    if (source->holdsCardsAndDepartments()) {
        count(QStringLiteral("Cards"), m.cardTable,
              {m.cardCard, m.cardHolderNo, m.cardHolder, m.cardDepartment});
        count(QStringLiteral("Departments"), m.departTable, {m.departNo, m.departName});
    } else {
        out << "Cards and departments: none in a terminal's log (holders are entered or imported "
               "elsewhere)\n";
    }
    // Exit code 1 if any of the gate read or table counts failed, otherwise 0.
    return failures == 0 ? 0 : 1;
}

class InOutCommands : public Command {
public:
    // A relative source file is the user's, named from where he called us: the
    // directory now, before --dir changes it.
    explicit InOutCommands(CLI::App& cli) : callerDir_(QDir::currentPath()) {
        // require_subcommand(1) makes a bare "inout" a usage error.
        auto* inout = cli.add_subcommand("inout", "Set up and test the In/Out database");
        inout->require_subcommand(1);
        preset_ = inout->add_subcommand("preset", "Write a preset mapping (trevik, qln47c, "
                                                  "att2000, attlog) and the source into GRAVO.ini");
        preset_
            ->add_option(
                "name", presetName_,
                "trevik, qln47c, att2000 (the common fingerprint database) or attlog, e.g. att2000")
            ->required()
            ->check(CLI::IsMember({"trevik", "qln47c", "att2000", "attlog"}, CLI::ignore_case));
        preset_->add_option(
            "--source", source_,
            "Connection string, database file (.mdb, .accdb, .db) or terminal log file or folder, "
            "e.g. --source /data/att2000.mdb");
        preset_->footer("Example:\n  gravo-cli inout preset att2000 --source /data/att2000.mdb");
        test_ = inout->add_subcommand(
            "test", "Connect, list the gates and count the rows of the three tables");
        test_->footer("Example:\n  gravo-cli inout test");
    }

    // Only these two subcommands exist, so the command is chosen when either one was parsed.
    bool chosen() const override { return bool(*preset_) || bool(*test_); }

    int run() const override {
        if (*test_) return runInOutTest();
        std::string source = source_;
        const QString text = QString::fromStdString(source);
        // Text containing '=' is taken as a connection string and left unchanged. Otherwise, a
        // name that exists relative to callerDir_ is made absolute; for example, "att.mdb" given
        // from /home/x becomes /home/x/att.mdb. A name that exists nowhere there passes through
        // unchanged.
        if (!text.isEmpty() && !text.contains(QLatin1Char('=')) &&
            QFileInfo(QDir(callerDir_), text).exists())
            source = QFileInfo(QDir(callerDir_), text).absoluteFilePath().toStdString();
        return runInOutPreset(presetName_, source);
    }

private:
    // Captured at construction, before the command line is parsed, and used by run to resolve a
    // relative --source.
    QString callerDir_;
    CLI::App *preset_ = nullptr, *test_ = nullptr;
    std::string presetName_, source_;
};

} // namespace

std::unique_ptr<Command> addInOut(CLI::App& cli) {
    return std::make_unique<InOutCommands>(cli);
}

} // namespace gravo::cli
