/*
 * Lists the rows of the ControllerData table in a grid and edits the three text fields of the
 * chosen row through an EditingPage bound to the line edits. The editor's changed signal re-titles
 * the grid's three columns from the session's translations, and showEvent raises that signal again
 * so the titles follow the language in force whenever the dialog appears. The constructor ends by
 * reloading the rows and then entering the editing state, so the grid is filled before it is
 * shown.
 */
#include "masterdata/TfrmController.h"

#include "masterdata/RecordStore.h"
#include "syslib/Session.h"
#include "ui/WindowContext.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace gravo {

using ui::Binding;

TfrmController::TfrmController(ui::WindowContext& ctx, QWidget* parent)
    : GravoDialog(ctx.session(), "frmController", QStringLiteral("Controller ID Setup"), parent) {
    auto* lay = new QVBoxLayout(this);
    page = ui::makeMasterPage(this, QString(), true, false);
    page.view->setObjectName(QStringLiteral("dgdStationSetup"));
    lay->addWidget(page.page);
    resize(620, 460);
    QLineEdit* id = page.line(QStringLiteral("edtControllerID"), QStringLiteral("labControllerID"),
                              QStringLiteral("Controller ID"), 10);
    QLineEdit* station =
        page.line(QStringLiteral("edtStationName"), QStringLiteral("labStationName"),
                  QStringLiteral("Station Name"), 50);
    QLineEdit* remarks = page.line(QStringLiteral("edtRemarks"), QStringLiteral("labRemarks"),
                                   QStringLiteral("Remarks"), 50);
    // The column list handed to the editor fixes the grid's three columns in this order, which the
    // header labels set in the changed handler must follow one for one.
    editor = new ui::EditingPage(
        masterdata::RecordStore(ctx.connection(), QStringLiteral("ControllerData"),
                                QStringLiteral("ControllerID"), QStringLiteral("ControllerID")),
        page.view,
        {QStringLiteral("ControllerID"), QStringLiteral("StationName"), QStringLiteral("Remarks")},
        page.panel, id, page.buttons, this);
    editor->bind(QStringLiteral("ControllerID"), id, Binding::Kind::Text, true);
    editor->bind(QStringLiteral("StationName"), station, Binding::Kind::Text);
    editor->bind(QStringLiteral("Remarks"), remarks, Binding::Kind::Text);
    // No look-up before saving: the table's key refuses a second gate with one ID,
    // and Cancel then discards the refused row.
    editor->checkExists = false;
    editor->suggestNumber = false; // Append empties the ID and keeps the other fields shown
    // Enter in the ID box moves focus to Station Name, and Enter there moves it to Remarks, so the
    // form can be filled from the keyboard top to bottom.
    connect(id, &QLineEdit::returnPressed, station, qOverload<>(&QWidget::setFocus));
    connect(station, &QLineEdit::returnPressed, remarks, qOverload<>(&QWidget::setFocus));
    connect(page.close, &QPushButton::clicked, this, &QDialog::accept);
    connect(editor, &ui::EditingPage::changed, this, [this] {
        // The cast relies on the view holding a QStandardItemModel; the three titles are looked up
        // under frmController with the English text as the fallback.
        auto* m = static_cast<QStandardItemModel*>(page.view->model());
        m->setHorizontalHeaderLabels(
            {s_.manager(QStringLiteral("frmController"), QStringLiteral("dgdStationSetup1"),
                        QStringLiteral("Controller ID")),
             s_.manager(QStringLiteral("frmController"), QStringLiteral("dgdStationSetup2"),
                        QStringLiteral("Station Name")),
             s_.manager(QStringLiteral("frmController"), QStringLiteral("dgdStationSetup3"),
                        QStringLiteral("Remarks"))});
    });
    // Rows are loaded before the editor enters its editing state, so that state starts against a
    // filled grid.
    editor->reload();
    editor->toEdit();
}

void TfrmController::showEvent(QShowEvent* e) {
    GravoDialog::showEvent(e);
    Q_EMIT editor->changed(); // column titles in the language in force
}

} // namespace gravo
