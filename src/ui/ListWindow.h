#pragma once
#include "ui/DepartmentTree.h"
#include "ui/FrozenTableView.h"
#include "ui/GravoDialog.h"

#include <functional>
#include <QDate>
#include <QSqlQuery>
#include <QSqlRecord>

namespace gravo::db {
struct CrossTable;
}

namespace gravo::leave {
enum class Confirmable;
}

class QComboBox;
class QSplitter;
class QDateEdit;
class QGridLayout;
class QHBoxLayout;
class QPushButton;
class QStandardItemModel;
class QTableView;
class QTreeWidgetItem;

namespace gravo::ui {

class WindowContext;

// The list and statistics windows' shared shape: the department tree on the left
// ("ALL Department", one node per department, and "(no department)" when a holder
// has none; it never collapses), the window's
// own period controls above the grid, Print and Close below it.
class ListWindow : public GravoDialog {
    Q_OBJECT
public:
    ListWindow(WindowContext& ctx, const char* name, const QString& caption, const char* gridName,
               QWidget* parent);

    // How a grid column shows a field of the rows.
    struct Column {
        QString field;
        QString title;
        enum class Show { Text, Number, Hours, Day, DayTime, DaySeconds, Check } show = Show::Text;
        bool stretch = false; // takes the width the others leave (else the last column does)
    };

    QStandardItemModel* model;

    // The rows the grid shows, as the query gave them.
    const QList<QSqlRecord>& rows() const { return rows_; }
    // Shows a cell's value again after the row's field changed.
    void setField(int row, const QString& field, const QVariant& value);
    // Turns the Confirm of the row's record (key DataNo) over, audit-logged as the
    // logged-in holder. False when nothing was written because another desktop changed
    // or deleted it meanwhile, or it failed (the user is told): list again then.
    bool toggleConfirm(int row, leave::Confirmable t);

protected:
    DepartmentTree* tvwDepartment;
    // No and Name (and Confirm where the grid has it) stay at the left while the
    // other columns scroll sideways.
    FrozenTableView* grid;
    QPushButton* btnPrint;
    QPushButton* btnClose;

    // The window's controls above the grid.
    QHBoxLayout* controls() const { return controls_; }
    // Fills the grid from a query (none: the columns only); errors are shown and
    // leave it empty.
    void fill(const std::function<QSqlQuery()>& query, const QList<Column>& columns);
    // The same with rows the window made itself.
    void fillRecords(const QList<QSqlRecord>& rows, const QList<Column>& columns);
    // Fills the grid with a cross table: the holder's number and name, then one
    // column per code (titled by the code's name, `codeWidth` pixels wide when set).
    void fillCross(const db::CrossTable& t, const QStringList& codeTitles, int codeWidth = 0);
    // Year ("2002" to "2030") and month ("1" to "12") boxes that accept typing,
    // showing the working month, among the controls.
    void addMonthBoxes(QComboBox*& year, QComboBox*& month);
    // The month the boxes name; invalid when their text is not a month.
    static QDate boxMonth(const QComboBox* year, const QComboBox* month);
    // The from ~ to date pickers (picFromDate, picToDate) showing the working month.
    void addDateRange(QDateEdit*& from, QDateEdit*& to);
    // A widget beside the grid (a chart), in a splitter the user can drag to
    // resize it or hide it; where he left it is kept in GRAVO.ini ([window] Chart).
    void setBeside(QWidget* w);
    QSplitter* splitter() const { return splitter_; }
    // A tree node was chosen: an empty name for every department, db::noDepartment()
    // for the holders without one.
    virtual void departmentChosen(const QString& name) = 0;
    virtual void print() = 0;

    WindowContext& ctx_;

    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    QString cellText(const Column& c, const QVariant& v) const;
    void freezeColumns(const QList<int>& checks);
    QSplitter* splitter_ = nullptr;
    bool splitKept_ = false; // the user's divider from GRAVO.ini is in force
    QHBoxLayout* buttons_ = nullptr;
    QHBoxLayout* controls_;
    QGridLayout* layout_;
    QObject* delegate_ = nullptr;
    QList<Column> columns_;
    QList<QSqlRecord> rows_;
};

} // namespace gravo::ui
