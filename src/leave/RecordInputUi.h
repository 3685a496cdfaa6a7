#pragma once
#include "leave/LeaveRules.h"
#include "ui/GravoDialog.h"
#include "ui/MasterPageUi.h"

#include <QHash>
#include <functional>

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
class RecordInput : public ui::GravoDialog {
    Q_OBJECT
public:
    RecordInput(ui::WindowContext& ctx, leave::Kind kind, QWidget* parent);

    QDateEdit* picSearchDate;
    QComboBox* cmbHolderNo;
    QLineEdit* edtReason;
    QComboBox* cmbAttendNo; // cmbType for overtime
    QDateEdit* picDate;
    QLineEdit* edtFromTime;
    QLineEdit* edtToTime;
    QComboBox* cmbUnit;
    QLabel* pnlTotalTime;      // leave: shown only
    QLineEdit* edtTotalTime;   // overtime: typed, but always worked out again
    QComboBox* cmbDays;        // leave: consecutive days of a new leave
    QLabel* labDays;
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
    QDate workDate() const;
    QString describeRecord(const masterdata::Record& r) const;
    void showRecord(const masterdata::Record& r);
    bool validateEntry();
    void saveEntry(bool isNew, const QString& originalKey);
    void startAppend();
    void startEdit();
    void modeChanged(bool editing);
    bool isLeave() const;
    leave::Entry entry() const;
    void setTotal(double total);
    bool refuse(const leave::Refusal& r);
    bool checkHolder();
    void onEnter(QWidget* w, std::function<void()> next);
    bool eventFilter(QObject* o, QEvent* e) override;

    ui::WindowContext& ctx_;
    leave::Kind kind_;
    QHash<QObject*, std::function<void()>> enter_;
};

} // namespace gravo
