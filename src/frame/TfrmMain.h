#pragma once
#include "frame/MainGrids.h"
#include "frame/TfrmLogin.h"
#include "ui/WindowContext.h"

#include <functional>
#include <QMainWindow>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QTabWidget;
class QTableView;
class QToolButton;

namespace gravo {
class Session;
namespace db {
class Connection;
}
namespace ui {
class MonthGridModel;
}

// The main window: menu, tool bar, the two month grids and their filters.
class TfrmMain : public QMainWindow, public LoginHost {
    Q_OBJECT
public:
    TfrmMain(Session& session, db::Connection& db, QWidget* parent = nullptr);

    Session& session() { return s_; }
    db::Connection& connection() { return c_; }
    // What the windows opened from here work with; the main window shows again what
    // they say they changed.
    ui::WindowContext& context() { return ctx_; }

    // A menu item or tool button by its name (mnuHolder, btnAnalyze …).
    QAction* item(const QString& name) const;
    QToolButton* toolButton(const QString& name) const;
    // What a menu item opens; items without a window say they are not available yet.
    void registerWindow(const QString& item, std::function<void()> open);
    // Opens what an item opens (whether or not the item is enabled).
    void openItem(const QString& name);

    // LoginHost
    void applyPermissions(const QMap<QString, bool>& enabled) override;
    void actRefresh() override;
    void formatDayColumns() override;
    void fillFilters() override;
    void actShowLan() override;

    // Logout/login: the login window; without a login the main window closes.
    void actLogoutExecute();
    // The detail window of the selected day.
    void actAnalyzeShow();
    // Both grids for one department of the department filter (its first entry:
    // every department).
    void showDepartment(const QString& name);

    ui::MonthGridModel* attendModel;
    ui::MonthGridModel* arrangeModel;

    // The selected column of a grid (the day of the day report is column - 1).
    int selectedColumn() const;
    // The number in the title of the roster grid's selected column: its day of the
    // month (0 when it is not a number).
    int selectedDay() const;
    // The roster grid's selected cell: its column (-1: none), the holder of its row,
    // the shift in it (trimmed) and its day of the month (as selectedDay()).
    struct RosterCell {
        int column = -1;
        QString holderNo;
        QString shiftNo;
        int day = 0;
    };
    RosterCell selectedRosterCell() const;
    // The entries of the department filter (the first: every department).
    QStringList departmentNames() const;

    // The status bar's texts: the database, the working month, the holder logged in.
    void showStatus();

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    QTabWidget* PageControl1;
    QTableView* dgdAttend;
    QTableView* dgdArrange;
    QComboBox* cmbDepartmentName;
    QComboBox* cmbOccuType;
    QComboBox* cmbOccuTitle;
    QLineEdit* edtSearch; // finds holders by number or name
    QLabel* pnlYear;
    QLabel* pnlMonth;

    void buildMenu();
    // Names a menu item, marks it for translation and makes it open what it opens.
    QAction* addItem(QAction* a, const char* name);
    void buildToolBar();
    // The grid pages, the filter panel below them, and their wiring.
    void buildGrids();
    QTabWidget* buildPages(QWidget* parent);
    QWidget* buildFilterPanel(QWidget* parent);
    void connectGrids();
    // The grids under every filter the boxes show, and the search text.
    void applyFilters();
    void buildStatusBar();
    void setCurHolder();
    void follow(QTableView* from, QTableView* to);
    void attendCellClicked(const QModelIndex& index);
    void reopenAttendTypes();
    void showChange(ui::WindowContext::Change what);

    Session& s_;
    db::Connection& c_;
    ui::WindowContext ctx_;
    QMap<QString, QAction*> items_;
    QMap<QString, QToolButton*> buttons_;
    QMap<QString, std::function<void()>> openers_;
    QMap<QString, QString> attendNames_; // lower-cased AttendNo -> AttendName
    bool firstShow_ = true;
    bool fillingFilters_ = false;
    QLabel* stsDatabase_ = nullptr;
    QLabel* stsMonth_ = nullptr;
    QLabel* stsHolder_ = nullptr;
};

} // namespace gravo
