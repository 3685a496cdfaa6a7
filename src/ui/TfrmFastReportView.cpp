/*
 * Builds the report preview window: a toolbar of buttons above a ReportPages view that draws the
 * prepared report. Each button is made from one entry of a table holding its object name, caption,
 * hint, click action and zoom flag, so the order of the table is the order on the toolbar. The
 * three zoom buttons form an exclusive checkable group, and the page label follows the view's
 * pageChanged signal. showReport hands a report to the view and brings the window forward. Load
 * and Save go through loadFrom and saveTo, which turn an Error into a message box, and Print sends
 * pages to the printer scaled to its resolution.
 */
#include "ui/TfrmFastReportView.h"

#include "inout/FilesInUse.h"
#include "syslib/Session.h"
#include "ui/ApplyLanguage.h"
#include "ui/FileDialogs.h"
#include "ui/FileTypes.h"
#include "ui/GravoDialog.h"
#include "ui/Messages.h"
#include "ui/ReportPagesUi.h"

#include <QButtonGroup>
#include <QFileInfo>
#include <QLabel>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace gravo {

using reports::ReportPages;

TfrmFastReportView::TfrmFastReportView(Session& s, QWidget* parent)
    : QWidget(parent, Qt::Window), s_(s) {
    setObjectName(QStringLiteral("frmFastReportView"));
    setProperty("tag", 1);
    setWindowTitle(QStringLiteral("Preview"));
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("ToolBar1"));
    // Created before the buttons and the pageChanged connection below, which use it.
    frPreview1 = new ReportPages(this);
    frPreview1->setObjectName(QStringLiteral("frPreview1"));
    auto* zoomGroup = new QButtonGroup(this);
    // One toolbar button: object name (button() finds it by this), caption, tool tip, click
    // action, and whether it joins the zoom group.
    struct B {
        const char* name;
        const char* caption;
        const char* hint;
        std::function<void()> act;
        bool zoom;
    };
    // The page buttons pass their arithmetic to setPage unchecked: Previous on page 0 asks for
    // page -1, and Last on a report with no pages asks for -1.
    const std::vector<B> buttons = {
        {"btnZoom100", "100%", "Zoom to 100%",
         [this] { frPreview1->setZoom(ReportPages::Zoom::Percent100); }, true},
        {"btnZoomFit", "Fit", "Zoom to fit",
         [this] { frPreview1->setZoom(ReportPages::Zoom::WholePage); }, true},
        {"btnZoomPage", "Width", "Zoom to page width",
         [this] { frPreview1->setZoom(ReportPages::Zoom::PageWidth); }, true},
        {"btnFirst", "First", "First page", [this] { frPreview1->setPage(0); }, false},
        {"btnPrev", "Previous", "Previous page",
         [this] { frPreview1->setPage(frPreview1->page() - 1); }, false},
        {"btnNext", "Next", "Next page", [this] { frPreview1->setPage(frPreview1->page() + 1); },
         false},
        {"btnLast", "Last", "Last page",
         [this] { frPreview1->setPage(frPreview1->report().pageCount() - 1); }, false},
        {"btnLoad", "Load", "Load report",
         [this] {
             // The open dialog starts in the application path and filters on the first save type,
             // the prepared report.
             const QString f = ui::getOpenFileName(s_, this, QString(), s_.sys.AppPath,
                                                   ui::fileFilter(s_, saveTypes().first()));
             // A cancelled dialog gives an empty name, and nothing is loaded.
             if (!f.isEmpty()) loadFrom(f);
         },
         false},
        {"btnSave", "Save", "Save report",
         [this] {
             // The file type chosen decides the format; its extension is added.
             const QString f = ui::askSaveFile(s_, this, s_.sys.AppPath, saveTypes());
             // An empty name means the dialog was cancelled, and nothing is written.
             if (!f.isEmpty()) saveTo(f);
         },
         false},
        {"btnPrint", "Print", "Print report", [this] { print(); }, false},
        {"btnClose", "Close", "Close preview", [this] { hide(); }, false},
    };
    for (const B& b : buttons) {
        auto* t = new QToolButton(bar);
        t->setObjectName(QString::fromLatin1(b.name));
        t->setProperty("tag", 3);
        t->setText(QString::fromLatin1(b.caption));
        t->setToolTip(QString::fromLatin1(b.hint));
        if (b.zoom) {
            t->setCheckable(true);
            zoomGroup->addButton(t);
        }
        // With this as the context object, the connection is dropped when the window is destroyed.
        connect(t, &QToolButton::clicked, this, b.act);
        bar->addWidget(t);
        // Page width starts out checked, matching the zoom that showReport sets.
        if (QLatin1String(b.name) == QLatin1String("btnZoomPage")) t->setChecked(true);
        // A separator after page width and one after Last split the toolbar into zoom, navigation
        // and file groups.
        if (QLatin1String(b.name) == QLatin1String("btnLast") ||
            QLatin1String(b.name) == QLatin1String("btnZoomPage"))
            bar->addSeparator();
    }
    // Exclusive, so checking one zoom button unchecks the other two.
    zoomGroup->setExclusive(true);
    labPage_ = new QLabel(bar);
    labPage_->setObjectName(QStringLiteral("labPage"));
    bar->addSeparator();
    bar->addWidget(labPage_);
    lay->addWidget(bar);
    // Stretch 1 gives the preview all the height the toolbar does not take.
    lay->addWidget(frPreview1, 1);
    connect(frPreview1, &ReportPages::pageChanged, this, [this](int page, int count) {
        // Page is 0-based: page 0 of 5 shows "1 / 5", or "1 / 5…" while the view is still counting
        // pages; a count of 0 or less clears the label.
        labPage_->setText(count <= 0 ? QString()
                          : frPreview1->counting()
                              ? QStringLiteral("%1 / %2…").arg(page + 1).arg(count)
                              : QStringLiteral("%1 / %2").arg(page + 1).arg(count));
    });
    resize(800, 600);
}

