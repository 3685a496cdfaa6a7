#pragma once
#include "masterdata/RecordStore.h"
#include "ui/DepartmentTree.h"
#include "ui/GravoDialog.h"

class QComboBox;
class QHBoxLayout;
class QLabel;
class QStandardItemModel;
class QTableView;

namespace gravo {
namespace ui {
class WindowContext;
}

// Arrange Rules: the monthly roster. A shift goes into a day cell by double
// click, Space clears it, a click on Lock toggles it, Copy/Paste move a row's days.
class TfrmArrange : public ui::GravoDialog {
    Q_OBJECT
public:
    TfrmArrange(ui::WindowContext& ctx, QWidget* parent = nullptr);

    // Loads the month in the boxes (creating it when it has no row); an incomplete
    // or invalid year or month loads nothing.
    void cmbYearChange();
    void chooseDepartment(const QString& name); // empty: all departments
    void putShift();                            // double click in either grid
    void clearCell();                           // Space in the roster
    void dgdArrangeCellClick(const QModelIndex& index);
    void btnCopyClick();
    void btnPasteClick();
    int shownYear() const { return year_; }
    int shownMonth() const { return month_; }

protected:
    void showEvent(QShowEvent* e) override;
    void done(int r) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QHBoxLayout* buildShiftArea();
    QHBoxLayout* buildMonthBar();
    QTableView* buildRoster();
    void wire();
    void printRoster();
    ui::DepartmentTree* trvDepartment;
    QTableView* dbgDepartShift;
    QComboBox* cmbYear;
    QComboBox* cmbMonth;
    QLabel* pnlHolderNo;
    QLabel* pnlHolderName;
    QPushButton* btnCopy;
    QPushButton* btnPaste;
    QTableView* dgdArrange;

    void showRows(const QString& department);
    void showHolder();
    masterdata::Record currentRow() const;
    ui::WindowContext& ctx_;
    QStandardItemModel* roster_;
    QStandardItemModel* shiftModel_;
    QList<masterdata::Record> rows_;
    QString department_;
    QStringList buffer_;
    int year_ = 0, month_ = 0;
};

} // namespace gravo
