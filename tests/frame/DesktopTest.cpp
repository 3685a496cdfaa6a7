/*
 * Drives the desktop program end to end, in a temporary directory holding the shipped language
 * files. Each test builds a Session, a Connection and a TfrmMain, starts up to the login, and
 * answers the modal TfrmLogin through onModal. It then inspects menus, grids, filters, reports,
 * language switching, database setup, progress, the about window and the language files. Message
 * boxes never block: the fixture's handler records their text in boxes and answers 1. The order
 * matters. The message session and window registration come before runStartUp, and the admin PIN
 * is set and the login answer queued before the main window is shown.
 */
#include "analysis/TfrmAnalyze.h"
#include "analysis/TfrmAnalyzeRange.h"
#include "db/Connection.h"
#include "frame/Login.h"
#include "frame/StartUp.h"
#include "frame/TfrmAbout.h"
#include "frame/TfrmLogin.h"
#include "frame/TfrmMain.h"
#include "frame/TfrmNewPin.h"
#include "inout/TfrmInOutRead.h"
#include "inout/TfrmInOutSetup.h"
#include "inout/TfrmInOutView.h"
#include "language/TfrmLanguageSelect.h"
#include "masterdata/TfrmArrange.h"
#include "masterdata/TfrmAttendanceRule.h"
#include "masterdata/TfrmAttendType.h"
#include "masterdata/TfrmController.h"
#include "masterdata/TfrmHolder.h"
#include "masterdata/TfrmHoliday.h"
#include "masterdata/TfrmOccupation.h"
#include "masterdata/TfrmShift.h"
#include "masterdata/TfrmSystem.h"
#include "reports/TfrmReportList.h"
#include "schema/SchemaCheck.h"
#include "setup/TfrmDatabaseSetup.h"
#include "support/Gui.h"
#include "support/TestDb.h"
#include "syslib/Session.h"
#include "syslib/Version.h"
#include "ui/Messages.h"
#include "ui/MonthGridUi.h"
#include "ui/ReportPagesUi.h"
#include "ui/TfrmFastReportView.h"
#include "ui/TfrmProgress.h"

#include <QAction>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTableView>
#include <QTest>
#include <QToolButton>

using gravo::test::named;

using namespace gravo;
using namespace gravo::test;

namespace {

// A working directory with the shipped language files and a fresh SQLite database.
class Desktop : public ::testing::Test {
protected:
    void SetUp() override {
        // Copies the language files and other resources into the temporary directory. It also
        // routes every message box to the handler below, which records the text and returns 1 as
        // the answer.
        gravo::test::copyResources(dir.path());
        ui::setBoxHandler([this](ui::BoxKind, const QString&, const QString& text) {
            boxes << text;
            return 1;
        });
    }
    void TearDown() override {
        // Restores the default box handler and clears the message session. The next test then
        // starts with neither the handler nor a pointer to this test's Session, which has already
        // gone out of scope.
        ui::setBoxHandler({});
        ui::setMessageSession(nullptr);
    }
    // Starts the program up to its login.
    void start(Session& s, db::Connection& c, TfrmMain& main) {
        // The message session is set first, so messages raised during start-up can use it. The
        // windows are then registered with main before runStartUp.
        ui::setMessageSession(&s);
        registerWindows(main);
        runStartUp(s, c, main);
    }
    // Starts the program and logs in as the admin for the given date.
    void startAndLogin(Session& s, db::Connection& c, TfrmMain& main, const QDate& date) {
        start(s, c, main);
        ASSERT_TRUE(s.sys.DBConnected);
        loginAndShow(s, c, main, date);
    }
    // Logs the admin in for the given date and shows the main window.
    void loginAndShow(Session& s, db::Connection& c, TfrmMain& main, const QDate& date) {
        // The admin's PIN is set before the login is answered, so the typed PIN matches. The login
        // answer is queued before main is shown, and the test then waits until the session reports
        // LoginOK.
        frame::setHolderPin(c, frame::BuiltInAdmin, AdminPin);
        login(date);
        main.show();
        ASSERT_TRUE(waitFor([&] { return s.sys.LoginOK; }));
    }
    static constexpr const char* AdminPin = "2468";
    void login(const QDate& date, const QString& pin = AdminPin) {
        // Picks the date on the login calendar, types the PIN, and presses Return in the PIN field
        // to log in.
        onModal<TfrmLogin>([date, pin](TfrmLogin* w) {
            named<QCalendarWidget>(w, "mocLogin")->setSelectedDate(date);
            named<QLineEdit>(w, "edtPIN")->setText(pin);
            QTest::keyClick(named<QLineEdit>(w, "edtPIN"), Qt::Key_Return);
        });
    }
    QTemporaryDir dir;
    QStringList boxes;
};

} // namespace

