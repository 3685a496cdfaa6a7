#include "analysis/TfrmAnalyze.h"
#include "analysis/TfrmAnalyzeRange.h"
#include "analysis/TfrmAttendance.h"
#include "db/Attendance.h"
#include "frame/StartUp.h"
#include "frame/TfrmAbout.h"
#include "frame/TfrmLogo.h"
#include "frame/TfrmMain.h"
#include "inout/TfrmInOutRead.h"
#include "inout/TfrmInOutSetup.h"
#include "inout/TfrmInOutView.h"
#include "language/TfrmLanguageSelect.h"
#include "leave/TfrmLeaveBalance.h"
#include "leave/TfrmLeaveInput.h"
#include "leave/TfrmLeaveStatistical.h"
#include "leave/TfrmLeaveView.h"
#include "leave/TfrmMonthClose.h"
#include "leave/TfrmOverTimeInput.h"
#include "leave/TfrmOverTimeStatistical.h"
#include "leave/TfrmOverTimeView.h"
#include "leave/TfrmPatch.h"
#include "masterdata/TfrmArrange.h"
#include "masterdata/TfrmAttendanceRule.h"
#include "masterdata/TfrmAttendType.h"
#include "masterdata/TfrmController.h"
#include "masterdata/TfrmHolder.h"
#include "masterdata/TfrmHoliday.h"
#include "masterdata/TfrmOccupation.h"
#include "masterdata/TfrmShift.h"
#include "masterdata/TfrmSystem.h"
#include "reports/TfrmAbsentView.h"
#include "reports/TfrmPayrollExport.h"
#include "reports/TfrmReportList.h"
#include "reports/TfrmWorkTime.h"
#include "setup/TfrmDatabaseSetup.h"
#include "syslib/Session.h"
#include "ui/Messages.h"
#include "ui/MonthGridUi.h"
#include "ui/PrintUi.h"

#include <functional>
#include <utility>

