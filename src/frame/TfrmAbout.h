#pragma once
#include "ui/GravoDialog.h"

class QLineEdit;

namespace gravo {
class Session;

// About: product name, version and the company name, which OK stores as the
// company line of every report.
class TfrmAbout : public ui::GravoDialog {
    Q_OBJECT
public:
    explicit TfrmAbout(Session& s, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* e) override;

private:
    QLineEdit* edtCompany;
};

} // namespace gravo
