#include "cli/CliSupport.h"
#include "cli/Commands.h"
#include "reports/ReportCatalog.h"

#include <QFileInfo>
#include <QTextStream>

namespace gravo::cli {

int runReport(const ReportOptions& o) {
    QTextStream err(stderr);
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
        const auto request = reports::buildReport(QString::fromStdString(o.name), session, c, p);
        const reports::PreparedReport report = reports::printReport(request, session, c);
        report.exportByExtension(QString::fromStdString(o.out));
        QTextStream(stdout) << report.mainData().rows.size() << " rows, " << report.pageCount()
                            << " pages\n";
        return 0;
    } catch (const Error& e) {
        err << e.text() << '\n';
        return 1;
    } catch (const std::exception& e) {
        err << "Unexpected error: " << e.what() << '\n';
        return 1;
    }
}

} // namespace gravo::cli
