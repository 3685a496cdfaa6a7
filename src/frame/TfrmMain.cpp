/*
 * Builds the main window: a menu bar and tool bar whose entries are looked up by name, two month
 * grids (attendance and roster) on tabs, and a filter panel below them. Menu items and tool
 * buttons open nothing themselves. They pass a name to openItem, which runs the function given to
 * registerWindow or else says the item is not available. The filter boxes and search text feed
 * applyFilters, which reruns both grid queries and puts the cursor on the working day. The
 * fillingFilters_ flag keeps the boxes' change signals from requerying while they are refilled,
 * and follow moves one grid's cursor to match the other.
 */
#include "frame/TfrmMain.h"

#include "syslib/TextRoutines.h"

#include "db/Connection.h"
#include "db/ConnectionString.h"
#include "db/Statements.h"
#include "masterdata/Lookups.h"
#include "syslib/Session.h"
#include "ui/ApplyLanguage.h"
#include "ui/Messages.h"
#include "ui/MonthGridUi.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QStatusBar>
#include <QTableView>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <vector>

namespace gravo {

// The build calls must come before the settings loop and the hint, since buildPages creates
// dgdAttend, dgdArrange and attendModel. buildStatusBar already calls showStatus, so the session
// must be usable here.
TfrmMain::TfrmMain(Session& session, db::Connection& db, QWidget* parent)
    : QMainWindow(parent), s_(session), c_(db), ctx_(session, db, this) {
    setObjectName(QStringLiteral("frmMain"));
    setProperty("tag", 1);
    setWindowTitle(QStringLiteral("Attendance Management System"));
    resize(1000, 640);
    buildMenu();
    buildToolBar();
    buildGrids();
    buildStatusBar();
    // The window comes back where and as large as it was left.
    const QByteArray geometry = QByteArray::fromBase64(
        s_.ReadSetting(QStringLiteral("Main"), QStringLiteral("Geometry"), QString()).toLatin1());
    // A missing setting reads as an empty string and decodes to an empty array, which leaves the
    // 1000×640 default size in place.
    if (!geometry.isEmpty()) restoreGeometry(geometry);
    for (QTableView* grid : {dgdAttend, dgdArrange})
        ui::setNameColumnWidths(
            grid, s_.ReadSetting(QStringLiteral("Main"), grid->objectName(), QString()));
    // The code is lower-cased before the lookup, so only keys stored in lower case match. An
    // unknown code gives an empty string.
    attendModel->hint = [this](const QString& code) { return attendNames_.value(code.toLower()); };
    connect(&ctx_, &ui::WindowContext::dataChanged, this, &TfrmMain::showChange);
}

// A Lists change only refills the filter boxes. Any other change reruns the grid queries. Errors
// are shown here instead of leaving the signal handler.
void TfrmMain::showChange(ui::WindowContext::Change what) {
    try {
        if (what == ui::WindowContext::Change::Lists)
            fillFilters();
        else
            actRefresh();
    } catch (const Error& e) {
        ui::showError(e, this);
    }
}

void TfrmMain::buildStatusBar() {
    // Each label is a permanent widget, so temporary status messages never cover it.
    auto label = [this](const char* name) {
        auto* l = new QLabel(statusBar());
        l->setObjectName(QString::fromLatin1(name));
        statusBar()->addPermanentWidget(l);
        return l;
    };
    stsDatabase_ = label("stsDatabase");
    stsMonth_ = label("stsMonth");
    stsHolder_ = label("stsHolder");
    showStatus();
}

// With no stored string, the default string is parsed instead. The provider always leads the text,
// even when empty. The host and database parts are added only when they are non-empty, and the
// parts are joined with " · ".
void TfrmMain::showStatus() {
    // Where the data lives, never the password of the string.
    const db::ConnectionString cs(s_.sys.DBString.isEmpty() ? QString::fromLatin1(DefaultDBString)
                                                            : s_.sys.DBString);
    QStringList where{cs.value({"Provider"})};
    for (const QString& part :
         {cs.value({"Data Source", "Host"}), cs.value({"Database", "Initial Catalog"})})
        if (!part.isEmpty()) where << part;
    stsDatabase_->setText(where.join(QStringLiteral(" · ")));
    stsMonth_->setText(s_.sys.WorkDate.isValid()
                           ? s_.sys.WorkDate.toString(QStringLiteral("yyyy-MM"))
                           : QString());
    // The holder shows only after a successful login. Otherwise the label is blank.
    stsHolder_->setText(s_.sys.LoginOK ? s_.sys.LoginName : QString());
}

// Geometry is stored as Base64 so it fits a text setting. Widths are written only when non-empty,
// so a grid without name columns does not wipe the stored widths.
void TfrmMain::closeEvent(QCloseEvent* e) {
    s_.WriteSetting(QStringLiteral("Main"), QStringLiteral("Geometry"),
                    QString::fromLatin1(saveGeometry().toBase64()));
    for (QTableView* grid : {dgdAttend, dgdArrange})
        if (const QString widths = ui::nameColumnWidths(grid); !widths.isEmpty())
            s_.WriteSetting(QStringLiteral("Main"), grid->objectName(), widths);
    QMainWindow::closeEvent(e);
}

namespace {

// A menu of the menu bar, or (without items) an item of the bar itself.
struct MenuItem {
    const char* name;
    const char* caption;
};
// A Menu with an empty item list becomes a plain action on the bar rather than a drop-down.
struct Menu {
    const char* name;
    const char* caption;
    std::vector<MenuItem> items; // {nullptr, nullptr}: a separator
};

} // namespace

// The lambda captures the name, not an opener, so the opener is looked up when the action fires.
// registerWindow can therefore be called after buildMenu. A second action with the same name
// replaces the map entry, but both stay connected.
QAction* TfrmMain::addItem(QAction* a, const char* name) {
    a->setObjectName(QString::fromLatin1(name));
    a->setProperty("tag", 1);
    a->setParent(this);
    items_[a->objectName()] = a;
    const QString n = a->objectName();
    connect(a, &QAction::triggered, this, [this, n] { openItem(n); });
    return a;
}

// Only mnuLogout and mnuExit get openers here. Every other item reports "not available" until
// registerWindow is called for its name.
void TfrmMain::buildMenu() {
    const MenuItem sep{nullptr, nullptr};
    const Menu menus[] = {
        {"mnuFile",
         "&File",
         {{"mnuLogout", "&Logout..."},
          sep,
          {"mnuDatabaseSetup", "Database Setup"},
          sep,
          {"mnuInOutRead", "In/Out Data Read"},
          {"mnuInOutView", "In/Out Data View"},
          {"mnuInOutSetup", "In/Out Database Setup"},
          {"mnuController", "Controller ID Setup"},
          sep,
          {"mnuReportDesign", "Report Design"},
          sep,
          {"mnuExit", "&Exit..."}}},
        {"mnuShiftType",
         "Shif&t Type",
         {{"mnuShiftSetup", "&Shift Setup"}, {"mnuShiftArrange", "Shift Arrange"}}},
        {"mnuRules", "&Rules", {}},
        {"mnuOverTime",
         "&Over Time",
         {{"mnuOverTimeInput", "Input"},
          {"mnuOverTimeView", "View"},
          {"mnuOverTimeStatistical", "Statistical"},
          {"mnuPatchDays", "Patch Days"}}},
        {"mnuLeave",
         "&Leave",
         {{"mnuLeaveInput", "Input"},
          {"mnuLeaveView", "View"},
          {"mnuLeaveStatistical", "Statistical"},
          {"mnuLeaveBalance", "Balances"},
          {"mnuAttendType", "Attend Type"}}},
        {"mnuHoliday", "&Holiday", {}},
        {"mnuAbsent", "&Absent", {{"mnuAbsentView", "View"}, {"mnuWorkingTime", "Working Time"}}},
        {"mnuAttendance",
         "Atte&ndance",
         {{"mnuAttendToday", "Today"},
          {"mnuAttendMonth", "Month"},
          {"mnuAttendSta", "Statistical"},
          {"mnuAttendAnalyze", "Analyze"},
          {"mnuPayrollExport", "Payroll Export"},
          {"mnuCloseMonth", "Close Month..."}}},
        {"mnuEmployee", "&Employee", {{"mnuOccupation", "Occupation"}, {"mnuHolder", "Holder"}}},
        {"mnuSystem",
         "&System",
         {{"mnuLanguageSelect", "Language Select"},
          {"mnuGroupLevel", "Group Level"},
          {"mnuAbout", "About"},
          sep}},
    };
    for (const Menu& menu : menus) {
        // Menus without items, such as mnuRules and mnuHoliday, end up as actions directly on the
        // menu bar.
        if (menu.items.empty()) {
            addItem(menuBar()->addAction(QString::fromUtf8(menu.caption)), menu.name);
            continue;
        }
        QMenu* m = menuBar()->addMenu(QString::fromUtf8(menu.caption));
        m->setObjectName(QString::fromLatin1(menu.name));
        m->setProperty("tag", 1);
        for (const MenuItem& i : menu.items) {
            if (i.name)
                addItem(m->addAction(QString::fromUtf8(i.caption)), i.name);
            else
                m->addSeparator();
        }
    }
    registerWindow(QStringLiteral("mnuLogout"), [this] { actLogoutExecute(); });
    registerWindow(QStringLiteral("mnuExit"), [this] { close(); });
}

// Buttons that name a menu item go through openItem with that item's name, so they share its
// opener and its not-available message. btnExit has no item and closes the window directly.
void TfrmMain::buildToolBar() {
    auto* bar = addToolBar(QStringLiteral("ToolBar1"));
    bar->setObjectName(QStringLiteral("ToolBar1"));
    bar->setMovable(false);
    bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    struct Btn {
        const char* name;
        const char* caption;
        const char* item;
        QStyle::StandardPixmap icon;
    };
    const Btn btns[] = {
        {"btnLogout", "Logout", "mnuLogout", QStyle::SP_DialogResetButton},
        {"btnAnalyze", "Analyze", "mnuAttendAnalyze", QStyle::SP_BrowserReload},
        {"btnDayReport", "Day Report", "mnuAttendToday", QStyle::SP_FileDialogDetailedView},
        {"btnMonthReport", "Month Report", "mnuAttendMonth", QStyle::SP_FileDialogListView},
        {"btnExit", "Exit", nullptr, QStyle::SP_DialogCloseButton}};
    for (const Btn& b : btns) {
        auto* t = new QToolButton(bar);
        t->setObjectName(QString::fromLatin1(b.name));
        t->setProperty("tag", 1);
        t->setText(QString::fromLatin1(b.caption));
        t->setIcon(style()->standardIcon(b.icon));
        t->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        bar->addWidget(t);
        // Buttons are stored under their own names, so applyPermissions can enable or disable them
        // with the same keys it uses for menu items.
        buttons_[t->objectName()] = t;
        if (b.item) {
            const QString item = QString::fromLatin1(b.item);
            connect(t, &QToolButton::clicked, this, [this, item] { openItem(item); });
        } else {
            connect(t, &QToolButton::clicked, this, &QWidget::close);
        }
    }
}

void TfrmMain::buildGrids() {
    auto* central = new QWidget(this);
    auto* lay = new QVBoxLayout(central);
    lay->setContentsMargins(2, 2, 2, 2);
    auto* prbMain = new QProgressBar(central);
    prbMain->setObjectName(QStringLiteral("prbMain"));
    prbMain->setMaximumHeight(6);
    prbMain->setTextVisible(false);
    lay->addWidget(prbMain);
    // The stretch factor 1 gives all spare height to the tab pages. The progress bar and filter
    // panel keep their natural heights.
    lay->addWidget(buildPages(central), 1);
    lay->addWidget(buildFilterPanel(central));
    setCentralWidget(central);
    // This runs last because it connects the grids and boxes that the two calls above create.
    connectGrids();
}

QTabWidget* TfrmMain::buildPages(QWidget* parent) {
    PageControl1 = new QTabWidget(parent);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // The models are parented to the window, not to the grids, so they live as long as the window.
    attendModel = new ui::MonthGridModel(this);
    arrangeModel = new ui::MonthGridModel(this);
    dgdAttend = ui::makeMonthGrid(PageControl1, QStringLiteral("dgdAttend"), attendModel);
    dgdArrange = ui::makeMonthGrid(PageControl1, QStringLiteral("dgdArrange"), arrangeModel);
    auto page = [this](QTableView* grid, const char* name, const char* caption) {
        auto* w = new QWidget(PageControl1);
        w->setObjectName(QString::fromLatin1(name));
        w->setProperty("tag", 1);
        w->setProperty("isPage", true);
        auto* l = new QVBoxLayout(w);
        l->setContentsMargins(0, 0, 0, 0);
        // makeMonthGrid parents the grid to PageControl1. It is reparented here into its page,
        // whose layout then sizes it.
        grid->setParent(w);
        l->addWidget(grid);
        PageControl1->addTab(w, QString::fromLatin1(caption));
    };
    page(dgdAttend, "tbsAttend", "Attend");
    page(dgdArrange, "tbsArrange", "Arrange");
    // Tab 0 is Attend and tab 1 is Arrange. currentChanged is not connected yet, so this switch
    // does not call follow.
    PageControl1->setCurrentIndex(1); // opens on the roster
    return PageControl1;
}

QWidget* TfrmMain::buildFilterPanel(QWidget* parent) {
    auto* pnl = new QWidget(parent);
    pnl->setObjectName(QStringLiteral("pnlButtom"));
    auto* g = new QHBoxLayout(pnl);
    auto label = [pnl](const char* name, const char* text) {
        auto* l = new QLabel(QString::fromLatin1(text), pnl);
        l->setObjectName(QString::fromLatin1(name));
        l->setProperty("tag", 1);
        return l;
    };
    auto combo = [pnl](const char* name) {
        auto* c = new QComboBox(pnl);
        c->setObjectName(QString::fromLatin1(name));
        // The boxes are editable with NoInsert, so typed text acts as a filter without being added
        // to the list.
        c->setEditable(true);
        c->setInsertPolicy(QComboBox::NoInsert);
        c->setMinimumWidth(130);
        return c;
    };
    auto panel = [pnl](const char* name) {
        auto* p = new QLabel(pnl);
        p->setObjectName(QString::fromLatin1(name));
        p->setAlignment(Qt::AlignCenter);
        p->setMinimumWidth(50);
        p->setStyleSheet(QStringLiteral("background: #800080; color: white; font-weight: bold;"));
        return p;
    };
    cmbDepartmentName = combo("cmbDepartmentName");
    cmbOccuType = combo("cmbOccuType");
    cmbOccuTitle = combo("cmbOccuTitle");
    edtSearch = new QLineEdit(pnl);
    edtSearch->setObjectName(QStringLiteral("edtSearch"));
    edtSearch->setClearButtonEnabled(true);
    edtSearch->setMinimumWidth(120);
    pnlYear = panel("pnlYear");
    pnlMonth = panel("pnlMonth");
    g->addWidget(label("labDepartment", "Department"));
    g->addWidget(cmbDepartmentName);
    g->addWidget(label("labOccuType", "Occu. Type"));
    g->addWidget(cmbOccuType);
    g->addWidget(label("labOccuTitle", "Occu. Title"));
    g->addWidget(cmbOccuTitle);
    g->addWidget(label("labSearch", "Find"));
    g->addWidget(edtSearch);
    g->addStretch();
    g->addWidget(label("labYear", "Year"));
    g->addWidget(pnlYear);
    g->addWidget(label("labMonth", "Month"));
    g->addWidget(pnlMonth);
    return pnl;
}

// A roster click sets CurHolderNo from column 0 and moves the attendance cursor to the same cell.
// A tab change copies the cursor of the grid being left onto the one shown: tab 0 copies from the
// roster. The search box has no fillingFilters_ guard.
void TfrmMain::connectGrids() {
    // The filters combine: each box narrows what the others left.
    for (QComboBox* box : {cmbDepartmentName, cmbOccuType, cmbOccuTitle})
        connect(box, &QComboBox::currentTextChanged, this, [this] {
            if (!fillingFilters_) applyFilters();
        });
    connect(edtSearch, &QLineEdit::textChanged, this, [this] { applyFilters(); });
    connect(dgdAttend, &QTableView::clicked, this, &TfrmMain::attendCellClicked);
    connect(dgdArrange, &QTableView::clicked, this, [this](const QModelIndex& i) {
        s_.sys.CurHolderNo = arrangeModel->text(i.row(), 0);
        follow(dgdArrange, dgdAttend);
    });
    connect(dgdAttend, &QTableView::doubleClicked, this, &TfrmMain::actAnalyzeShow);
    connect(dgdArrange, &QTableView::doubleClicked, this, &TfrmMain::actAnalyzeShow);
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int page) {
        if (page == 0)
            follow(dgdArrange, dgdAttend);
        else
            follow(dgdAttend, dgdArrange);
    });
}