// On a fresh directory, the first start creates GRAVO.db, and the login date sets the year and the
// month label. The admin is granted only some items: the listed menus and tool buttons must be
// disabled while the rest stay enabled. The department list starts with its "ALL Department"
// entry.
TEST_F(Desktop, FirstLoginCreatesTheDatabaseAndEnablesOnlyGrantedItems) {
    Session s(dir.path());
    db::Connection c;
    TfrmMain main(s, c);
    startAndLogin(s, c, main, QDate(2004, 2, 10));
    EXPECT_TRUE(QFile::exists(dir.filePath("GRAVO.db")));
    EXPECT_EQ(s.sys.YearStr, "2004");
    EXPECT_EQ(named<QLabel>(&main, "pnlMonth")->text(), "2");
    EXPECT_TRUE(main.item("mnuGroupLevel")->isEnabled());
    EXPECT_TRUE(main.item("mnuLanguageSelect")->isEnabled());
    for (const char* off : {"mnuHolder", "mnuDatabaseSetup", "mnuAttendAnalyze", "mnuRules"})
        EXPECT_FALSE(main.item(off)->isEnabled()) << off;
    EXPECT_FALSE(main.toolButton("btnAnalyze")->isEnabled());
    EXPECT_FALSE(main.toolButton("btnDayReport")->isEnabled());
    for (const char* on : {"mnuLogout", "mnuReportDesign", "mnuAbout"})
        EXPECT_TRUE(main.item(on)->isEnabled()) << on;
    EXPECT_TRUE(main.toolButton("btnLogout")->isEnabled());
    EXPECT_TRUE(main.toolButton("btnExit")->isEnabled());
    EXPECT_EQ(named<QComboBox>(&main, "cmbDepartmentName")->itemText(0), "ALL Department");

    // February 2004: 29 titled days, weekends fuchsia, the working day's cells sky blue.
    EXPECT_EQ(main.attendModel->titleText(2), "1");
    // Title column d+1 holds day d. February 2004 is a leap month, so column 30 is day 29 and
    // column 31 is empty.
    EXPECT_EQ(main.attendModel->titleText(30), "29");
    EXPECT_EQ(main.attendModel->titleText(31), "");
    // Column 2 is 1 February 2004, a Sunday, so it is a weekend; column 3 is Monday 2 February.
    EXPECT_EQ(main.arrangeModel->titleColor(2), ui::toColor(TitleColor::Weekend));
    EXPECT_EQ(main.arrangeModel->titleColor(3), ui::toColor(TitleColor::Workday));
    // Without any card holders, the grid has no rows, so a cell index is invalid.
    EXPECT_EQ(main.attendModel->index(0, 11).isValid(), false); // no card holders yet
    main.close();
}

