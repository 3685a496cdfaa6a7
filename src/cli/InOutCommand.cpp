#include "cli/CliSupport.h"
#include "cli/Commands.h"
#include "db/ConnectionString.h"
#include "inout/InOutRun.h"
#include "inout/InOutSettings.h"
#include "syslib/DetailedError.h"
#include "syslib/Session.h"

#include <QTextStream>

namespace gravo::cli {

int runInOutPreset(const std::string& preset, const std::string& source) {
    QTextStream &out = standardOutput(), err(stderr);
    Session session;
    inout::InOutMapping m = inout::configuredMapping(session);
    if (!m.applyPreset(QString::fromStdString(preset))) {
        err << "Unknown preset " << QString::fromStdString(preset)
            << ": trevik, qln47c, att2000 or attlog\n";
        return 2;
    }
    if (!source.empty())
        m.dbString = inout::sourceConnection(QString::fromStdString(source), m.dbType);
    m.write(session.SysIni);
    for (const inout::InOutMapping::Entry& e : m.entries()) {
        // A connection string's password is never shown.
        const QString value =
            e.key == QLatin1String("DBString") ? db::ConnectionString(e.value).redacted() : e.value;
        out << '[' << e.section << "] " << e.key << '=' << value << '\n';
    }
    return 0;
}

int runInOutTest() {
    QTextStream &out = standardOutput(), err(stderr);
    Session session;
    const inout::InOutMapping m = inout::configuredMapping(session);
    std::unique_ptr<inout::InOutSource> source;
    try {
        source = inout::openConfiguredSource(session, m);
    } catch (const Error& e) {
        printError(e);
        return 1;
    }
    out << "Connected: " << db::ConnectionString(m.dbString).redacted() << '\n';
    int failures = 0;
    // Each table is read with its mapped columns, so that a wrong name shows here.
    const auto count = [&](const QString& what, const QString& table, const QStringList& columns) {
        try {
            const int n = source->readTable(table, columns, [](const inout::SourceRow&) {});
            out << what << " (table " << table << "): " << n << " rows\n";
        } catch (const Error& e) {
            out.flush();
            err << what << ": " << Qt::flush;
            printError(e);
            ++failures;
        }
    };
    try {
        const QList<inout::Gate> gates =
            inout::readGates(*source, m, inout::readGateSelection(session.SysIni));
        out << "Gates (table " << m.gateSource().table << "): " << gates.size() << '\n';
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
    if (source->holdsCardsAndDepartments()) {
        count(QStringLiteral("Cards"), m.cardTable,
              {m.cardCard, m.cardHolderNo, m.cardHolder, m.cardDepartment});
        count(QStringLiteral("Departments"), m.departTable, {m.departNo, m.departName});
    } else {
        out << "Cards and departments: none in a terminal's log (holders are entered or imported "
               "elsewhere)\n";
    }
    return failures == 0 ? 0 : 1;
}

} // namespace gravo::cli
