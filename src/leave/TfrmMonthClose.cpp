/*
 * Shows one month's close state and counts, and lets the user close the month or, as an
 * administrator, reopen it, giving a reason either way. showMonth reads the month's state and
 * figures and enables the buttons from them; it runs on each month change and after every close or
 * reopen. change() checks the reason, calls the locked close or reopen, then tells other windows
 * their rows changed. Whether the user is an administrator is read once in the constructor for the
 * button and checked again on click.
 */
#include "leave/TfrmMonthClose.h"

#include "leave/MonthClose.h"
#include "masterdata/GroupRights.h"
#include "syslib/CivilTime.h"
#include "syslib/Session.h"
#include "ui/Messages.h"
#include "ui/WindowContext.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace gravo {

using ui::tagged;

TfrmMonthClose::TfrmMonthClose(ui::WindowContext& ctx, QWidget* parent)
    : GravoDialog(ctx.session(), "frmMonthClose", QStringLiteral("Close Month"), parent),
      ctx_(ctx) {
    auto* lay = new QVBoxLayout(this);
    form_ = new QFormLayout;
    picMonth = new QDateEdit(this);
    picMonth->setObjectName(QStringLiteral("picMonth"));
    picMonth->setDisplayFormat(QStringLiteral("yyyy-MM"));
    // Falls back to today when the session's work year and month do not make a valid date.
    picMonth->setDate(QDate(s_.sys.WorkYear, s_.sys.WorkMonth, 1).isValid()
                          ? QDate(s_.sys.WorkYear, s_.sys.WorkMonth, 1)
                          : QDate::currentDate());
    form_->addRow(tagged(new QLabel(QStringLiteral("Month"), this), "labMonth"), picMonth);
    // Each figure adds its caption and value as the next form row, so these calls set the rows'
    // order, with the Reason row added after them.
    pnlState = figure("pnlState", "labState");
    pnlState->setWordWrap(true);
    pnlHolders = figure("pnlHolders", "labHolders");
    pnlLeave = figure("pnlLeave", "labLeave");
    pnlOverTime = figure("pnlOverTime", "labOverTime");
    pnlEvents = figure("pnlEvents", "labEvents");
    pnlAbsent = figure("pnlAbsent", "labAbsent");
    edtReason = new QLineEdit(this);
    edtReason->setObjectName(QStringLiteral("edtReason"));
    // Reasons longer than 100 characters cannot be typed.
    edtReason->setMaxLength(100);
    form_->addRow(tagged(new QLabel(QStringLiteral("Reason"), this), "labReason"), edtReason);
    lay->addLayout(form_);
    btnCloseMonth = button("btnCloseMonth", QStringLiteral("Close Month"));
    btnReopen = button("btnReopen", QStringLiteral("Reopen"));
    btnClose = button("btnClose", QStringLiteral("Close"));
    lay->addLayout(buttonRow({btnCloseMonth, btnReopen, btnClose}));
    connect(picMonth, &QDateEdit::dateChanged, this, &TfrmMonthClose::showMonth);
    connect(btnCloseMonth, &QPushButton::clicked, this, &TfrmMonthClose::btnCloseMonthClick);
    connect(btnReopen, &QPushButton::clicked, this, &TfrmMonthClose::btnReopenClick);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    setMinimumWidth(460);
    // If the check fails, the error is shown and administrator_ keeps its initial value.
    try {
        administrator_ = masterdata::holderIsAdministrator(ctx_.connection(), s_.sys.LoginHolderNo);
    } catch (const Error& e) {
        ui::showError(e, this);
    }
    showMonth();
}

// The caption text also serves as the caption label's tag.
QLabel* TfrmMonthClose::figure(const char* name, const char* caption) {
    auto* value = new QLabel(this);
    value->setObjectName(QString::fromLatin1(name));
    form_->addRow(tagged(new QLabel(QString::fromLatin1(caption), this), caption), value);
    return value;
}

void TfrmMonthClose::showMonth() {
    const QDate m = picMonth->date();
    const auto text = [this](const char* key, const char* def) {
        return s_.manager(QStringLiteral("frmMonthClose"), QString::fromLatin1(key),
                          QString::fromLatin1(def));
    };
    try {
        const leave::MonthState st = leave::monthState(ctx_.connection(), m.year(), m.month());
        const leave::MonthFigures f = leave::monthFigures(ctx_.connection(), m.year(), m.month());
        // Only the first 16 characters of the close time's text are shown.
        pnlState->setText(st.closed
                              ? text("StateClosed", "Closed by %1 on %2: %3")
                                    .arg(st.closedBy, civilText(st.closedAt).left(16), st.reason)
                              : text("StateOpen", "Open"));
        pnlHolders->setText(QString::number(f.holders));
        pnlLeave->setText(QString::number(f.unconfirmedLeave));
        pnlOverTime->setText(QString::number(f.unconfirmedOverTime));
        pnlEvents->setText(QString::number(f.unconfirmedEvents));
        pnlAbsent->setText(QString::number(f.absentDays));
        // Only an open month can be closed, and only a closed month can be reopened, and reopening
        // needs an administrator.
        btnCloseMonth->setEnabled(!st.closed);
        btnReopen->setEnabled(st.closed && administrator_);
    } catch (const Error& e) {
        ui::showError(e, this);
    }
}

bool TfrmMonthClose::change(bool close) {
    // A reason of only spaces counts as empty; the text passed on below is the text as typed.
    if (edtReason->text().trimmed().isEmpty()) {
        ui::showWarning(ui::messageText(QStringLiteral("ReasonRequired"),
                                        QStringLiteral("Please give a reason!")),
                        this);
        edtReason->setFocus();
        return false;
    }
    const QDate m = picMonth->date();
    try {
        if (close)
            leave::closeMonthLocked(ctx_.connection(), m.year(), m.month(), s_.sys.LoginHolderNo,
                                    edtReason->text());
        else
            leave::reopenMonthLocked(ctx_.connection(), m.year(), m.month(), s_.sys.LoginHolderNo,
                                     edtReason->text());
    } catch (const Error& e) {
        // After a failure the month is read again, so the panel and buttons show the month as it
        // is now stored.
        ui::showError(e, this);
        showMonth();
        return false;
    }
    // On success the reason is cleared, so the next change needs a new one; other windows are told
    // their rows changed, and the month is shown again.
    edtReason->clear();
    ctx_.changed(ui::WindowContext::Change::Rows);
    showMonth();
    return true;
}

void TfrmMonthClose::btnCloseMonthClick() {
    change(true);
}

void TfrmMonthClose::btnReopenClick() {
    // The button is off for others; the check stays for a group changed meanwhile.
    if (!masterdata::holderIsAdministrator(ctx_.connection(), s_.sys.LoginHolderNo)) {
        btnReopen->setEnabled(false);
        return;
    }
    change(false);
}

} // namespace gravo
