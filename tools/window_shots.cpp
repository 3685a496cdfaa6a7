// Pictures of windows as a user sees them, without a display: a small sample
// company in a temporary working directory, each window shown and grabbed to PNG.
//   gravo-window-shots OUTDIR [ENG|CHT] [WINDOW…]
// GRAVO_SHOT_DARK=1 shows them on a dark theme.
#include "db/Connection.h"
#include "frame/StartUp.h"
#include "frame/TfrmMain.h"
#include "leave/Balances.h"
#include "leave/Entitlements.h"
#include "leave/TfrmLeaveBalance.h"
#include "leave/TfrmLeaveInput.h"
#include "leave/TfrmLeaveLedger.h"
#include "leave/TfrmLeaveView.h"
#include "leave/TfrmOverTimeInput.h"
#include "leave/TfrmOverTimeView.h"
#include "masterdata/TfrmAttendanceRule.h"
#include "masterdata/TfrmAttendType.h"
#include "masterdata/TfrmHolder.h"
#include "reports/ReportCatalog.h"
#include "schema/InitialData.h"
#include "schema/SchemaCheck.h"
#include "syslib/CivilTime.h"
#include "syslib/Session.h"
#include "ui/ApplyLanguage.h"
#include "ui/DarkPalette.h"
#include "ui/Messages.h"
#include "ui/TfrmFastReportView.h"
#include "ui/WindowContext.h"

#include <cstdio>
#include <functional>
#include <map>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

using namespace gravo;