TEST_F(Desktop, CardHoldersAppearInBothGridsAndCellClicksFollowAndHint) {
    Session s(dir.path());
    db::Connection c;
    TfrmMain main(s, c);
    start(s, c, main);
    // The holders are inserted after start-up but before the login, so the first load after
    // logging in shows them.
    c.run("Insert Into HolderData (HolderNo, HolderName, PunchCard, CardNo) Values ('1', 'Ann', 1, "
          "'C1')");
    c.run("Insert Into HolderData (HolderNo, HolderName, PunchCard, CardNo) Values ('2', 'Bob', 1, "
          "'C2')");
    c.run("Update AttendType Set AttendName = 'Worked' Where AttendNo = 'V'");
    frame::setHolderPin(c, frame::BuiltInAdmin, AdminPin);
    login(QDate(2004, 2, 10));
    main.show();
    ASSERT_TRUE(waitFor([&] { return s.sys.LoginOK; }));
    // AttendResult is changed after the login, so actRefresh is needed before the new value
    // appears in the grid.
    c.run("Update AttendResult Set Day3 = 'V ' Where HolderNo = '2'");
    main.actRefresh();
    ASSERT_EQ(main.attendModel->rowCount(), 2);
    ASSERT_EQ(main.arrangeModel->rowCount(), 2);
    EXPECT_EQ(s.sys.CurHolderNo, "1");
    // Cell (1, 4) is Bob's row, holder 2, on day 3. Clicking it makes him the current holder and
    // moves the arrange grid's cursor to the same row and column.
    const QModelIndex cell = main.attendModel->index(1, 4);
    named<QTabWidget>(&main, "PageControl1")->setCurrentIndex(0);
    named<QTableView>(&main, "dgdAttend")->setCurrentIndex(cell);
    Q_EMIT named<QTableView>(&main, "dgdAttend")->clicked(cell);
    EXPECT_EQ(s.sys.CurHolderNo, "2");
    EXPECT_EQ(named<QTableView>(&main, "dgdArrange")->currentIndex().row(), 1);
    EXPECT_EQ(named<QTableView>(&main, "dgdArrange")->currentIndex().column(), 4);
    // the hint is the cell's own (under the mouse), not the one first clicked
    EXPECT_EQ(main.attendModel->index(1, 4).data(Qt::ToolTipRole).toString(),
              "Worked"); // "V " trimmed finds V
    EXPECT_EQ(main.attendModel->index(0, 4).data(Qt::ToolTipRole).toString(), "");
    EXPECT_TRUE(named<QTableView>(&main, "dgdAttend")->toolTip().isEmpty());
    EXPECT_TRUE(named<QTableView>(&main, "dgdAttend")->hasMouseTracking());
    // A department that matches no one empties both the grid and the current holder. Going back to
    // index 0, all departments, brings both rows back.
    named<QComboBox>(&main, "cmbDepartmentName")->setCurrentText("Nowhere");
    EXPECT_EQ(main.attendModel->rowCount(), 0);
    EXPECT_EQ(s.sys.CurHolderNo, "");
    named<QComboBox>(&main, "cmbDepartmentName")->setCurrentIndex(0);
    EXPECT_EQ(main.attendModel->rowCount(), 2);
    main.close();
}

TEST_F(Desktop, WindowsSayWhatTheyChangedAndTheMainWindowShowsIt) {
    Session s(dir.path());
    db::Connection c;
    TfrmMain main(s, c);
    start(s, c, main);
    c.run("Insert Into HolderData (HolderNo, HolderName, PunchCard, CardNo) Values ('1', 'Ann', 1, "
          "'C1')");
    loginAndShow(s, c, main, QDate(2004, 2, 10));
    auto* grid = main.findChild<QTableView*>("dgdAttend");
    auto* departments = main.findChild<QComboBox*>("cmbDepartmentName");
    ui::WindowContext& ctx = main.context();

    c.run("Update AttendResult Set Day3 = 'SL' Where HolderNo = '1'");
    c.run("Insert Into DepartmentData (DepartmentNo, DepartmentName) Values ('D1', 'Sales')");
    // Change::Rows reloads the grid only, so the new department is not yet in the combo.
    // Change::Lists then adds it while the selection stays on index 0.
    ctx.changed(ui::WindowContext::Change::Rows);
    EXPECT_EQ(grid->model()->index(0, 4).data().toString(), "SL");
    EXPECT_EQ(departments->findText("Sales"), -1); // rows only: the lists stay
    ctx.changed(ui::WindowContext::Change::Lists);
    EXPECT_EQ(departments->findText("Sales"), 1);
    EXPECT_EQ(departments->currentIndex(), 0);

    // A list that cannot be read is shown as an error, not thrown into the window.
    c.run("Drop Table OccupationTitle");
    ctx.changed(ui::WindowContext::Change::Lists);
    EXPECT_EQ(boxes.size(), 1);
    main.close();
}

