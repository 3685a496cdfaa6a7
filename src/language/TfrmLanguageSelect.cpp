#include "language/TfrmLanguageSelect.h"

#include "frame/TfrmMain.h"
#include "language/ApplyLanguageUi.h"
#include "syslib/Session.h"
#include "ui/Messages.h"

#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace gravo {

TfrmLanguageSelect::TfrmLanguageSelect(Session& s, TfrmMain* main, QWidget* parent)
    : QDialog(parent), s_(s), main_(main) {
    setObjectName(QStringLiteral("frmLanguageSelect"));
    setProperty("tag", 1);
    setWindowTitle(QStringLiteral("Language Select"));
    auto* lay = new QVBoxLayout(this);
    auto* grbFiles = new QGroupBox(QStringLiteral("Language Files"), this);
    grbFiles->setObjectName(QStringLiteral("grbFiles"));
    grbFiles->setProperty("tag", 1);
    auto* fl = new QVBoxLayout(grbFiles);
    lstLanguage = new QListWidget(grbFiles);
    lstLanguage->setObjectName(QStringLiteral("lstLanguage"));
    fl->addWidget(lstLanguage);
    auto* grbCurrent = new QGroupBox(QStringLiteral("Current Select Language"), this);
    grbCurrent->setObjectName(QStringLiteral("grbCurrent"));
    grbCurrent->setProperty("tag", 1);
    auto* cl = new QVBoxLayout(grbCurrent);
    labCurrent = new QLabel(grbCurrent);
    labCurrent->setObjectName(QStringLiteral("labCurrent"));
    cl->addWidget(labCurrent);
    auto* btnOk = new QPushButton(QStringLiteral("OK"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setProperty("tag", 1);
    auto* btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setProperty("tag", 1);
    auto* bl = new QHBoxLayout;
    bl->addStretch();
    bl->addWidget(btnOk);
    bl->addWidget(btnCancel);
    lay->addWidget(grbFiles);
    lay->addWidget(grbCurrent);
    lay->addLayout(bl);
    connect(btnOk, &QPushButton::clicked, this, &TfrmLanguageSelect::btnOkClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    fillList();
}

void TfrmLanguageSelect::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    try {
        language::ApplyLanguage(this, s_);
    } catch (const Error& err) {
        ui::showError(err, this);
    }
}

void TfrmLanguageSelect::fillList() {
    labCurrent->setText(s_.common(QStringLiteral("System"), QStringLiteral("Language"), QString()));
    entries_ = language::languageList(s_.sys.LanguagePath);
    int current = 0;
    for (int i = 0; i < entries_.size(); ++i) {
        lstLanguage->addItem(entries_[i].name);
        if (entries_[i].name == labCurrent->text())
            current = i;
    }
    if (!entries_.isEmpty()) {
        lstLanguage->setCurrentRow(current);
        openedRow_ = current;
    }
}

void TfrmLanguageSelect::btnOkClick() {
    const int row = lstLanguage->currentRow();
    if (row >= 0 && row != openedRow_) {
        try {
            language::selectLanguage(s_, entries_[row]);
            changed_ = true;
            if (main_) {
                main_->actShowLan();
                language::RefreshAttendType(main_->connection(), s_.ManagerIni);
            }
        } catch (const Error& e) {
            ui::showError(e, this);
        }
    }
    accept();
}

} // namespace gravo