// The static list is built on the first call and shared by reference afterwards. Its order
// matters, because Load filters on the first entry.
const QList<ui::FileType>& TfrmFastReportView::saveTypes() {
    static const QList<ui::FileType> types{
        {"PreparedReport", "Prepared report", {QStringLiteral("grp")}},
        {"Pdf", "PDF", {QStringLiteral("pdf")}},
        {"Html", "HTML", {QStringLiteral("html"), QStringLiteral("htm")}},
        {"Csv", "CSV", {QStringLiteral("csv")}},
        {"Xlsx", "Excel workbook", {QStringLiteral("xlsx")}}};
    return types;
}

QToolButton* TfrmFastReportView::button(const QString& name) const {
    // Returns null when no tool button has that object name.
    return findChild<QToolButton*>(name);
}

void TfrmFastReportView::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // Runs after the base handler on every showing, not only the first.
    ui::translate(this, s_);
}

void TfrmFastReportView::showReport(reports::PreparedReport report) {
    frPreview1->setReport(std::move(report));
    // setChecked does not emit clicked, so the zoom action is not run twice. It only keeps the
    // group in step with the zoom that is set on the next line.
    button(QStringLiteral("btnZoomPage"))->setChecked(true);
    frPreview1->setZoom(ReportPages::Zoom::PageWidth);
    // raise and activateWindow bring an already open window that lies behind others to the front.
    show();
    raise();
    activateWindow();
}

void TfrmFastReportView::saveTo(const QString& path) {
    try {
        // The output path is checked before anything is written. An Error from the check and one
        // from the export end in the same message box.
        inout::checkOutputPath(s_, path);
        // The format is picked from the file's extension.
        frPreview1->report().exportByExtension(path);
    } catch (const Error& e) {
        ui::showError(e, this);
    }
}

void TfrmFastReportView::loadFrom(const QString& path) {
    try {
        // If load throws, setReport is never called, so the report already shown stays.
        frPreview1->setReport(reports::PreparedReport::load(path));
    } catch (const Error& e) {
        ui::showError(e, this);
    }
}

void TfrmFastReportView::print() {
    const reports::PreparedReport& r = frPreview1->report();
    // An empty report opens no print dialog.
    if (r.isEmpty()) return;
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(r.landscape() ? QPageLayout::Landscape : QPageLayout::Portrait);
    // Full page makes painter coordinates start at the paper's corner, not inside the printer's
    // margins.
    printer.setFullPage(true);
    // The dialog offers a 1-based range, from 1 to pageCount.
    printer.setFromTo(1, r.pageCount());
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted) return;
    // Converts to a 0-based, inclusive range. For example, pages 2 to 9 chosen for a 5-page report
    // give from = 1 and to = min(4, 8) = 4.
    int from = 0, to = r.pageCount() - 1;
    if (printer.printRange() == QPrinter::PageRange) {
        // The max with 0 keeps a fromPage of 0 from producing page -1.
        from = std::max(0, printer.fromPage() - 1);
        to = std::min(to, printer.toPage() - 1);
    }
    QPainter p;
    if (!p.begin(&printer)) {
        ui::showError(QStringLiteral("The printer could not be opened"), this);
        return;
    }
    // The scale takes paintPage as drawing in units of 1/96 inch. A 1200 dpi printer gives a scale
    // of 12.5.
    const double scale = printer.resolution() / 96.0;
    for (int i = from; i <= to; ++i) {
        // A new page only between pages, so no blank sheet comes before the first one.
        if (i > from) printer.newPage();
        // save/restore keeps the scale from building up: without it, the third page would be drawn
        // at scale cubed.
        p.save();
        p.scale(scale, scale);
        r.paintPage(p, i);
        p.restore();
    }
    p.end();
}

} // namespace gravo