TEST_F(Desktop, FiltersCombineSearchFindsAndDayReportPrintsTheWorkingDay) {
    Session s(dir.path());
    db::Connection c;
    TfrmMain main(s, c);
    start(s, c, main);
    c.run("Insert Into DepartmentData (DepartmentNo, DepartmentName) Values ('D1', 'Assembly')");
    c.run("Insert Into DepartmentData (DepartmentNo, DepartmentName) Values ('D2', 'Office')");
    c.run("Insert Into OccupationType (TypeNo, TypeName) Values ('T1', 'Driver')");
    const char* holders[][4] = {{"H000001", "Ann Lee", "D1", "T1"},
                                {"H000002", "Bob Chan", "D1", ""},
                                {"H000003", "Cai Driver", "D2", "T1"}};
    // Each holder's CardNo equals their HolderNo. Ann and Cai are drivers, Ann and Bob are in
    // Assembly.
    for (auto& h : holders)
        c.run("Insert Into HolderData (HolderNo, HolderName, DepartmentNo, TypeNo, PunchCard, "
              "CardNo) "
              "Values (?, ?, ?, ?, 1, ?)",
              {h[0], h[1], h[2], h[3], h[0]});
    frame::setHolderPin(c, frame::BuiltInAdmin, AdminPin);
    login(QDate(2004, 2, 10));
    main.show();
    ASSERT_TRUE(waitFor([&] { return s.sys.LoginOK; }));
    auto rows = [&] {
        QStringList out;
        for (int r = 0; r < main.attendModel->rowCount(); ++r)
            out << main.attendModel->text(r, 0);
        return out;
    };
    EXPECT_EQ(rows().size(), 3);
    // The department and occupation filters apply together. The search box matches part of a name
    // without regard to case, as with "chan", or part of a number, as with "00003".
    named<QComboBox>(&main, "cmbDepartmentName")->setCurrentText("Assembly");
    EXPECT_EQ(rows(), (QStringList{"H000001", "H000002"}));
    named<QComboBox>(&main, "cmbOccuType")
        ->setCurrentText("Driver"); // narrows the department's rows
    EXPECT_EQ(rows(), (QStringList{"H000001"}));
    EXPECT_EQ(named<QComboBox>(&main, "cmbDepartmentName")->currentText(), "Assembly");
    named<QComboBox>(&main, "cmbDepartmentName")->setCurrentIndex(0);
    EXPECT_EQ(rows(), (QStringList{"H000001", "H000003"}));
    named<QComboBox>(&main, "cmbOccuType")->setCurrentIndex(0);
    named<QLineEdit>(&main, "edtSearch")->setText("chan");
    EXPECT_EQ(rows(), (QStringList{"H000002"}));
    named<QLineEdit>(&main, "edtSearch")->setText("00003");
    EXPECT_EQ(rows(), (QStringList{"H000003"}));
    named<QLineEdit>(&main, "edtSearch")->clear();
    EXPECT_EQ(rows().size(), 3);
    // the number column fits its numbers
    EXPECT_GE(named<QTableView>(&main, "dgdAttend")->columnWidth(0),
              static_cast<QAbstractItemView*>(named<QTableView>(&main, "dgdAttend"))
                  ->sizeHintForColumn(0));

    // right after login the cursor stands on the working day; the day report prints it,
    // and prints the working day too when the number column is selected
    EXPECT_EQ(main.selectedColumn(), 11);
    // After the login the cursor is on column 11, which is day 10. The day report must print
    // 2004-02-10 both from that cell and when the cursor is on the number column 0.
    for (int column : {11, 0}) {
        named<QTableView>(&main, "dgdArrange")
            ->setCurrentIndex(main.arrangeModel->index(0, column));
        main.openItem("mnuAttendToday");
        auto* view = main.findChild<TfrmFastReportView*>("frmFastReportView");
        ASSERT_TRUE(view) << column;
        EXPECT_TRUE(view->isVisible());
        EXPECT_TRUE(named<reports::ReportPages>(view, "frPreview1")
                        ->report()
                        .plainText()
                        .contains("2004-02-10"))
            << column;
        view->hide();
    }
    // No message box may have appeared during any of the steps above.
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('|').toStdString();
    main.close();
}

TEST_F(Desktop, ExitClosesAndTheNextLoginStartsAtTheLastWorkingMonth) {
    {
        // The first session logs in on 10 February 2004 and then closes the program through
        // mnuExit. The status bar shows the month, the holder and the database.
        Session s(dir.path());
        db::Connection c;
        TfrmMain main(s, c);
        startAndLogin(s, c, main, QDate(2004, 2, 10));
        EXPECT_EQ(main.statusBar()->findChild<QLabel*>("stsMonth")->text(), "2004-02");
        EXPECT_EQ(main.statusBar()->findChild<QLabel*>("stsHolder")->text(), "admin");
        EXPECT_TRUE(
            main.statusBar()->findChild<QLabel*>("stsDatabase")->text().contains("GRAVO.db"));
        main.item("mnuExit")->trigger();
        EXPECT_FALSE(main.isVisible());
    }
    Session s(dir.path());
    db::Connection c;
    // A new session on the same directory opens the default database. Its login calendar starts at
    // the last working date stored by the previous session.
    c.open(QString::fromLatin1(DefaultDBString), dir.path());
    TfrmLogin login(s, c, nullptr);
    EXPECT_EQ(named<QCalendarWidget>(&login, "mocLogin")->selectedDate(), QDate(2004, 2, 10));
}