// Returns null for a name that is not in the map.
QAction* TfrmMain::item(const QString& name) const {
    return items_.value(name);
}
QToolButton* TfrmMain::toolButton(const QString& name) const {
    return buttons_.value(name);
}

// A second registration under the same name replaces the first.
void TfrmMain::registerWindow(const QString& item, std::function<void()> open) {
    openers_[item] = std::move(open);
}

// For an unregistered name the message shows the action's caption without its & marks, so
// "&Logout..." becomes "Logout...". If no action has that name, as with "actAnalyzeShow", the name
// itself is shown. Only Error is caught; other exceptions propagate.
void TfrmMain::openItem(const QString& name) {
    auto it = openers_.find(name);
    if (it == openers_.end()) {
        const QAction* a = items_.value(name);
        QString caption = a ? a->text() : name;
        caption.remove(QLatin1Char('&'));
        ui::ShowInfo(ui::messageText(QStringLiteral("NotAvailable"),
                                     QStringLiteral("\"%1\" is not available yet."))
                         .arg(caption),
                     this);
        return;
    }
    try {
        it.value()();
    } catch (const Error& e) {
        ui::showError(e, this);
    }
}

// Keys that match neither an action nor a button are ignored, and entries missing from the map
// keep their current state.
void TfrmMain::applyPermissions(const QMap<QString, bool>& enabled) {
    for (auto it = enabled.cbegin(); it != enabled.cend(); ++it) {
        if (QAction* a = items_.value(it.key())) a->setEnabled(it.value());
        if (QToolButton* b = buttons_.value(it.key())) b->setEnabled(it.value());
    }
}

