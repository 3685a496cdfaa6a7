#pragma once
#include "analysis/AnalysisRun.h"
#include "ui/GravoDialog.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

namespace gravo {
class TfrmMain;

// Analyze Range Select: the department and the days of the working month that an
// analysis run covers. OK points the main window's grids at the department; the
// run itself (which resets the range's day codes first) follows when confirmed().
class TfrmAnalyzeRange : public ui::GravoDialog {
    Q_OBJECT
public:
    explicit TfrmAnalyzeRange(TfrmMain& main, QWidget* parent = nullptr);

    QComboBox* cmbDepartmentName;
    QLabel* labMonth;
    QComboBox *cmbFrom, *cmbTo;
    QCheckBox* chkAllMonth;
    QPushButton *btnOk, *btnCancel;

    bool confirmed() const { return confirmed_; }
    const analysis::AnalysisRange& range() const { return range_; }
    QString departmentName() const;

    void btnOkClick();

    // The whole flow of the Analyze menu item: range, run in the progress window,
    // grids re-queried.
    static void analyze(TfrmMain& main);

private:
    TfrmMain& main_;
    analysis::AnalysisRange range_;
    bool confirmed_ = false;
};

} // namespace gravo