TEST_F(Desktop, WrongPinEmptiesTheBoxAndExitEndsTheProgram) {
    Session s(dir.path());
    db::Connection c;
    TfrmMain main(s, c);
    ui::setMessageSession(&s);
    runStartUp(s, c, main);
    // Every holder gets the PIN 1234, so the typed 9999 is wrong. After the failed attempt the PIN
    // box must be empty while the dialog stays open, and Exit must then close the program without
    // a login.
    c.run("Update HolderData Set HolderPIN = '1234'");
    bool sawEmptied = false;
    onModal<TfrmLogin>([&](TfrmLogin* w) {
        named<QLineEdit>(w, "edtPIN")->setText("9999");
        named<QPushButton>(w, "btnLogin")->click();
        sawEmptied = named<QLineEdit>(w, "edtPIN")->text().isEmpty() && w->isVisible();
        named<QPushButton>(w, "btnExit")->click();
    });
    main.show();
    ASSERT_TRUE(waitFor([&] { return !main.isVisible(); }));
    EXPECT_TRUE(sawEmptied);
    EXPECT_FALSE(s.sys.LoginOK);
}

TEST_F(Desktop, SwitchingLanguageRetranslatesRenamesCodesAndAsksForLogin) {
    Session s(dir.path());
    db::Connection c;
    TfrmMain main(s, c);
    startAndLogin(s, c, main, QDate(2004, 3, 1));
    c.run("Update AttendType Set AttendName = 'Worked' Where AttendNo = 'V'");
    c.run("Insert Into AttendType (AttendNo, AttendName) Values ('ZZ', 'Own code')");
    EXPECT_EQ(main.windowTitle(), "Attendance Management System");

    bool relogin = false;
    // The inner login answer is queued before btnOkClick, because switching languages asks for a
    // new login. That login dialog must already show the CHT texts.
    onModal<TfrmLanguageSelect>([&](TfrmLanguageSelect* w) {
        ASSERT_EQ(named<QListWidget>(w, "lstLanguage")->count(), 2);
        EXPECT_EQ(named<QListWidget>(w, "lstLanguage")->currentItem()->text(), "English");
        EXPECT_EQ(named<QLabel>(w, "labCurrent")->text(), "English");
        named<QListWidget>(w, "lstLanguage")
            ->setCurrentItem(named<QListWidget>(w, "lstLanguage")
                                 ->findItems("繁體中文", Qt::MatchExactly)
                                 .first());
        onModal<TfrmLogin>([&](TfrmLogin* l) {
            relogin = true;
            EXPECT_EQ(l->windowTitle(), "登入");
            EXPECT_EQ(named<QPushButton>(l, "btnLogin")->text(), "登入");
            named<QLineEdit>(l, "edtPIN")->setText(AdminPin);
            named<QPushButton>(l, "btnLogin")->click();
        });
        w->btnOkClick();
    });
    main.item("mnuLanguageSelect")->trigger();
    EXPECT_TRUE(relogin);
    // The main window and its menus are retranslated, and a new Session reads CHT as the stored
    // language. The built-in code V gets the CHT name even though it had been renamed to 'Worked',
    // while the user's own code ZZ keeps its name.
    EXPECT_EQ(main.windowTitle(), "出勤管理系統");
    EXPECT_EQ(main.item("mnuHolder")->text(), "持卡人");
    EXPECT_EQ(main.attendModel->titleText(0), "編號");
    EXPECT_EQ(Session(dir.path()).languageCode(), "CHT");
    QSqlQuery q = c.run("Select AttendNo, AttendName From AttendType Where AttendNo In ('V', 'ZZ') "
                        "Order By AttendNo");
    QStringList names;
    while (q.next())
        names << q.value(1).toString();
    EXPECT_EQ(names, (QStringList{"正常", "Own code"}));
    main.close();
}