void TfrmMain::actRefresh() {
    applyFilters();
}

// The guard silences the box's change signal, so the grids are queried once by the explicit call
// instead of twice.
void TfrmMain::showDepartment(const QString& name) {
    fillingFilters_ = true;
    cmbDepartmentName->setCurrentText(name);
    fillingFilters_ = false;
    applyFilters();
}

// The department filter is left out only when index 0 is selected and its text is unchanged. For
// example, index 0 with typed text filters by that text. Both statements run before either model
// loads, so if the second query fails, both grids stay as they were.
void TfrmMain::applyFilters() {
    frame::GridFilters f;
    // The department box's first entry stands for every department.
    if (cmbDepartmentName->currentIndex() != 0 ||
        cmbDepartmentName->currentText() != cmbDepartmentName->itemText(0))
        f.departmentName = cmbDepartmentName->currentText();
    f.typeName = cmbOccuType->currentText();
    f.titleName = cmbOccuTitle->currentText();
    try {
        const auto arrange =
            frame::gridStatement(frame::GridTable::Arrange, f, s_.sys.YearStr, s_.sys.MonthStr);
        const auto attend =
            frame::gridStatement(frame::GridTable::Attend, f, s_.sys.YearStr, s_.sys.MonthStr);
        QSqlQuery qa = c_.run(arrange.sql, arrange.values);
        QSqlQuery qr = c_.run(attend.sql, attend.values);
        arrangeModel->load(qa);
        attendModel->load(qr);
    } catch (const Error& e) {
        ui::showError(e, this); // the grids keep what they showed
        return;
    }
    // The search text narrows the loaded rows in the models, not in SQL, so it needs no requery.
    arrangeModel->keepMatching(edtSearch->text());
    attendModel->keepMatching(edtSearch->text());
    ui::fitNameColumns(dgdArrange);
    ui::fitNameColumns(dgdAttend);
    setCurHolder();
}

