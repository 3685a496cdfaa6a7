/*
 * Dialog listing the languages found in the language directory, with the one in force preselected.
 * fillList stores the entries and the row of the current language. OK calls selectLanguage only
 * when a different row is chosen, then renames the attendance types when a connection was given.
 * Errors are shown, but the dialog still closes with accept.
 */
#include "language/TfrmLanguageSelect.h"

#include "syslib/Session.h"
#include "ui/ApplyLanguage.h"
#include "ui/Messages.h"

#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace gravo {

TfrmLanguageSelect::TfrmLanguageSelect(Session& s, db::Connection* c, QWidget* parent)
    : GravoDialog(s, "frmLanguageSelect", QStringLiteral("Language Select"), parent), c_(c) {
    auto* lay = new QVBoxLayout(this);
    auto* grbFiles = ui::tagged(new QGroupBox(QStringLiteral("Language Files"), this), "grbFiles");
    auto* fl = new QVBoxLayout(grbFiles);
    lstLanguage = new QListWidget(grbFiles);
    lstLanguage->setObjectName(QStringLiteral("lstLanguage"));
    fl->addWidget(lstLanguage);
    auto* grbCurrent =
        ui::tagged(new QGroupBox(QStringLiteral("Current Select Language"), this), "grbCurrent");
    auto* cl = new QVBoxLayout(grbCurrent);
    labCurrent = new QLabel(grbCurrent);
    labCurrent->setObjectName(QStringLiteral("labCurrent"));
    cl->addWidget(labCurrent);
    auto* btnOk = button("btnOk", QStringLiteral("OK"));
    auto* btnCancel = button("btnCancel", QStringLiteral("Cancel"));
    lay->addWidget(grbFiles);
    lay->addWidget(grbCurrent);
    lay->addLayout(buttonRow({btnOk, btnCancel}));
    connect(btnOk, &QPushButton::clicked, this, &TfrmLanguageSelect::btnOkClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    fillList();
}

void TfrmLanguageSelect::fillList() {
    // The current language's name is read from the common file and preselects the entry with the
    // same name.
    labCurrent->setText(s_.common(QStringLiteral("System"), QStringLiteral("Language"), QString()));
    entries_ = language::languageList(s_.sys.LanguagePath);
    int current = 0;
    for (int i = 0; i < entries_.size(); ++i) {
        lstLanguage->addItem(entries_[i].name);
        // With no name match, row 0 is preselected; with duplicate names, the last match wins.
        if (entries_[i].name == labCurrent->text()) current = i;
    }
    if (!entries_.isEmpty()) {
        lstLanguage->setCurrentRow(current);
        // openedRow_ stays -1 for an empty list, and OK then finds no row to apply.
        openedRow_ = current;
    }
}

void TfrmLanguageSelect::btnOkClick() {
    const int row = lstLanguage->currentRow();
    // Choosing the row that was already open closes the dialog without writing anything.
    if (row >= 0 && row != openedRow_) {
        try {
            language::selectLanguage(s_, entries_[row]);
            // changed_ is set before the rename, so a failing RefreshAttendType still reports a
            // changed language. A failing selectLanguage leaves it false.
            changed_ = true;
            if (c_) language::RefreshAttendType(*c_, s_.ManagerIni);
        } catch (const Error& e) {
            ui::showError(e, this);
        }
    }
    // accept is reached after a shown error as well.
    accept();
}

} // namespace gravo