TEST_F(Desktop, DatabaseSetupStoresWhatItTestedAndNothingOnFailure) {
    Session s(dir.path());
    ui::setMessageSession(&s);
    // With a SQLite string, the setup window selects rabAccess and shows only the file name. OK
    // then stores the string with DBType "0" and connects.
    s.sys.DBString = "Provider=SQLite;Data Source=GRAVO.db";
    {
        TfrmDatabaseSetup w(s);
        EXPECT_TRUE(named<QRadioButton>(&w, "rabAccess")->isChecked());
        EXPECT_EQ(named<QLineEdit>(&w, "edtString")->text(), "GRAVO.db");
        w.btnOkClick();
        EXPECT_EQ(w.result(), QDialog::Accepted);
    }
    EXPECT_EQ(s.ReadSetting("Database", "DBString", ""), "Provider=SQLite;Data Source=GRAVO.db");
    EXPECT_EQ(s.ReadSetting("Database", "DBType", ""), "0");
    EXPECT_TRUE(s.sys.DBConnected);

    TfrmDatabaseSetup w(s);
    // A server string pointing at port 1 fails to connect. The failure shows one box, leaves the
    // dialog unaccepted and keeps the stored string unchanged, and the blank text sent through
    // Test fails the same way. After Cancel the session is not marked as connected.
    named<QPushButton>(&w, "btnSQL")->click();
    EXPECT_TRUE(named<QRadioButton>(&w, "rabMsSql")->isChecked());
    named<QLineEdit>(&w, "edtString")
        ->setText("Host=127.0.0.1;Port=1;Database=x;User ID=u;Password=p");
    boxes.clear();
    w.btnOkClick();
    EXPECT_EQ(boxes, QStringList{"Connect Database Error!"});
    EXPECT_NE(w.result(), QDialog::Accepted);
    EXPECT_EQ(s.ReadSetting("Database", "DBString", ""), "Provider=SQLite;Data Source=GRAVO.db");
    named<QLineEdit>(&w, "edtString")->setText("   ");
    named<QRadioButton>(&w, "rabAccess")->setChecked(true);
    boxes.clear();
    named<QPushButton>(&w, "btnTest")->click();
    EXPECT_EQ(boxes, QStringList{"Connect Database Error!"});
    named<QPushButton>(&w, "btnCancel")->click();
    EXPECT_FALSE(s.sys.DBConnected);
}

TEST_F(Desktop, ProgressWindowRunsItsActionAndCancelStopsIt) {
    Session s(dir.path());
    int steps = 0;
    // run() returns true once the action finishes, here after three steps.
    TfrmProgress done(s, "Working", [&](Progress& p) {
        p.setMaximum(3);
        for (int i = 0; i < 3; ++i, ++steps)
            p.step();
    });
    EXPECT_TRUE(done.run());
    EXPECT_EQ(steps, 3);

    // This action never finishes by itself: it only stops when the timer clicks Cancel after 100
    // ms, and run() then returns false.
    TfrmProgress cancelled(s, "Working", [&](Progress& p) {
        p.setMaximum(1000000);
        for (;;)
            p.step();
    });
    QTimer::singleShot(100, &cancelled,
                       [&] { cancelled.findChild<QPushButton*>("btnCancel")->click(); });
    EXPECT_FALSE(cancelled.run());
    EXPECT_TRUE(cancelled.wasCancelled());
}

TEST_F(Desktop, AboutShowsTheBuiltVersionOnceAndStoresTheCompany) {
    Session s(dir.path());
    TfrmAbout about(s);
    // The window is shown twice, and the version label must still hold the version text only once.
    // The company name entered is saved under System/CompanyName, as a new Session reads back.
    about.show();
    about.hide();
    about.show(); // shown twice: the version is not added twice
    auto* v = about.findChild<QLabel*>("labVersion");
    EXPECT_EQ(v->text(), "Version " + gravoVersion());
    about.findChild<QLineEdit*>("edtCompany")->setText("Acme");
    about.findChild<QPushButton*>("btnOk")->click();
    EXPECT_EQ(Session(dir.path()).ReadSetting("System", "CompanyName", ""), "Acme");
}