void TfrmMain::setCurHolder() {
    s_.sys.CurHolderNo = attendModel->text(0, 0);
    // The cursor starts on the working day, which the day report then prints.
    const int column = s_.sys.WorkDay >= 1 && s_.sys.WorkDay <= 31 ? s_.sys.WorkDay + 1 : 0;
    if (attendModel->rowCount() > 0) dgdAttend->setCurrentIndex(attendModel->index(0, column));
    if (arrangeModel->rowCount() > 0) dgdArrange->setCurrentIndex(arrangeModel->index(0, column));
}

// The row is clamped to the target's last row, so row 12 copied to an 8-row grid lands on row 7.
// The column is kept. Nothing happens without a current cell or with an empty target.
void TfrmMain::follow(QTableView* from, QTableView* to) {
    const QModelIndex i = from->currentIndex();
    if (!i.isValid() || to->model()->rowCount() == 0) return;
    const int row = std::min(i.row(), to->model()->rowCount() - 1);
    to->setCurrentIndex(to->model()->index(row, i.column()));
}

// Always reads the roster grid, whichever tab is shown. It returns -1 when there is no current
// cell.
int TfrmMain::selectedColumn() const {
    return dgdArrange->currentIndex().column();
}

int TfrmMain::selectedDay() const {
    return TextToInt(arrangeModel->titleText(selectedColumn()));
}

