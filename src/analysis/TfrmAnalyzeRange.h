#pragma once
#include "analysis/AnalysisRun.h"
#include "ui/GravoDialog.h"

#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

namespace gravo {
namespace ui {
class WindowContext;
}

// Analyze Range Select: the department and the days of the working month that an
// analysis run covers. The departments are the entries of the main window's
// department filter (its first: every department); the run itself (which resets
// the range's day codes first) follows when confirmed().
class TfrmAnalyzeRange : public ui::GravoDialog {
    Q_OBJECT
public:
    TfrmAnalyzeRange(ui::WindowContext& ctx, const QStringList& departments,
                     QWidget* parent = nullptr);

    bool confirmed() const { return confirmed_; }
    const analysis::AnalysisRange& range() const { return range_; }
    QString departmentName() const;

    void btnOkClick();

    // The whole flow of the Analyze menu item: range, then the run in the progress
    // window. The department chosen, for the grids to show; nothing when cancelled.
    static std::optional<QString> analyze(ui::WindowContext& ctx, const QStringList& departments,
                                          QWidget* parent);

private:
    QComboBox* cmbDepartmentName;
    QLabel* labMonth;
    QComboBox *cmbFrom, *cmbTo;
    QCheckBox* chkAllMonth;
    QPushButton *btnOk, *btnCancel;

    ui::WindowContext& ctx_;
    analysis::AnalysisRange range_;
    bool confirmed_ = false;
};

} // namespace gravo