TEST_F(Desktop, ShippedManagerFilesNameEveryTranslatedComponent) {
    // Builds every window against a checked schema on GRAVO.db. For both ENG and CHT, the manager
    // file needs certain keys in the section named by each window's objectName. A window whose tag
    // is 1 needs a Title key, and each child whose tag is 1 or more needs a key with its own
    // objectName. The common file must also carry the listed Message and Field keys.
    Session s(dir.path());
    db::Connection c;
    c.open("Provider=SQLite;Data Source=GRAVO.db", dir.path());
    schema::SchemaCheck(c).run();
    TfrmMain main(s, c);
    ui::WindowContext& ctx = main.context();
    TfrmLogin login(s, c, nullptr);
    TfrmNewPin newPin(s);
    TfrmAbout about(s);
    TfrmProgress progress(s, "x", [](Progress&) {});
    TfrmLanguageSelect lang(s, nullptr);
    TfrmDatabaseSetup setup(s);
    s.sys.setWorkDate(QDate(2004, 2, 1));
    TfrmHolder holder(ctx);
    TfrmOccupation occupation(ctx);
    TfrmController controller(ctx);
    TfrmSystem groups(ctx);
    TfrmAttendType types(ctx);
    TfrmAttendanceRule rules(ctx);
    TfrmShift shifts(ctx);
    TfrmArrange arrange(ctx);
    TfrmHoliday holiday(ctx);
    TfrmFastReportView preview(s);
    TfrmReportList reportList(s, c);
    TfrmInOutSetup inOutSetup(s);
    TfrmInOutRead inOutRead(ctx);
    TfrmInOutView inOutView(ctx);
    TfrmAnalyzeRange analyzeRange(ctx, main.departmentNames());
    TfrmAnalyze analyze(s, analysis::DayDetail{});
    const QList<QWidget*> windows{&main,      &login,        &newPin,     &about,      &progress,
                                  &lang,      &setup,        &holder,     &occupation, &controller,
                                  &groups,    &types,        &rules,      &shifts,     &arrange,
                                  &holiday,   &preview,      &reportList, &inOutSetup, &inOutRead,
                                  &inOutView, &analyzeRange, &analyze};
    QStringList missing;
    for (const char* code : {"ENG", "CHT"}) {
        ProfileFile m(dir.filePath(QString("Language/Manager%1.TXT").arg(code)));
        for (QWidget* w : windows) {
            const QString section = w->objectName();
            if (w->property("tag").toInt() == 1 && !m.hasKey(section, "Title"))
                missing << QString("%1 [%2] Title").arg(code, section);
            for (QObject* o : w->findChildren<QObject*>())
                if (o->property("tag").toInt() >= 1 && !m.hasKey(section, o->objectName()))
                    missing << QString("%1 [%2] %3").arg(code, section, o->objectName());
        }
        EXPECT_TRUE(missing.isEmpty()) << missing.join('\n').toStdString();
        // The list of missing keys is emptied after each language, so the CHT check reports only
        // its own gaps.
        missing.clear();
        ProfileFile common(dir.filePath(QString("Language/Common%1.TXT").arg(code)));
        for (const char* key :
             {"Title", "Connect", "DisConnect", "DeleteRecord", "FieldEmpty", "RecordExists",
              "RecordReplace", "SaveRecord", "FieldError", "HolderNotExists", "ShiftNotExists",
              "NotInSche", "OverlappingSche", "InvalidDate", "actAnaylze", "actPrint",
              "actInOutRead", "actCardRead", "actDepartRead"})
            EXPECT_TRUE(common.hasKey("Message", key)) << code << " " << key;
        for (const char* key : {"ActualTime",     "AllDepartment", "ArrangeTime",
                                "AttendNo",       "Attender",      "Card",
                                "Confirm",        "CycleTime",     "DepartmentManager",
                                "DepartmentName", "End",           "FromTime",
                                "HolderName",     "HolderNo",      "LeaveDate",
                                "Lock",           "Month",         "OverTimeDate",
                                "Page",           "PatchDay",      "PrintDate",
                                "Reason",         "RecDateTime",   "ScheDateTime",
                                "Select",         "ShiftName",     "ShiftNo",
                                "StandardTime",   "Start",         "StationName",
                                "Tabulation",     "ToTime",        "TotalTime"})
            EXPECT_TRUE(common.hasKey("Field", key)) << code << " " << key;
    }
}
