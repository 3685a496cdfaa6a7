#pragma once
#include "ui/EditingHooks.h"
#include "ui/GravoDialog.h"
#include "ui/MasterPageUi.h"

#include <optional>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QTabBar;

namespace gravo {
namespace leave {
struct CodeRule;
}
namespace ui {
class WindowContext;
}

// Attend Type: the attendance codes by group (General, Over Time, Night Shift, Leave).
class TfrmAttendType : public ui::GravoDialog, private ui::EditingHooks {
    Q_OBJECT
public:
    TfrmAttendType(ui::WindowContext& ctx, QWidget* parent = nullptr);
    ui::EditingPage* editor;
    ui::MasterPage page;

protected:
    void showEvent(QShowEvent* e) override;

private:
    QTabBar* tabType;

    // Pay box: its text as it stands; unit box: the stored value shown unchanged,
    // the text before "=" stored; index: a whole number; group: the tab shown.
    void extraToEdit(const Record& r) override;
    void extraFromEdit(Record& r) override;
    // The built-in codes keep their number and stay.
    bool canDelete(const Record& r) override;
    // The pay code is stored beside the record (an empty one removes it); a
    // renumbered code takes it along, a deleted one removes it.
    void save(const masterdata::RecordStore& store, const Record& r, bool isNew,
              const QString& originalKey) override;
    void remove(const masterdata::RecordStore& store, const QString& key) override;
    bool numberEditable(const Record& r) override;
    // The name also goes into the Manager file of the language in force.
    void saved(const Record& r) override;

    // A leave code's balance rule (leave tab): checked before the save, stored with
    // the code, renumbered and removed with it.
    bool validate(const Record& r) override;
    void buildBalanceBox();
    std::optional<leave::CodeRule> typedRule(const QString& attendNo) const;
    void showRule(const QString& attendNo);
    static constexpr int LeaveTab = 3;
    QGroupBox* grpBalance;
    QCheckBox *chkCounted, *chkProRata, *chkRefuseOver;
    QLineEdit *edtYearDays, *edtCarryCap, *edtExpiryDay, *edtDayHours;

    void fillUnits();

    ui::WindowContext& ctx_;
};

} // namespace gravo