TfrmMain::RosterCell TfrmMain::selectedRosterCell() const {
    RosterCell cell;
    const QModelIndex i = dgdArrange->currentIndex();
    // With no selection, the defaults come back: column -1, empty strings and day 0.
    if (!i.isValid()) return cell;
    cell.column = i.column();
    cell.holderNo = arrangeModel->text(i.row(), 0);
    cell.shiftNo = arrangeModel->text(i.row(), i.column()).trimmed();
    cell.day = selectedDay();
    return cell;
}

// The first entry is the all-departments entry that fillFilters inserts.
QStringList TfrmMain::departmentNames() const {
    QStringList names;
    for (int i = 0; i < cmbDepartmentName->count(); ++i)
        names << cmbDepartmentName->itemText(i);
    return names;
}

void TfrmMain::attendCellClicked(const QModelIndex& index) {
    s_.sys.CurHolderNo = attendModel->text(index.row(), 0);
    follow(dgdAttend, dgdArrange);
}

// Replaces the lookup that attendModel->hint reads. It is called after each login.
void TfrmMain::reopenAttendTypes() {
    attendNames_.clear();
    attendNames_ = masterdata::attendTypeNames(c_);
}

void TfrmMain::formatDayColumns() {
    const QStringList holidays = db::holidayDaysOfMonth(c_, s_.sys.WorkMonth);
    const DayColumnsFormat f =
        FormatDayColumns(s_.sys.WorkYear, s_.sys.WorkMonth, s_.sys.WorkDay, holidays);
    // Both models get the format before any error is thrown, so the grids are formatted even when
    // an error is reported.
    attendModel->setDayFormat(f);
    arrangeModel->setDayFormat(f);
    if (!f.error.isEmpty()) throw Error(f.error);
}

