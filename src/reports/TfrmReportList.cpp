/*
 * Lists the report templates that reports::reportList returns for the session's Manager settings,
 * one row per template with its name and file, and opens the chosen one in the template designer.
 * The constructor fills the table once. OK or a double-click goes through btnOkClick, which
 * resolves the selected row's file under the application's Report folder via selectedTemplate,
 * runs the designer modally and then closes this list.
 */
#include "reports/TfrmReportList.h"

#include "reports/ReportList.h"
#include "reports/TfrmReportDesigner.h"
#include "syslib/Session.h"
#include "ui/ApplyLanguage.h"
#include "ui/Messages.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace gravo {

TfrmReportList::TfrmReportList(Session& s, db::Connection& c, QWidget* parent)
    : GravoDialog(s, "frmReportList", QStringLiteral("Report List"), parent), c_(c) {
    auto* lay = new QVBoxLayout(this);
    sgList = new QTableWidget(0, 2, this);
    sgList->setObjectName(QStringLiteral("sgList"));
    sgList->setSelectionBehavior(QAbstractItemView::SelectRows);
    sgList->setSelectionMode(QAbstractItemView::SingleSelection);
    sgList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sgList->verticalHeader()->setVisible(false);
    sgList->setColumnWidth(0, 200);
    sgList->setColumnWidth(1, 200);
    auto* btnOk = button("btnOk", QStringLiteral("OK"));
    auto* btnCancel = button("btnCancel", QStringLiteral("Cancel"));
    lay->addWidget(sgList);
    lay->addLayout(buttonRow({btnOk, btnCancel}));
    resize(440, 420);
    connect(btnOk, &QPushButton::clicked, this, &TfrmReportList::btnOkClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(sgList, &QTableWidget::cellDoubleClicked, this, &TfrmReportList::btnOkClick);

    sgList->setHorizontalHeaderLabels(
        {s_.manager(QStringLiteral("frmReportList"), QStringLiteral("Name"), QString()),
         s_.manager(QStringLiteral("frmReportList"), QStringLiteral("List"), QString())});
    // One row per name and file pair, in the order reportList returns them; column 1 holds the
    // file name that selectedTemplate resolves.
    for (const auto& [name, file] : reports::reportList(s_.ManagerIni)) {
        const int row = sgList->rowCount();
        sgList->insertRow(row);
        sgList->setItem(row, 0, new QTableWidgetItem(name));
        sgList->setItem(row, 1, new QTableWidgetItem(file));
    }
    // Preselecting the first row lets OK work at once; with no templates currentRow stays -1,
    // selectedTemplate returns empty and OK does nothing.
    if (sgList->rowCount() > 0) sgList->selectRow(0);
}

QString TfrmReportList::selectedTemplate() const {
    const int row = sgList->currentRow();
    if (row < 0 || !sgList->item(row, 1)) return QString();
    return resourceFile(s_.sys.AppPath, QStringLiteral("Report"), sgList->item(row, 1)->text());
}

void TfrmReportList::btnOkClick() {
    const QString path = selectedTemplate();
    if (path.isEmpty()) return;
    {
        // The designer lives in its own scope, so it is destroyed before accept(). A load error is
        // shown instead of opening it, and in both cases the list then closes.
        TfrmReportDesigner designer(s_, c_, path, this);
        if (designer.loadError().isEmpty())
            designer.exec();
        else
            ui::showError(designer.loadError(), this);
    }
    accept();
}

} // namespace gravo