namespace {

// Creates the destination, then copies only the plain files at the top of the source folder;
// subfolders are not followed. QFile::copy leaves any file already at the target in place.
void copyFolder(const QString& from, const QString& to) {
    QDir().mkpath(to);
    for (const QString& f : QDir(from).entryList(QDir::Files))
        QFile::copy(from + "/" + f, to + "/" + f);
}

// Writes the sample data into a database whose schema is already in place. It adds two named
// departments, one day shift, four hand-made holders with a month's schedule, some leave and
// overtime, then a bulk set of departments and holders, and last an annual-leave rule with grants
// and a carry-over.
void sampleCompany(db::Connection& c) {
    c.run("Insert Into DepartmentData (DepartmentNo, DepartmentName) Values ('D1', 'Assembly')");
    c.run("Insert Into DepartmentData (DepartmentNo, DepartmentName) Values ('D2', '品管部')");
    c.run("Insert Into ShiftType (ShiftNo, ShiftName, StartTime1, EndTime1, StartTime2, EndTime2) "
          "Values ('A', 'Day', '08:00', '12:00', '13:00', '17:00')");
    // Dan Ho's department number names no department: he shows under "(no department)".
    const char* holders[][3] = {{"0001", "Ann Lee", "D1"},
                                {"0002", "Bob Wu", "D1"},
                                {"0003", "陳大文", "D2"},
                                {"0004", "Dan Ho", "D999"}};
    // One schedule row per holder covers Day1 to Day31. dayOfWeek() above 5 means Saturday or
    // Sunday, which get an empty shift; every weekday gets shift A.
    QStringList cols, vals;
    for (int d = 1; d <= 31; ++d) {
        cols << QStringLiteral("Day%1").arg(d);
        vals << (QDate(2026, 3, d).dayOfWeek() > 5 ? "''" : "'A'");
    }
    for (auto& h : holders) {
        c.run("Insert Into HolderData (HolderNo, HolderName, DepartmentNo, PunchCard) Values (?, "
              "?, ?, 1)",
              {h[0], h[1], h[2]});
        // Column names and quoted shift values are spliced in as text; only the holder number is
        // bound as a parameter.
        c.run("Insert Into ArrangeData (HolderNo, YearStr, MonthStr, " + cols.join(',') +
                  ") Values (?, '2026', '3', " + vals.join(',') + ")",
              {h[0]});
    }
    // Unit is fixed at 1 here and at 0.5 for overtime below. The bound values follow in order:
    // holder, reason, code, start, from, to, total hours and confirmed flag.
    const QString leave =
        "Insert Into LeaveData (HolderNo, Reason, AttendNo, Unit, LeaveDate, FromTime, ToTime, "
        "TotalTime, Confirm) Values (?, ?, ?, 1, ?, ?, ?, ?, ?)";
    c.run(leave, {"0001", "Flu", "SL", civil(2026, 3, 5, 8, 0), "08:00", "17:00", 8, 1});
    c.run(leave, {"0002", "Dentist", "XL", civil(2026, 3, 5, 13, 0), "13:00", "15:00", 2, 0});
    c.run(leave, {"0003", "家庭", "FP", civil(2026, 3, 9, 8, 0), "08:00", "12:00", 4, 0});
    c.run(leave, {"0004", "Visa", "SL", civil(2026, 3, 10, 8, 0), "08:00", "12:00", 4, 0});
    const QString ot = "Insert Into OverTimeData (HolderNo, Reason, AttendNo, Unit, OverTimeDate, "
                       "FromTime, ToTime, "
                       "TotalTime, Confirm) Values (?, ?, ?, 0.5, ?, ?, ?, ?, ?)";
    c.run(ot, {"0001", "Stock count", "PJ", civil(2026, 3, 5, 17, 0), "17:00", "19:30", 2.5, 1});
    c.run(ot, {"0002", "Inventory", "JJ", civil(2026, 3, 7, 9, 0), "09:00", "13:00", 4, 0});
    // As large as a real company: 100 departments (some with long names) and 300
    // holders, one with a name of 45 characters, many with leave and overtime.
    c.run("Begin");
    // Departments D3 to D100. Every seventh one (D7, D14 … D98, fourteen in all) gets the long
    // name.
    for (int d = 3; d <= 100; ++d)
        c.run("Insert Into DepartmentData (DepartmentNo, DepartmentName) Values (?, ?)",
              {QStringLiteral("D%1").arg(d),
               d % 7 == 0 ? QStringLiteral("Quality Assurance and Incoming Inspection %1").arg(d)
                          : QStringLiteral("Department %1").arg(d)});
    const QString family = QStringLiteral("王李張劉陳楊黃趙吳周");
    const QStringList given{"小明", "美玲", "志強", "淑芬", "建國", "怡君", "家豪", "雅婷"};
    for (int h = 5; h <= 300; ++h) {
        // Zero-padded to four digits: 5 becomes 0005 and 300 becomes 0300, in the same form as the
        // hand-made holders' numbers.
        const QString no = QStringLiteral("%1").arg(h, 4, 10, QLatin1Char('0'));
        // Every other holder gets a one-character family name picked by h % 10 plus a
        // two-character given name picked by h % 8, so names repeat across holders.
        const QString name = h == 5
                                 ? QStringLiteral("Alexandria Konstantinopoulou-Vandenberghe Smi")
                                 : family[h % 10] + given[h % 8];
        // h % 100 + 1 spreads holders over D1 to D100: h = 5 goes to D6, h = 99 to D100 and h =
        // 100 to D1.
        c.run("Insert Into HolderData (HolderNo, HolderName, DepartmentNo, PunchCard) Values (?, "
              "?, ?, 1)",
              {no, name, QStringLiteral("D%1").arg(h % 100 + 1)});
        // Every third holder from 7 on has a full day of leave on day 10 + h % 12 of the month.
        // The code is AL for odd h and SL for even h, and the leave is confirmed unless h is a
        // multiple of 5. For h = 10 that gives SL on day 20, unconfirmed.
        if (h % 3 == 1)
            c.run(leave, {no, "Family matters", h % 2 ? "AL" : "SL",
                          civil(2026, 3, 10 + h % 12, 8, 0), "08:00", "17:00", 8, h % 5 ? 1 : 0});
        // Every fourth holder has 2.5 hours of overtime on day 2 + h % 20, confirmed unless h is a
        // multiple of 8.
        if (h % 4 == 0)
            c.run(ot, {no, "Stock count", "PJ", civil(2026, 3, 2 + h % 20, 17, 0), "17:00", "19:30",
                       2.5, h % 8 ? 1 : 0});
    }
    c.run("Commit");
    // Annual leave counted: 15 days a year, 5 carried until 31 March; Ann carried 3.
    leave::CodeRule al;
    al.attendNo = QStringLiteral("AL");
    al.counted = true;
    al.yearDays = 15;
    al.carryCap = 5;
    al.expiryDay = QStringLiteral("03-31");
    al.proRata = true;
    leave::saveCodeRule(c, al, QStringLiteral("shots"));
    // Runs after the rule is saved, granting AL for the year to the holders holdersOf returns for
    // an empty filter.
    leave::grant(c, leave::holdersOf(c, QString()), QStringLiteral("AL"), 2026, std::nullopt,
                 QString(), false, QStringLiteral("shots"));
    leave::addEntitlement(c,
                          {0, QStringLiteral("0001"), 2026, QStringLiteral("AL"), 3,
                           QStringLiteral("carry-over"), QStringLiteral("from 2025: 3 left, cap 5"),
                           QDate(2026, 1, 1)},
                          QStringLiteral("shots"));
    // AL taken by holder 0001: three confirmed entries totalling 20 hours, plus one 8-hour entry
    // not yet confirmed.
    c.run(leave, {"0001", "Skiing", "AL", civil(2026, 2, 16, 8, 0), "08:00", "17:00", 8, 1});
    c.run(leave, {"0001", "Skiing", "AL", civil(2026, 2, 17, 8, 0), "08:00", "17:00", 8, 1});
    c.run(leave, {"0001", "Bank", "AL", civil(2026, 3, 3, 13, 0), "13:00", "17:00", 4, 1});
    c.run(leave, {"0001", "Wedding", "AL", civil(2026, 3, 27, 8, 0), "08:00", "17:00", 8, 0});
}

// Opens each menu item, grabs the modal window it shows (and any it shows on top,
// such as a preview) and closes it.
int menuShots(TfrmMain& main, const QString& out, const QString& lang) {
    // Menu items, opened in this order. Each picture is named from the item with its first three
    // characters dropped, so mnuHolder with ENG gives menu-Holder-ENG.png.
    const QStringList items{"mnuHolder",
                            "mnuOccupation",
                            "mnuController",
                            "mnuGroupLevel",
                            "mnuAttendType",
                            "mnuShiftSetup",
                            "mnuShiftArrange",
                            "mnuHoliday",
                            "mnuRules",
                            "mnuReportDesign",
                            "mnuAttendToday",
                            "mnuAttendMonth",
                            "mnuInOutSetup",
                            "mnuInOutRead",
                            "mnuInOutView",
                            "mnuLeaveInput",
                            "mnuLeaveView",
                            "mnuOverTimeInput",
                            "mnuOverTimeView",
                            "mnuAttendSta",
                            "mnuLeaveStatistical",
                            "mnuOverTimeStatistical",
                            "mnuPatchDays",
                            "mnuAbsentView",
                            "mnuWorkingTime",
                            "mnuPayrollExport",
                            "mnuAttendAnalyze",
                            "mnuCloseMonth",
                            "mnuAbout",
                            "mnuDatabaseSetup",
                            "mnuLanguageSelect"};
    int shots = 0;
    for (const QString& item : items) {
        QString name = item.mid(3);
        // A fresh timer per item, ticking every 100 ms. If openItem waits inside a modal window's
        // event loop, the ticks still arrive there and can grab that window.
        QTimer poll;
        int waited = 0;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            waited += 100;
            QWidget* w = QApplication::activeModalWidget();
            // With no modal window yet, polling continues. After about eight seconds it stops, so
            // an item that opens nothing does not leave the timer running.
            if (!w) {
                if (waited > 8000) poll.stop();
                return;
            }
            if (waited < 600) return; // let it lay itself out and fill
            const QString file = QStringLiteral("%1/menu-%2-%3.png").arg(out, name, lang);
            if (w->grab().save(file)) {
                std::printf("%s\n", qPrintable(file));
                ++shots;
            }
            // Restarting the count gives a window shown after this one its own 600 ms to settle
            // before it is grabbed.
            waited = 0;
            name += QStringLiteral("+"); // a window it opens on closing is a picture of its own
            // Dialogs are rejected rather than accepted; other modal widgets are simply closed.
            if (auto* d = qobject_cast<QDialog*>(w))
                d->reject();
            else
                w->close();
        });
        poll.start(100);
        main.openItem(item);
        poll.stop();
        // Windows it left open beside the main window (a report's preview).
        for (int i = 0; i < 10; ++i)
            QApplication::processEvents();
        // Every visible top-level window or dialog other than the main window is grabbed and
        // closed. These share the same name counter, so their files follow on from the modal ones
        // with further "+" signs.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != &main && w->isVisible() &&
                (w->windowType() == Qt::Window || w->windowType() == Qt::Dialog)) {
                const QString file = QStringLiteral("%1/menu-%2-%3.png").arg(out, name, lang);
                if (w->grab().save(file)) {
                    std::printf("%s\n", qPrintable(file));
                    ++shots;
                }
                name += QStringLiteral("+");
                w->close();
            }
    }
    // Counts only pictures that were saved.
    return shots;
}

} // namespace