// The guard keeps each clear and insert from requerying. The catch resets it before rethrowing, so
// a failed fill does not silence the boxes for good. The grids are not requeried here.
void TfrmMain::fillFilters() {
    fillingFilters_ = true;
    auto fill = [this](QComboBox* box, masterdata::CodeList list) {
        box->clear();
        box->addItems(masterdata::namesOf(c_, list));
        box->setCurrentIndex(-1);
    };
    try {
        fill(cmbDepartmentName, masterdata::CodeList::Departments);
        fill(cmbOccuType, masterdata::CodeList::OccupationTypes);
        fill(cmbOccuTitle, masterdata::CodeList::OccupationTitles);
        // The type and title boxes start on an inserted empty entry. The department box instead
        // gets a translated all-departments entry at index 0.
        for (QComboBox* box : {cmbOccuType, cmbOccuTitle}) {
            box->insertItem(0, QString()); // the empty entry: no filter
            box->setCurrentIndex(0);
        }
        cmbDepartmentName->insertItem(0, s_.common(QStringLiteral("Field"),
                                                   QStringLiteral("AllDepartment"),
                                                   QStringLiteral("ALL Department")));
        cmbDepartmentName->setCurrentIndex(0);
    } catch (...) {
        fillingFilters_ = false;
        throw;
    }
    fillingFilters_ = false;
}

