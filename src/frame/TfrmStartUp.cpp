#include "analysis/TfrmAnalyze.h"
#include "analysis/TfrmAnalyzeRange.h"
#include "inout/TfrmInOutRead.h"
#include "inout/TfrmInOutSetup.h"
#include "inout/TfrmInOutView.h"
#include "leave/TfrmLeaveInput.h"
#include "leave/TfrmLeaveView.h"
#include "leave/TfrmOverTimeInput.h"
#include "leave/TfrmOverTimeView.h"
#include "analysis/TfrmAttendance.h"
#include "leave/TfrmLeaveStatistical.h"
#include "leave/TfrmOverTimeStatistical.h"
#include "leave/TfrmPatch.h"
#include "reports/TfrmAbsentView.h"
#include "reports/TfrmWorkTime.h"
#include "db/Attendance.h"
#include "frame/StartUp.h"
#include "frame/TfrmAbout.h"
#include "frame/TfrmLogo.h"
#include "frame/TfrmMain.h"
#include "language/TfrmLanguageSelect.h"
#include "masterdata/TfrmArrange.h"
#include "masterdata/TfrmAttendType.h"
#include "masterdata/TfrmAttendanceRule.h"
#include "masterdata/TfrmController.h"
#include "masterdata/TfrmHolder.h"
#include "masterdata/TfrmHoliday.h"
#include "masterdata/TfrmOccupation.h"
#include "masterdata/TfrmShift.h"
#include "masterdata/TfrmSystem.h"
#include "reports/PrintUi.h"
#include "reports/TfrmReportList.h"
#include "ui/MonthGridUi.h"
#include "setup/TfrmDatabaseSetup.h"
#include "syslib/Session.h"
#include "ui/Messages.h"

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
    if (column < 2 || column > 32)
        return s.sys.WorkDay;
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

void registerWindows(TfrmMain& main) {
    Session& s = main.session();
    db::Connection& c = main.connection();
    main.registerWindow(QStringLiteral("mnuHolder"), [&main] { TfrmHolder(main, &main).exec(); });
    main.registerWindow(QStringLiteral("mnuOccupation"), [&main] { TfrmOccupation(main, &main).exec(); });
    main.registerWindow(QStringLiteral("mnuController"), [&main] { TfrmController(main, &main).exec(); });
    main.registerWindow(QStringLiteral("mnuGroupLevel"), [&main] { TfrmSystem(main, &main).exec(); });
    main.registerWindow(QStringLiteral("mnuAttendType"), [&main] { TfrmAttendType(main, &main).exec(); });
    main.registerWindow(QStringLiteral("mnuShiftSetup"), [&main] { TfrmShift(main, &main).exec(); });
    main.registerWindow(QStringLiteral("mnuShiftArrange"), [&main] { TfrmArrange(main, &main).exec(); });
    main.registerWindow(QStringLiteral("mnuHoliday"), [&main] {
        TfrmHoliday(main, &main).exec();
        main.formatDayColumns(); // named holidays colour the grid titles
    });
    main.registerWindow(QStringLiteral("mnuRules"), [&main] { TfrmAttendanceRule(main, &main).exec(); });
    main.registerWindow(QStringLiteral("mnuReportDesign"), [&main, &s, &c] { TfrmReportList(s, c, &main).exec(); });
    main.registerWindow(QStringLiteral("mnuAttendToday"), [&main, &s, &c] {
        s.sys.ReportDay = s.sys.WorkDay;
        const int day = reportDay(main, s);
        if (day == 0)
            return; // no working date yet: nothing to print
        s.sys.ReportDay = quint16(day);
        reports::ReportParams p = monthParams(s);
        p.day = day;
        printAndShow(&main, s, c, reports::buildReport(QStringLiteral("AttendDay"), s, c, p));
    });
    main.registerWindow(QStringLiteral("mnuAttendMonth"), [&main, &s, &c] {
        printAndShow(&main, s, c, reports::buildReport(QStringLiteral("AttendMonth"), s, c, monthParams(s)));
    });
    main.registerWindow(QStringLiteral("mnuInOutSetup"), [&main, &s] { TfrmInOutSetup(s, &main).exec(); });
    main.registerWindow(QStringLiteral("mnuInOutRead"), [&main] { TfrmInOutRead(main, &main).exec(); });
    main.registerWindow(QStringLiteral("mnuInOutView"), [&main] { TfrmInOutView(main, &main).exec(); });
    main.registerWindow(QStringLiteral("mnuLeaveInput"), [&main] { TfrmLeaveInput(main, &main).exec(); });
    main.registerWindow(QStringLiteral("mnuLeaveView"), [&main] { TfrmLeaveView(main, &main).exec(); });
    main.registerWindow(QStringLiteral("mnuOverTimeInput"), [&main] { TfrmOverTimeInput(main, &main).exec(); });
    main.registerWindow(QStringLiteral("mnuOverTimeView"), [&main] { TfrmOverTimeView(main, &main).exec(); });
    main.registerWindow(QStringLiteral("mnuAttendSta"), [&main] { TfrmAttendance(main, &main).exec(); });
    main.registerWindow(QStringLiteral("mnuLeaveStatistical"), [&main] { TfrmLeaveStatistical(main, &main).exec(); });
    main.registerWindow(QStringLiteral("mnuOverTimeStatistical"),
                        [&main] { TfrmOverTimeStatistical(main, &main).exec(); });
    main.registerWindow(QStringLiteral("mnuPatchDays"), [&main] { TfrmPatch(main, &main).exec(); });
    main.registerWindow(QStringLiteral("mnuAbsentView"), [&main] { TfrmAbsentView(main, &main).exec(); });
    main.registerWindow(QStringLiteral("mnuWorkingTime"), [&main] { TfrmWorkTime(main, &main).exec(); });
    main.registerWindow(QStringLiteral("mnuAttendAnalyze"), [&main] { TfrmAnalyzeRange::analyze(main); });
    main.registerWindow(QStringLiteral("actAnalyzeShow"), [&main] { TfrmAnalyze::showFor(main); });
    main.registerWindow(QStringLiteral("mnuAbout"), [&main, &s] { TfrmAbout(s, &main).exec(); });
    main.registerWindow(QStringLiteral("mnuDatabaseSetup"), [&main, &s] {
        const bool was = s.sys.DBConnected;
        TfrmDatabaseSetup w(s, &main);
        w.exec();
        // From the menu the new string takes effect at the next start.
        s.sys.DBConnected = was;
    });
    main.registerWindow(QStringLiteral("mnuLanguageSelect"), [&main, &s] {
        bool changed = false;
        {
            TfrmLanguageSelect w(s, &main, &main);
            w.exec();
            changed = w.changed();
        }
        if (changed)
            main.actLogoutExecute();
    });
}

} // namespace gravo
