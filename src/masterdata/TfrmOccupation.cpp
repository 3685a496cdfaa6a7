/*
 * Builds the Occupation Management dialog from two matching master pages, one for occupation
 * titles and one for occupation types, each driven by its own EditingPage over a RecordStore on
 * its table. A small table of kinds supplies each page's table, key and name columns, widget-name
 * suffix, caption and report name, and a single loop builds both pages from it. The dialog serves
 * as hooks for both editors, and its saved hook reports a list change to the window context.
 */
#include "masterdata/TfrmOccupation.h"

#include "masterdata/RecordStore.h"
#include "syslib/Session.h"
#include "ui/PrintUi.h"
#include "ui/WindowContext.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace gravo {

using ui::Binding;

TfrmOccupation::TfrmOccupation(ui::WindowContext& ctx, QWidget* parent)
    : GravoDialog(ctx.session(), "frmOccupation", QStringLiteral("Occupation Management"), parent),
      ctx_(ctx) {
    db::Connection& c = ctx.connection();
    auto* lay = new QVBoxLayout(this);
    pgcOccupation = new QTabWidget(this);
    pgcOccupation->setObjectName(QStringLiteral("pgcOccupation"));
    lay->addWidget(pgcOccupation);
    resize(620, 380);

    // table is the stored table, no and name its key and name columns, suffix builds the widget
    // names, caption labels the tab and name box, and report names the printed list.
    struct Kind {
        const char* table;
        const char* no;
        const char* name;
        const char* suffix;
        const char* caption;
        const char* report;
        ui::MasterPage* page;
        ui::EditingPage** editor;
    };
    // This order sets the tabs: titles at index 0, types at index 1.
    const Kind kinds[] = {
        {"OccupationTitle", "TitleNo", "TitleName", "Title", "Title", "OccuTitle", &titlePage,
         &titles},
        {"OccupationType", "TypeNo", "TypeName", "Type", "Type", "OccuType", &typePage, &types},
    };
    for (const Kind& k : kinds) {
        // Names are composed from the suffix, e.g. "tbsTitle", "edtTitleNo" and "labTitleName".
        QWidget* tab =
            ui::addTranslatedPage(pgcOccupation, QByteArray("tbs").append(k.suffix).constData(),
                                  QStringLiteral("Occupation ") + QString::fromLatin1(k.caption));
        auto* tl = new QVBoxLayout(tab);
        *k.page = ui::makeMasterPage(tab, QString::fromLatin1(k.suffix), false, true);
        tl->addWidget(k.page->page);
        const QString suffix = QString::fromLatin1(k.suffix);
        QLineEdit* no =
            k.page->line(QStringLiteral("edt%1No").arg(suffix),
                         QStringLiteral("lab%1No").arg(suffix), QStringLiteral("No"), 10);
        QLineEdit* name = k.page->line(QStringLiteral("edt%1Name").arg(suffix),
                                       QStringLiteral("lab%1Name").arg(suffix),
                                       QString::fromLatin1(k.caption), 50);
        // The list view shows only the name column; both the number and the name boxes are bound.
        auto* editor = new ui::EditingPage(
            masterdata::RecordStore(c, QString::fromLatin1(k.table), QString::fromLatin1(k.no),
                                    QString::fromLatin1(k.no)),
            k.page->view, {QString::fromLatin1(k.name)}, k.page->panel, no, k.page->buttons, this);
        editor->bind(QString::fromLatin1(k.no), no, Binding::Kind::Text, true);
        editor->bind(QString::fromLatin1(k.name), name, Binding::Kind::Text, true, true);
        editor->setHooks(this);
        const QString report = QString::fromLatin1(k.report);
        // Each page prints its own report, whose name is copied into the lambda, using the
        // session's working year, month and day.
        connect(k.page->print, &QPushButton::clicked, this, [this, &ctx, report] {
            reports::ReportParams p{s_.sys.WorkYear, s_.sys.WorkMonth, s_.sys.WorkDay, {}, {}, {}};
            printAndShow(ctx.mainWindow(), s_, ctx.connection(),
                         reports::buildReport(report, s_, ctx.connection(), p));
        });
        connect(k.page->close, &QPushButton::clicked, this, &QDialog::accept);
        editor->reload();
        editor->toEdit();
        *k.editor = editor;
    }
    // Index 1 is the types page, the second entry of kinds.
    pgcOccupation->setCurrentIndex(1); // opens on the types
}

// A save on either page reports a list change, so lists that show these names can reload.
void TfrmOccupation::saved(const Record&) {
    ctx_.changed(ui::WindowContext::Change::Lists);
}

} // namespace gravo
