#pragma once
#include "masterdata/RecordStore.h"
#include "ui/DepartmentTree.h"
#include "ui/GravoDialog.h"

class QTabWidget;
class QTreeWidgetItem;

namespace gravo {
namespace ui {
class WindowContext;
}

// Attendance Rules: the rule fields on eight pages, applied on Save to every rule
// of the department/holder tree's selected node.
class TfrmAttendanceRule : public ui::GravoDialog {
    Q_OBJECT
public:
    TfrmAttendanceRule(ui::WindowContext& ctx, QWidget* parent = nullptr);

    void selectNode(QTreeWidgetItem* node);
    void RuleToEdit(const masterdata::Record& rule);
    // The controls as rule values; throws gravo::Error naming a field that holds no
    // whole number.
    masterdata::Record EditToRule() const;
    void setDefaults();
    // Asks SaveRecord and writes the selection's rules; false when nothing was written.
    bool btnSaveClick();
    bool standardTimeChanged() const { return standardChanged_; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    ui::DepartmentTree* trvDepartment;
    QTabWidget* pgcRule;

    void build();
    QTabWidget* buildPages();
    void wire();
    void holidayArrangeChosen(int item);
    ui::WindowContext& ctx_;
    QStringList selection_; // holder numbers of the selected node's rules
    bool standardChanged_ = false;
    bool settingArrange_ = false;
};

} // namespace gravo
