#pragma once
#include <QDialog>

class QLineEdit;

namespace gravo {
class Session;

// About: product name, version and the company name, which OK stores as the
// company line of every report.
class TfrmAbout : public QDialog {
    Q_OBJECT
public:
    explicit TfrmAbout(Session& s, QWidget* parent = nullptr);
    QLineEdit* edtCompany;

protected:
    void showEvent(QShowEvent* e) override;

private:
    Session& s_;
};

} // namespace gravo