void TfrmMain::actShowLan() {
    language::ApplyLanguage(this, s_);
    const QString no =
        s_.common(QStringLiteral("Field"), QStringLiteral("HolderNo"), QStringLiteral("No"));
    const QString name =
        s_.common(QStringLiteral("Field"), QStringLiteral("HolderName"), QStringLiteral("Name"));
    // Grid titles are plain model data, so the translation pass above does not reach them and they
    // are set here.
    attendModel->setNameTitles(no, name);
    arrangeModel->setNameTitles(no, name);
}

// Errors from translating or from reloading attend types are shown but do not stop the login. Only
// a failed login closes the window.
void TfrmMain::actLogoutExecute() {
    // Behind the login the main window already speaks the language in force.
    try {
        actShowLan();
    } catch (const Error& e) {
        ui::showError(e, this);
    }
    {
        // The block destroys the login window before LoginOK is read and the window is updated.
        TfrmLogin login(s_, c_, this, this);
        login.exec();
    }
    if (!s_.sys.LoginOK) {
        close();
        return;
    }
    try {
        reopenAttendTypes();
    } catch (const Error& e) {
        ui::showError(e, this);
    }
    pnlYear->setText(s_.sys.YearStr);
    pnlMonth->setText(s_.sys.MonthStr);
    s_.rememberWorkDate();
    showStatus();
}

// The name is not a menu item, so without an opener the not-available message shows
// "actAnalyzeShow" itself.
void TfrmMain::actAnalyzeShow() {
    openItem(QStringLiteral("actAnalyzeShow"));
}

// firstShow_ limits this to the first show. The zero-delay timer runs the login once the window is
// visible and the event loop is running. FirstActivation is read when the timer fires, and when it
// is false nothing happens.
void TfrmMain::showEvent(QShowEvent* e) {
    QMainWindow::showEvent(e);
    if (!firstShow_) return;
    firstShow_ = false;
    // The first activation opens the login, or ends the program without a database.
    QTimer::singleShot(0, this, [this] {
        if (!s_.sys.FirstActivation) return;
        s_.sys.FirstActivation = false;
        if (s_.sys.DBConnected)
            actLogoutExecute();
        else
            close();
    });
}

} // namespace gravo