namespace gravo {

void runStartUp(Session& s, db::Connection& c, TfrmMain& main) {
    s.sys.DBConnected = false;
    s.sys.DBString = db::storedAttendanceString(s);
    // A database named in GRAVO.ini must exist: a misspelt file name is not made
    // into an empty database. Only the default one is created at a first start.
    const bool named =
        !s.ReadSetting(QStringLiteral("Database"), QStringLiteral("DBString"), QString())
             .trimmed()
             .isEmpty();
    try {
        db::openAttendance(c, s, s.sys.DBString,
                           named ? db::Connection::Mode::Existing
                                 : db::Connection::Mode::ReadWrite);
    } catch (const Error&) {
        s.sys.DBString = QString::fromLatin1(DefaultDBString);
        try {
            db::openAttendance(c, s, s.sys.DBString);
        } catch (const Error&) {
            TfrmDatabaseSetup setupWindow(s, &main);
            setupWindow.exec();
            if (s.sys.DBConnected) {
                try {
                    db::openAttendance(c, s, db::storedAttendanceString(s));
                } catch (const Error& e) {
                    s.sys.DBConnected = false;
                    ui::showError(e, &main);
                }
            }
        }
    }
    if (s.sys.DBConnected) {
        TfrmLogo logo(s, c, &main);
        logo.exec();
        if (!logo.error().isEmpty()) {
            // The main window stays open without a login, every item enabled.
            ui::showError(logo.error(), &main);
            return;
        }
        if (!logo.notes().isEmpty()) ui::ShowInfo(logo.notes().join(QLatin1Char('\n')), &main);
    }
    s.sys.FirstActivation = true;
}

// The day report's day: the day of the roster grid's selected column, or the
// working date's day when no day column is selected (the number or name column,
// or nothing) or its title is not a day of the month.
static int reportDay(TfrmMain& main, const Session& s) {
    const int column = main.selectedColumn();
    if (column < 2 || column > 32) return s.sys.WorkDay;
    const int d = main.selectedDay();
    return QDate(s.sys.WorkYear, s.sys.WorkMonth, d).isValid() ? d : s.sys.WorkDay;
}

static reports::ReportParams monthParams(const Session& s) {
    reports::ReportParams p;
    p.year = s.sys.WorkYear;
    p.month = s.sys.WorkMonth;
    p.day = s.sys.WorkDay;
    return p;
}

namespace {

// Opens window W with the main window's context, modal over the main window.
template <typename W> std::function<void()> modal(TfrmMain& main) {
    return [&main] { W(main.context(), &main).exec(); };
}

// The windows that take the context and open as they are.
void registerContextWindows(TfrmMain& main) {
    const std::pair<const char*, std::function<void()>> windows[] = {
        {"mnuHolder", modal<TfrmHolder>(main)},
        {"mnuOccupation", modal<TfrmOccupation>(main)},
        {"mnuController", modal<TfrmController>(main)},
        {"mnuGroupLevel", modal<TfrmSystem>(main)},
        {"mnuAttendType", modal<TfrmAttendType>(main)},
        {"mnuShiftSetup", modal<TfrmShift>(main)},
        {"mnuShiftArrange", modal<TfrmArrange>(main)},
        {"mnuRules", modal<TfrmAttendanceRule>(main)},
        {"mnuInOutRead", modal<TfrmInOutRead>(main)},
        {"mnuInOutView", modal<TfrmInOutView>(main)},
        {"mnuLeaveInput", modal<TfrmLeaveInput>(main)},
        {"mnuLeaveView", modal<TfrmLeaveView>(main)},
        {"mnuOverTimeInput", modal<TfrmOverTimeInput>(main)},
        {"mnuOverTimeView", modal<TfrmOverTimeView>(main)},
        {"mnuAttendSta", modal<TfrmAttendance>(main)},
        {"mnuLeaveStatistical", modal<TfrmLeaveStatistical>(main)},
        {"mnuLeaveBalance", modal<TfrmLeaveBalance>(main)},
        {"mnuOverTimeStatistical", modal<TfrmOverTimeStatistical>(main)},
        {"mnuPatchDays", modal<TfrmPatch>(main)},
        {"mnuAbsentView", modal<TfrmAbsentView>(main)},
        {"mnuWorkingTime", modal<TfrmWorkTime>(main)},
        {"mnuCloseMonth", modal<TfrmMonthClose>(main)},
        {"mnuPayrollExport", modal<TfrmPayrollExport>(main)},
    };
    for (const auto& [item, open] : windows)
        main.registerWindow(QString::fromLatin1(item), open);
    main.registerWindow(QStringLiteral("mnuHoliday"), [&main] {
        TfrmHoliday(main.context(), &main).exec();
        main.formatDayColumns(); // named holidays colour the grid titles
    });
}

// The day and month reports of the tool bar, and the analysis of the grids' days.
void registerAttendance(TfrmMain& main) {
    Session& s = main.session();
    db::Connection& c = main.connection();
    main.registerWindow(QStringLiteral("mnuAttendToday"), [&main, &s, &c] {
        s.sys.ReportDay = s.sys.WorkDay;
        const int day = reportDay(main, s);
        if (day == 0) return; // no working date yet: nothing to print
        s.sys.ReportDay = quint16(day);
        reports::ReportParams p = monthParams(s);
        p.day = day;
        printAndShow(&main, s, c, reports::buildReport(QStringLiteral("AttendDay"), s, c, p));
    });
    main.registerWindow(QStringLiteral("mnuAttendMonth"), [&main, &s, &c] {
        printAndShow(&main, s, c,
                     reports::buildReport(QStringLiteral("AttendMonth"), s, c, monthParams(s)));
    });
    main.registerWindow(QStringLiteral("mnuAttendAnalyze"), [&main] {
        // The grids show the department chosen, with the codes of the run.
        const auto department =
            TfrmAnalyzeRange::analyze(main.context(), main.departmentNames(), &main);
        if (department) main.showDepartment(*department);
    });
    main.registerWindow(QStringLiteral("actAnalyzeShow"), [&main] {
        // Outside the day cells and on days without shift nothing opens.
        const TfrmMain::RosterCell cell = main.selectedRosterCell();
        if (cell.column < 2 || cell.shiftNo.isEmpty()) return;
        TfrmAnalyze::showFor(main.context(), cell.holderNo, cell.shiftNo, cell.day, &main);
    });
}

// The windows of the program's own settings.
void registerSettings(TfrmMain& main) {
    Session& s = main.session();
    db::Connection& c = main.connection();
    main.registerWindow(QStringLiteral("mnuReportDesign"),
                        [&main, &s, &c] { TfrmReportList(s, c, &main).exec(); });
    main.registerWindow(QStringLiteral("mnuInOutSetup"),
                        [&main, &s] { TfrmInOutSetup(s, &main).exec(); });
    main.registerWindow(QStringLiteral("mnuAbout"), [&main, &s] { TfrmAbout(s, &main).exec(); });
    main.registerWindow(QStringLiteral("mnuDatabaseSetup"), [&main, &s] {
        const bool was = s.sys.DBConnected;
        TfrmDatabaseSetup w(s, &main);
        w.exec();
        // From the menu the new string takes effect at the next start.
        s.sys.DBConnected = was;
    });
    main.registerWindow(QStringLiteral("mnuLanguageSelect"), [&main, &s, &c] {
        bool changed = false;
        {
            TfrmLanguageSelect w(s, &c, &main);
            w.exec();
            changed = w.changed();
        }
        if (changed) main.actLogoutExecute(); // translates the main window, then the login
    });
}

} // namespace

void registerWindows(TfrmMain& main) {
    registerContextWindows(main);
    registerAttendance(main);
    registerSettings(main);
}

} // namespace gravo
