#include "analysis/AnalysisRun.h"
#include "cli/CliSupport.h"
#include "cli/Commands.h"
#include "db/Statements.h"

#include <QTextStream>

namespace gravo::cli {

int runAnalyze(const AnalyzeOptions& o) {
    return withDatabase([&](Session&, db::Connection& c, QTextStream& out) {
        analysis::AnalysisRange r;
        r.year = o.month.year();
        r.month = o.month.month();
        r.firstDay = o.fromDay > 0 ? o.fromDay : 1;
        r.lastDay = o.toDay > 0 ? o.toDay : o.month.daysInMonth();
        if (!o.department.empty()) {
            QSqlQuery q = db::OpenWhereText(c, QStringLiteral("DepartmentData"), QStringLiteral("DepartmentName"),
                                            QString::fromStdString(o.department));
            if (!db::next(q))
                throw Error(QStringLiteral("No department is named %1.").arg(QString::fromStdString(o.department)));
            r.departmentNo = q.value(QStringLiteral("DepartmentNo")).toString();
        }
        analysis::AnalysisCounts n;
        {
            StderrProgress progress(QStringLiteral("Analysing"));
            n = analysis::runAnalysis(c, r, progress);
        }
        out << "Holders " << n.holders << '\n';
        for (auto it = n.dayCodes.cbegin(); it != n.dayCodes.cend(); ++it)
            out << "Days " << (it.key().isEmpty() ? QStringLiteral("-") : it.key()) << ' ' << it.value() << '\n';
        for (auto it = n.events.cbegin(); it != n.events.cend(); ++it)
            out << "Events " << it.key() << ' ' << it.value() << '\n';
        if (n.badPunches > 0)
            out << "Skipped punches (stored time is no time) " << n.badPunches << '\n';
    });
}

} // namespace gravo::cli
