#pragma once
#include "leave/Balances.h"
#include "leave/LeaveRules.h"
#include "ui/EditingHooks.h"
#include "ui/GravoDialog.h"
#include "ui/MasterPageUi.h"

#include <functional>
#include <QHash>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;

namespace gravo {
namespace ui {
class WindowContext;
}

// The leave and overtime input windows: the records of one search day on the
// left, the edit panel on the right, and the editing buttons below. The hours are
// worked out from the holder's roster of the day, never typed.
class RecordInput : public ui::GravoDialog, private ui::EditingHooks {
    Q_OBJECT
public:
    RecordInput(ui::WindowContext& ctx, leave::Kind kind, QWidget* parent);

    ui::MasterPage page;
    ui::EditingPage* editor;

    // Works the hours out from the fields and shows them; false (after saying why)
    // when the rules refuse the times.
    bool CalTotalTime();
    // Reloads the list of the search day (actRefreshLeave / actRefreshOverTime).
    void actRefresh();

private:
    void buildLayout();
    void buildLeaveTotal();
    void buildOverTimeTotal();
    void fillLists();
    void makeEditor();
    void wireKeys();
    void modeChanged(bool editing);
    QDate workDate() const;

    QDateEdit* picSearchDate;
    QComboBox* cmbHolderNo;
    QLineEdit* edtReason;
    QComboBox* cmbAttendNo; // cmbType for overtime
    QDateEdit* picDate;
    QLineEdit* edtFromTime;
    QLineEdit* edtToTime;
    QComboBox* cmbUnit;
    QLabel* pnlTotalTime;    // leave: shown only
    QLineEdit* edtTotalTime; // overtime: typed, but always worked out again
    QComboBox* cmbDays;      // leave: consecutive days of a new leave
    QLabel* labDays;
    QLabel* labBalance; // leave: what is left of a counted code before and after it

    // The page beyond the pattern: the records of the search day, named by kind and
    // day; the rules work the hours out and refuse times; the holder is the main
    // window's on Append and stays on Edit.
    QString describe(const Record& r) override;
    std::optional<QList<Record>> listRows() override;
    void extraToEdit(const Record& r) override;
    bool validate(const Record& r) override;
    void save(const masterdata::RecordStore& store, const Record& r, bool isNew,
              const QString& originalKey) override;
    void remove(const masterdata::RecordStore& store, const QString& key) override;
    void appended() override;
    void editing() override;

    bool isLeave() const;
    leave::Entry entry() const;
    void setTotal(double total);
    bool refuse(const leave::Refusal& r);
    // Works out the entry's hours and shows the first day's; false (after saying
    // why) when the rules refuse it.
    bool showPlanned(const leave::Entry& e);
    bool checkHolder();
    // Leave: the balance line of the entry as typed (all its days), kept for the save.
    void showBalance();
    // Whether a leave past its balance may be saved: refused, or the user is asked.
    bool balanceAllows();
    leave::EntryBalance balance_;
    void onEnter(QWidget* w, std::function<void()> next);
    bool eventFilter(QObject* o, QEvent* e) override;

    ui::WindowContext& ctx_;
    leave::Kind kind_;
    QHash<QObject*, std::function<void()>> enter_;
};

} // namespace gravo
