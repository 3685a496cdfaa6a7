/*
 * Finds or makes the one report preview, gives it to whatever modal dialog is open and places it
 * on screen, then hands it a prepared report. printAndShow prepares and renders the report before
 * it touches the preview, so an error thrown there shows an error box and no preview appears or
 * moves.
 */
#include "ui/PrintUi.h"

#include "syslib/Session.h"
#include "ui/Messages.h"
#include "ui/TfrmFastReportView.h"

#include <algorithm>
#include <QApplication>
#include <QDialog>
#include <QScreen>

namespace gravo {

TfrmFastReportView* reportPreview(QWidget* mainWindow, Session& s) {
    // Found again by object name among the main window's children.
    auto* v = mainWindow->findChild<TfrmFastReportView*>(QStringLiteral("frmFastReportView"));
    if (!v) v = new TfrmFastReportView(s, mainWindow);
    return v;
}

void placePreview(TfrmFastReportView* v, QWidget* mainWindow) {
    // Printed from a modal window, the preview belongs to it while it is open: a
    // window of the main window would sit behind the dialog and take no input.
    QWidget* modal = QApplication::activeModalWidget();
    // Neither the preview itself nor a modal window inside it, such as a message box opened from
    // the preview, becomes the owner.
    QWidget* owner = modal && modal != v && !v->isAncestorOf(modal) ? modal : mainWindow;
    if (v->parentWidget() != owner) {
        // Passing the window flags keeps it a separate top-level window instead of a child
        // embedded in its owner.
        v->setParent(owner, v->windowFlags());
        if (auto* dialog = qobject_cast<QDialog*>(owner); dialog && owner != mainWindow)
            QObject::connect(
                dialog, &QDialog::finished, v,
                [v, mainWindow] {
                    const bool shown = v->isVisible();
                    v->setParent(mainWindow, v->windowFlags());
                    if (shown) v->show();
                },
                Qt::SingleShotConnection);
    }
    // Centred on its owner and wholly on the owner's screen.
    const QRect screen =
        (owner->screen() ? owner->screen() : QGuiApplication::primaryScreen())->availableGeometry();
    const QSize size = v->size().boundedTo(screen.size());
    QRect frame(QPoint(), size);
    frame.moveCenter(owner->isVisible() ? owner->frameGeometry().center() : screen.center());
    // On a screen 1920 wide with a frame 800 wide, a centred left edge of -100 becomes 0 and one
    // of 1500 becomes 1119.
    frame.moveLeft(std::clamp(frame.left(), screen.left(),
                              std::max(screen.left(), screen.right() - size.width())));
    frame.moveTop(std::clamp(frame.top(), screen.top(),
                             std::max(screen.top(), screen.bottom() - size.height())));
    v->resize(size);
    v->move(frame.topLeft());
}

void printAndShow(QWidget* mainWindow, Session& s, const db::Connection& c,
                  const reports::ReportRequest& r) {
    try {
        reports::PreparedReport report = reports::printReport(r, s, c);
        report.renderNow();
        TfrmFastReportView* v = reportPreview(mainWindow, s);
        placePreview(v, mainWindow);
        v->showReport(std::move(report));
    } catch (const Error& e) {
        ui::showError(e, mainWindow);
    }
}

} // namespace gravo
