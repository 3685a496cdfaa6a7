/*
 * Dialog that asks twice for a new PIN in masked boxes. OK checks the PIN against pinAllowed, then
 * checks that the two boxes match. If either check fails, it warns, clears both boxes and focuses
 * the first; otherwise it accepts. The caller reads pin() after accept. Return in the first box
 * moves focus to the second, and Return in the second clicks OK.
 */
#include "frame/TfrmNewPin.h"

#include "syslib/Pin.h"
#include "ui/Messages.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace gravo {

TfrmNewPin::TfrmNewPin(Session& s, QWidget* parent)
    : GravoDialog(s, "frmNewPin", QStringLiteral("New PIN"), parent) {
    auto* lay = new QVBoxLayout(this);
    auto* info = ui::tagged(
        new QLabel(QStringLiteral("This holder has no PIN yet. Choose one: it is asked at "
                                  "every login from now on."),
                   this),
        "labNewPinInfo");
    info->setWordWrap(true);
    lay->addWidget(info);
    auto* form = new QFormLayout;
    auto box = [this, form](const char* name, const char* label, const QString& caption) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setEchoMode(QLineEdit::Password);
        form->addRow(ui::tagged(new QLabel(caption, this), label), e);
        return e;
    };
    edtNewPIN = box("edtNewPIN", "labNewPIN", QStringLiteral("New PIN"));
    edtConfirmPIN = box("edtConfirmPIN", "labConfirmPIN", QStringLiteral("Repeat PIN"));
    lay->addLayout(form);
    btnOk = button("btnOk", QStringLiteral("OK"));
    btnCancel = button("btnCancel", QStringLiteral("Cancel"));
    lay->addLayout(buttonRow({btnOk, btnCancel}));
    connect(btnOk, &QPushButton::clicked, this, &TfrmNewPin::btnOkClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(edtNewPIN, &QLineEdit::returnPressed, edtConfirmPIN, qOverload<>(&QWidget::setFocus));
    connect(edtConfirmPIN, &QLineEdit::returnPressed, btnOk, &QPushButton::click);
    setMinimumWidth(380);
}

QString TfrmNewPin::pin() const {
    return edtNewPIN->text();
}

// The length rule is checked first, so a PIN that is too short gets that message even when the two
// boxes differ. PinRuleText is the fallback text, with %1 filled by MinPinLength.
void TfrmNewPin::btnOkClick() {
    QString problem;
    if (!pinAllowed(edtNewPIN->text()))
        problem = ui::messageText(QStringLiteral("PinTooShort"), QString::fromLatin1(PinRuleText))
                      .arg(MinPinLength);
    else if (edtNewPIN->text() != edtConfirmPIN->text())
        problem =
            ui::messageText(QStringLiteral("PinMismatch"), QStringLiteral("The two PINs differ!"));
    if (problem.isEmpty()) {
        accept();
        return;
    }
    ui::showWarning(problem, this);
    // Clearing both boxes means a retry always enters the PIN twice.
    edtNewPIN->clear();
    edtConfirmPIN->clear();
    edtNewPIN->setFocus();
}

} // namespace gravo