int main(int argc, char** argv) {
    // The platform must be chosen before QApplication is built. Offscreen lets the tool run
    // without a display, while a platform already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (!qEnvironmentVariableIsEmpty("GRAVO_SHOT_DARK"))
        QApplication::setPalette(ui::darkPalette());
    // Exit status is 2 for a usage error, 1 for a failed write or no pictures, and 0 otherwise.
    if (argc < 2) {
        std::fprintf(stderr, "usage: gravo-window-shots OUTDIR [ENG|CHT] [WINDOW…]\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    // The language code defaults to ENG and is also the suffix of every file name.
    const QString lang = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("ENG");
    QDir().mkpath(out);
    // The database and copied resources live in a temporary directory that QTemporaryDir removes
    // when main returns, so each run starts from nothing.
    QTemporaryDir work;
    // The resource root is a string literal supplied at build time and joined to each folder name.
    copyFolder(QStringLiteral(GRAVO_SOURCE_RESOURCES "/Language"), work.filePath("Language"));
    copyFolder(QStringLiteral(GRAVO_SOURCE_RESOURCES "/Report"), work.filePath("Report"));
    copyFolder(QStringLiteral(GRAVO_SOURCE_RESOURCES "/Image"), work.filePath("Image"));
    Session s(work.path());
    s.openLanguage(lang);
    // A fixed work date and a fixed logged-in holder keep the pictures the same on every run.
    // Holder 0001 is the one sampleCompany gives the carry-over and AL entries.
    s.sys.setWorkDate(QDate(2026, 3, 5));
    s.sys.CurHolderNo = QStringLiteral("0001");
    s.sys.LoginHolderNo = QStringLiteral("0001");
    db::Connection c;
    c.open(QStringLiteral("Provider=SQLite;Data Source=GRAVO.db"), work.path());
    // The schema check is built on the connection, given the initial data, then run. sampleCompany
    // only comes after check.run(), since its inserts need the schema in place.
    schema::SchemaCheck check(c);
    schema::addInitialData(check, s);
    check.run();
    sampleCompany(c);
    QWidget host; // the main window's place: previews stay open under it
    ui::WindowContext ctx(s, c, &host);
    // No one is there to answer a message box: say what it said and go on.
    ui::setMessageSession(&s);
    // Every message box is answered with 1 and its text is written to stderr, so a window that
    // asks something does not block the run.
    ui::setBoxHandler([](ui::BoxKind, const QString&, const QString& text) {
        std::fprintf(stderr, "message: %s\n", qPrintable(text));
        return 1;
    });

    using Make = std::function<QWidget*()>;
    // Factories for single windows, keyed by picture name. std::map orders them by QString
    // comparison, so they run as AttendTypeLeave, AttendanceRule, HolderService, LeaveBalance and
    // so on up to Preview, because a capital T sorts before a lowercase a.
    const std::map<QString, Make> windows{
        {"AttendanceRule", [&] { return new TfrmAttendanceRule(ctx); }},
        {"AttendTypeLeave",
         [&] {
             // The leave codes, AL with its balance rule.
             auto* w = new TfrmAttendType(ctx);
             // Index 3 is the fourth tab of the type bar.
             w->findChild<QTabBar*>(QStringLiteral("tabType"))->setCurrentIndex(3);
             w->editor->reload(QStringLiteral("AL"));
             return w;
         }},
        {"HolderService",
         [&] {
             // Writes a service period with a null end date for holder 0001 into the database.
             // This happens only when this window is made, and in a full run it comes before
             // LeaveBalance and LeaveLedger are shot.
             leave::setHolderService(c, QStringLiteral("0001"), {QDate(2019, 7, 1), QDate()},
                                     QStringLiteral("shots"));
             auto* w = new TfrmHolder(ctx);
             w->holders->reload(QStringLiteral("0001"));
             return w;
         }},
        {"LeaveInput", [&] { return new TfrmLeaveInput(ctx); }},
        {"LeaveInputBalance",
         [&] {
             // A new leave of two days, typed up to its total: the balance line shows.
             auto* w = new TfrmLeaveInput(ctx);
             w->show(); // takes the current holder, as a window the clerk opens does
             w->page.buttons.append->click();
             auto* code = w->findChild<QComboBox*>(QStringLiteral("cmbAttendNo"));
             // Selects the first entry whose text starts with AL.
             code->setCurrentIndex(code->findText(QStringLiteral("AL"), Qt::MatchStartsWith));
             w->findChild<QLineEdit*>(QStringLiteral("edtReason"))->setText(QStringLiteral("Trip"));
             w->findChild<QLineEdit*>(QStringLiteral("edtFromTime"))
                 ->setText(QStringLiteral("08:00"));
             w->findChild<QLineEdit*>(QStringLiteral("edtToTime"))
                 ->setText(QStringLiteral("17:00"));
             w->findChild<QComboBox*>(QStringLiteral("cmbDays"))
                 ->setCurrentText(QStringLiteral("2"));
             w->CalTotalTime();
             return w;
         }},
        {"LeaveBalance", [&] { return new TfrmLeaveBalance(ctx); }},
        {"LeaveLedger",
         [&] {
             // Built directly for holder 0001 and the year, with a null date and no parent.
             return new TfrmLeaveLedger(s, c, QStringLiteral("0001"), QStringLiteral("Ann Lee"),
                                        2026, QDate(), nullptr);
         }},
        {"OverTimeInput", [&] { return new TfrmOverTimeInput(ctx); }},
        {"LeaveView",
         [&] {
             auto* w = new TfrmLeaveView(ctx);
             // Runs the query so the list has rows when it is grabbed.
             w->search();
             return w;
         }},
        {"OverTimeView",
         [&] {
             auto* w = new TfrmOverTimeView(ctx);
             auto* tree = w->findChild<QTreeWidget*>(QStringLiteral("tvwDepartment"));
             // Emits itemClicked for the first top-level department as if it had been clicked, so
             // the view shows that node's records.
             Q_EMIT tree->itemClicked(tree->topLevelItem(0), 0);
             return w;
         }},
        {"Preview",
         [&] {
             auto* v = new TfrmFastReportView(s);
             // Only year, month and day are set; the Holder report is built with them and printed
             // into the viewer.
             const reports::ReportParams p{2026, 3, 5, {}, {}, {}};
             v->showReport(reports::printReport(
                 reports::buildReport(QStringLiteral("Holder"), s, c, p), s, c));
             return v;
         }},
    };
    // Arguments from the third on name the windows to shoot. None means all of them, and "menu"
    // selects the menu pass.
    QStringList wanted;
    for (int i = 3; i < argc; ++i)
        wanted << QString::fromLocal8Bit(argv[i]);
    int shots = 0;
    // Every window of the menu as the user opens it: the main window first, then
    // each item; the window it opens is grabbed and closed.
    if (wanted.isEmpty() || wanted.contains(QStringLiteral("menu"))) {
        // The main window is filled as after a login, given events to lay itself out, and saved as
        // Main-<lang>.png before the menu pass. That picture is not added to shots.
        TfrmMain main(s, c);
        main.resize(1280, 800);
        main.show();
        main.fillFilters(); // what the login does
        main.actShowLan();
        main.actRefresh();
        for (int i = 0; i < 10; ++i)
            app.processEvents();
        main.grab().save(QStringLiteral("%1/Main-%2.png").arg(out, lang));
        registerWindows(main);
        shots += menuShots(main, out, lang);
    }
    // Each wanted window is built, shown, given ten rounds of events, grabbed and deleted. A
    // failed write ends the run at once with status 1.
    for (const auto& [name, make] : windows) {
        if (!wanted.isEmpty() && !wanted.contains(name)) continue;
        QWidget* w = make();
        w->show();
        for (int i = 0; i < 10; ++i)
            app.processEvents();
        const QString file = QStringLiteral("%1/%2-%3.png").arg(out, name, lang);
        if (!w->grab().save(file)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
            return 1;
        }
        std::printf("%s\n", qPrintable(file));
        delete w;
        ++shots;
    }
    // Status 1 when nothing was shot, for example when no argument matched a window name.
    return shots > 0 ? 0 : 1;
}
