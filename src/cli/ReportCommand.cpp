#include "cli/CliSupport.h"
#include "cli/Commands.h"
#include "db/CrossTable.h"
#include "db/DepartmentFilter.h"
#include "reports/ReportCatalog.h"
#include "reports/StatisticsPrint.h"

#include <QFileInfo>
#include <QTextStream>

namespace gravo::cli {

int runReport(const ReportOptions& o) {
    if (const int rc = refuseFileInUse(o.out))
        return rc;
    try {
        Session session;
        db::Connection c;
        openChecked(session, c);
        session.sys.setWorkDate(QDate(o.month.year(), o.month.month(), o.day > 0 ? o.day : 1));
        reports::ReportParams p;
        p.year = o.month.year();
        p.month = o.month.month();
        p.day = o.day > 0 ? o.day : session.sys.WorkDay;
        p.from = o.from;
        p.to = o.to;
        p.department = QString::fromStdString(o.department);
        const QString name = QString::fromStdString(o.name);
        reports::buildReport(name, session, c, p); // an unknown name is refused before anything is computed
        p.department = db::departmentTyped(c, session, p.department);
        db::checkDepartment(c, p.department);
        if (!p.department.isEmpty() && !reports::takesDepartment(name))
            throw Error(QStringLiteral("The report %1 does not list by department; --department does not apply.")
                            .arg(name));
        // A statistics report prints what its window would compute now, not the
        // table as some earlier run left it.
        if (reports::isStatisticsReport(name)) {
            StderrProgress progress(QStringLiteral("Computing"));
            reports::computeStatistics(name, c, p, progress);
        }
        const auto request = reports::buildReport(name, session, c, p);
        const reports::PreparedReport report = reports::printReport(request, session, c);
        const QString out = QString::fromStdString(o.out);
        report.exportByExtension(out);
        // Only a PDF has pages; counting them for the other files would lay them all out.
        QTextStream& text = standardOutput();
        text << report.mainData().rows.size() << " rows";
        if (QFileInfo(out).suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) == 0)
            text << ", " << report.pageCount() << " pages";
        text << '\n';
        return 0;
    } catch (const Error& e) {
        printError(e);
        return 1;
    } catch (const std::exception& e) {
        QTextStream(stderr) << "Unexpected error: " << e.what() << '\n';
        return 1;
    }
}

} // namespace gravo::cli
