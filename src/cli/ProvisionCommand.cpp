#include "analysis/Provisioning.h"
#include "cli/CliSupport.h"
#include "cli/Commands.h"
#include "inout/ImportSummary.h"

#include <QTextStream>

namespace gravo::cli {

int runProvision(const QDate& month) {
    return withDatabase([&](Session& session, db::Connection& c, QTextStream& out) {
        session.sys.setWorkDate(month);
        analysis::ProvisionCounts n;
        {
            StderrProgress progress(QStringLiteral("Provisioning"));
            n = analysis::provisionCardHolders(c, month.year(), month.month(), progress);
        }
        out << "Holders " << n.holders << '\n'
            << "AttendRule " << n.AttendRule << '\n'
            << "PatchData " << n.PatchData << '\n'
            << "ArrangeData " << n.ArrangeData << '\n'
            << "AttendResult " << n.AttendResult << '\n'
            << "WorkTimeData " << n.WorkTimeData << '\n';
        if (n.ArrangeData > 0 && analysis::defaultShiftNo(c).isEmpty())
            out << inout::noShiftTypeHint(inout::sessionTexts(session)) << '\n';
    });
}

} // namespace gravo::cli
