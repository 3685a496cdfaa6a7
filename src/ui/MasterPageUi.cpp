/*
 * Lays out a master-data page: makeMasterPage creates the page, its list or grid, the field panel
 * with its form, and the button row, and returns pointers to them in a MasterPage by value; the
 * widgets themselves belong to their Qt parents. line and combo then add labelled fields to that
 * panel through row. addTranslatedPage adds a tab page that is named and tagged for the language
 * pass and marked with the isPage property.
 */
#include "ui/MasterPageUi.h"

#include "ui/GravoDialog.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTableView>
#include <QTabWidget>
#include <QVBoxLayout>

namespace gravo::ui {

static QByteArray latin(const QString& s) {
    // tagged takes a const char*; the returned QByteArray lives until the end of the full
    // expression that calls tagged, so its constData stays valid during that call.
    return s.toLatin1();
}

QLineEdit* MasterPage::line(const QString& editName, const QString& labelName,
                            const QString& caption, int maxLength) {
    auto* e = new QLineEdit(panel);
    e->setObjectName(editName);
    // A maxLength of 0 or less leaves Qt's default limit in place.
    if (maxLength > 0) e->setMaxLength(maxLength);
    row(labelName, caption, e);
    return e;
}

QComboBox* MasterPage::combo(const QString& comboName, const QString& labelName,
                             const QString& caption) {
    auto* c = new QComboBox(panel);
    c->setObjectName(comboName);
    c->setEditable(true);
    // NoInsert keeps typed text from being added to the list of items.
    c->setInsertPolicy(QComboBox::NoInsert);
    row(labelName, caption, c);
    return c;
}

void MasterPage::row(const QString& labelName, const QString& caption, QWidget* field) {
    auto* l = tagged(new QLabel(caption, panel), latin(labelName).constData());
    form->addRow(l, field);
}

MasterPage makeMasterPage(QWidget* parent, const QString& suffix, bool grid, bool withPrint) {
    MasterPage m;
    m.page = new QWidget(parent);
    auto* outer = new QVBoxLayout(m.page);
    auto* top = new QHBoxLayout;
    // A grid is stacked above the field panel and takes the spare height; a list sits beside the
    // panel and is at most 220 pixels wide. For example, the suffix "Department" gives the name
    // "dgdListDepartment" or "lsbListDepartment".
    if (grid) {
        auto* t = new QTableView(m.page);
        t->horizontalHeader()->setStretchLastSection(true);
        t->verticalHeader()->setVisible(false);
        m.view = t;
    } else {
        m.view = new QListView(m.page);
        m.view->setMaximumWidth(220);
    }
    m.view->setObjectName((grid ? QStringLiteral("dgdList") : QStringLiteral("lsbList")) + suffix);
    m.panel = new QWidget(m.page);
    m.panel->setObjectName(QStringLiteral("pnlFields") + suffix);
    m.form = new QFormLayout(m.panel);
    if (grid) {
        auto* v = new QVBoxLayout;
        v->addWidget(m.view, 1);
        v->addWidget(m.panel);
        top->addLayout(v, 1);
    } else {
        top->addWidget(m.view);
        top->addWidget(m.panel, 1);
    }
    outer->addLayout(top, 1);
    auto* row = new QHBoxLayout;
    row->addStretch();
    // The buttons appear in the row in the order they are made, after the stretch; Print, when
    // wanted, comes just before Close.
    auto button = [&](const char* base, const char* caption) {
        auto* b = new QPushButton(QString::fromLatin1(caption), m.page);
        tagged(b, latin(QString::fromLatin1(base) + suffix).constData());
        b->setAutoDefault(false);
        row->addWidget(b);
        return b;
    };
    m.buttons.append = button("btnAppend", "Append");
    m.buttons.edit = button("btnEdit", "Edit");
    m.buttons.remove = button("btnDelete", "Delete");
    m.buttons.save = button("btnSave", "Save");
    m.buttons.cancel = button("btnCancel", "Cancel");
    if (withPrint) m.print = button("btnPrint", "Print");
    m.close = button("btnClose", "Close");
    outer->addLayout(row);
    return m;
}

QWidget* addTranslatedPage(QTabWidget* tabs, const char* name, const QString& caption) {
    auto* w = tagged(new QWidget(tabs), name);
    w->setProperty("isPage", true);
    tabs->addTab(w, caption);
    return w;
}

} // namespace gravo::ui
