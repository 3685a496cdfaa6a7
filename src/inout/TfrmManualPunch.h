#pragma once
#include "ui/GravoDialog.h"

#include <QDateTime>

class QDateTimeEdit;
class QLineEdit;
class QPushButton;

namespace gravo::ui {
class WindowContext;
}

namespace gravo {

// Add Punch / Remove Punch: a holder, the minute of the punch and the reason. OK
// adds the punch (or removes one that was added) and closes; a refusal is shown
// and the window stays. Removing a terminal's punch offers to add the right one.
class TfrmManualPunch : public ui::GravoDialog {
    Q_OBJECT
public:
    enum class Mode { Add, Remove };
    TfrmManualPunch(ui::WindowContext& ctx, Mode mode, const QString& holderNo, const QDateTime& at,
                    QWidget* parent = nullptr);

public Q_SLOTS:
    void btnOkClick();

private:
    ui::WindowContext& ctx_;
    Mode mode_;
    QLineEdit* edtHolderNo;
    QDateTimeEdit* picPunchTime;
    QLineEdit* edtReason;
    QPushButton* btnOk;
    QPushButton* btnCancel;
};

} // namespace gravo
