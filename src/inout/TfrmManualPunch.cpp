/*
 * Dialog that adds a manual punch, or removes one, for a holder at a given minute, with a reason
 * of up to 50 characters. The constructor fills the fields from the caller's holder and time. On
 * OK the picker becomes a civil time and the add or remove routine is called with the login
 * holder. On success it announces a row change and closes. A TerminalPunch refusal switches the
 * dialog to Add mode in place, so the next OK adds the punch. Any other error is shown and the
 * dialog stays open.
 */
#include "inout/TfrmManualPunch.h"

#include "inout/ManualPunch.h"
#include "syslib/CivilTime.h"
#include "syslib/Session.h"
#include "ui/Messages.h"
#include "ui/WindowContext.h"

#include <QDateTimeEdit>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace gravo {

using ui::tagged;

TfrmManualPunch::TfrmManualPunch(ui::WindowContext& ctx, Mode mode, const QString& holderNo,
                                 const QDateTime& at, QWidget* parent)
    : GravoDialog(ctx.session(), mode == Mode::Add ? "frmAddPunch" : "frmRemovePunch",
                  mode == Mode::Add ? QStringLiteral("Add Punch") : QStringLiteral("Remove Punch"),
                  parent),
      ctx_(ctx), mode_(mode) {
    auto* lay = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    // The holder number is trimmed here and again on OK, so padded numbers taken from the grid
    // still match.
    edtHolderNo = new QLineEdit(holderNo.trimmed(), this);
    edtHolderNo->setObjectName(QStringLiteral("edtHolderNo"));
    form->addRow(tagged(new QLabel(QStringLiteral("No"), this), "labHolderNo"), edtHolderNo);
    picPunchTime = new QDateTimeEdit(this);
    picPunchTime->setObjectName(QStringLiteral("picPunchTime"));
    // Civil time: shown and read in UTC so that no local-time rule moves it.
    picPunchTime->setTimeSpec(Qt::UTC);
    picPunchTime->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm"));
    picPunchTime->setDateTime(at);
    form->addRow(tagged(new QLabel(QStringLiteral("Punch time"), this), "labPunchTime"),
                 picPunchTime);
    edtReason = new QLineEdit(this);
    edtReason->setObjectName(QStringLiteral("edtReason"));
    edtReason->setMaxLength(50);
    form->addRow(tagged(new QLabel(QStringLiteral("Reason"), this), "labReason"), edtReason);
    lay->addLayout(form);
    btnOk = button("btnOk", QStringLiteral("OK"));
    btnCancel = button("btnCancel", QStringLiteral("Cancel"));
    lay->addLayout(buttonRow({btnOk, btnCancel}));
    connect(btnOk, &QPushButton::clicked, this, &TfrmManualPunch::btnOkClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    setMinimumWidth(380);
}

void TfrmManualPunch::btnOkClick() {
    // The picker's date and time are recombined through civil, the same conversion the list window
    // uses for its default punch time.
    const QDateTime at = civil(picPunchTime->date(), picPunchTime->time());
    const QString holder = edtHolderNo->text().trimmed();
    try {
        if (mode_ == Mode::Add)
            inout::addManualPunch(ctx_.connection(), holder, at, edtReason->text(),
                                  s_.sys.LoginHolderNo);
        else
            inout::removeManualPunch(ctx_.connection(), holder, at, edtReason->text(),
                                     s_.sys.LoginHolderNo);
    } catch (const Error& e) {
        // Only the TerminalPunch key leads to the offer. Every other error keeps the mode and the
        // fields so the user can correct them and retry.
        if (e.key() != QLatin1String("TerminalPunch")) {
            ui::showError(e, this);
            return;
        }
        // A terminal's punch stays; the right one can be added beside it.
        const QString offer = ui::errorMessage(e) + QStringLiteral("\n\n") +
                              ui::messageText(QStringLiteral("AddRightPunch"),
                                              QStringLiteral("Add the right punch now?"));
        // Any answer other than OK (1) leaves the dialog in Remove mode with nothing stored.
        if (ui::AskOkCancel(offer, this) != 1) return;
        // Switching the mode and title keeps the holder and time. Focus goes to Reason so a new
        // reason can be typed before the next OK adds the punch. Nothing is stored yet.
        mode_ = Mode::Add;
        setWindowTitle(s_.manager(QStringLiteral("frmAddPunch"), QStringLiteral("Title"),
                                  QStringLiteral("Add Punch")));
        edtReason->setFocus();
        return;
    }
    // Only a successful add or remove reaches this point; the Rows change is announced before the
    // dialog closes.
    ctx_.changed(ui::WindowContext::Change::Rows);
    accept();
}

} // namespace gravo
