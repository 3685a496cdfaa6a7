#pragma once
#include "ui/GravoDialog.h"

class QDateEdit;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPushButton;

namespace gravo::ui {
class WindowContext;
}

namespace gravo {

// Close Month: the state of a month and the figures closing it freezes (holders,
// unconfirmed leave, overtime and events, days still absent); closes it, or
// reopens it for an administrator, with a reason kept in the audit trail.
class TfrmMonthClose : public ui::GravoDialog {
    Q_OBJECT
public:
    explicit TfrmMonthClose(ui::WindowContext& ctx, QWidget* parent = nullptr);

public Q_SLOTS:
    void showMonth();
    void btnCloseMonthClick();
    void btnReopenClick();

private:
    QLabel* figure(const char* name, const char* caption);
    // Runs a close or a reopen; false when refused (the message shown).
    bool change(bool close);

    ui::WindowContext& ctx_;
    QDateEdit* picMonth;
    QLabel* pnlState;
    QLabel* pnlHolders;
    QLabel* pnlLeave;
    QLabel* pnlOverTime;
    QLabel* pnlEvents;
    QLabel* pnlAbsent;
    QLineEdit* edtReason;
    QPushButton* btnCloseMonth;
    QPushButton* btnReopen;
    QPushButton* btnClose;
    QFormLayout* form_;
    bool administrator_ = false;
};

} // namespace gravo
