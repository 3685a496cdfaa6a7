#include "db/Attendance.h"
#include "frame/StartUp.h"
#include "frame/TfrmAbout.h"
#include "frame/TfrmLogo.h"
#include "frame/TfrmMain.h"
#include "language/TfrmLanguageSelect.h"
#include "setup/TfrmDatabaseSetup.h"
#include "syslib/Session.h"
#include "ui/Messages.h"

namespace gravo {

void runStartUp(Session& s, db::Connection& c, TfrmMain& main) {
    s.sys.DBConnected = false;
    s.sys.DBString = db::storedAttendanceString(s);
    try {
        db::openAttendance(c, s, s.sys.DBString);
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
    }
    s.sys.FirstActivation = true;
}

void registerWindows(TfrmMain& main) {
    Session& s = main.session();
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
