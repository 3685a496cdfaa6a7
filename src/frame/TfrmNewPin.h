#pragma once
#include "ui/GravoDialog.h"

class QLineEdit;
class QPushButton;

namespace gravo {

// Asks for a new PIN twice. OK closes the window only when both boxes hold the
// same PIN of the least length; the caller stores it.
class TfrmNewPin : public ui::GravoDialog {
    Q_OBJECT
public:
    TfrmNewPin(Session& s, QWidget* parent = nullptr);
    QString pin() const;

public Q_SLOTS:
    void btnOkClick();

private:
    QLineEdit* edtNewPIN;
    QLineEdit* edtConfirmPIN;
    QPushButton* btnOk;
    QPushButton* btnCancel;
};

} // namespace gravo
