/*
 * Shows a printed report in the main window's single preview, made on first use, and shows an
 * error message when printing fails.
 */
#include "reports/PrintUi.h"

#include "reports/TfrmFastReportView.h"
#include "syslib/Session.h"
#include "ui/Messages.h"

namespace gravo {

TfrmFastReportView* reportPreview(QWidget* mainWindow, Session& s) {
    // The preview is found by object name; if none exists, one is made as a child of the main
    // window.
    auto* v = mainWindow->findChild<TfrmFastReportView*>(QStringLiteral("frmFastReportView"));
    if (!v)
        v = new TfrmFastReportView(s, mainWindow);
    return v;
}

void printAndShow(QWidget* mainWindow, Session& s, const db::Connection& c,
                  const reports::ReportRequest& r) {
    try {
        reportPreview(mainWindow, s)->showReport(reports::printReport(r, s, c));
    } catch (const Error& e) {
        ui::showError(e, mainWindow);
    }
}

} // namespace gravo
