#pragma once
#include "ui/GravoDialog.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace gravo {
namespace ui {
class WindowContext;
}
struct PayrollOutcome;

// Payroll Export: the month's figures per holder for the payroll program, to a CSV
// or XLSX file, in the wide or the long layout, and, when chosen, the month closed
// once the file is whole; the summary of what was written and what the month
// still lacks (confirmations, the close) is shown below.
class TfrmPayrollExport : public ui::GravoDialog {
    Q_OBJECT
public:
    TfrmPayrollExport(ui::WindowContext& ctx, QWidget* parent = nullptr);

    void btnBrowseClick();
    // Writes the file; false when nothing was written (the reason was shown).
    bool btnExportClick();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void fillDepartments();
    void fillLayouts();
    QString summaryText(const PayrollOutcome& o) const;

    QDateEdit* dtpMonth;
    QComboBox *cmbDepartmentName, *cmbLayout;
    QLineEdit* edtFile;
    QCheckBox *chkBom, *chkCloseMonth;
    QPlainTextEdit* memSummary;
    QPushButton *btnBrowse, *btnExport, *btnClose;

    ui::WindowContext& ctx_;
};

} // namespace gravo
