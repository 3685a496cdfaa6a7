#include "cli/CliSupport.h"
#include "cli/Commands.h"
#include "inout/ImportSummary.h"
#include "inout/InOutRun.h"
#include "inout/InOutSettings.h"

#include <QTextStream>

namespace gravo::cli {

int runImport(const ImportOptions& o) {
    return withDatabase([&](Session& session, db::Connection& c, QTextStream& out) {
        session.sys.setWorkDate(o.month);
        const inout::InOutMapping m = inout::configuredMapping(session);
        auto source = inout::openConfiguredSource(session, m);
        inout::InOutImport imp(c, *source, m);
        const auto log = [&](const QString& line) {
            out << line << '\n';
            out.flush();
        };
        const inout::Texts texts = inout::sessionTexts(session);
        QStringList summary;
        if (o.what == "departments") {
            StderrProgress progress(QStringLiteral("Departments"));
            summary = inout::departmentSummary(imp.importDepartments(progress, log), texts);
        } else if (o.what == "cards") {
            StderrProgress progress(QStringLiteral("Cards"));
            summary = inout::cardSummary(imp.importCards(o.month.year(), o.month.month(), progress, log), texts);
        } else {
            const QStringList gates =
                inout::selectedGates(imp.gates(inout::readGateSelection(session.SysIni)));
            StderrProgress progress(QStringLiteral("Punches"));
            summary = inout::punchSummary(imp.importPunches(gates, o.from, o.to, progress, log), texts);
        }
        for (const QString& line : summary)
            log(line);
    });
}

} // namespace gravo::cli
