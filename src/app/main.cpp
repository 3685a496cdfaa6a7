/*
 * Starts the desktop program. It pins the local time zone before creating the application, names
 * it, sets the Fusion style, ties messages to the session, builds the main window on the session
 * and connection, registers windows, runs start-up, shows the window and enters the event loop.
 */
#include "db/Connection.h"
#include "frame/StartUp.h"
#include "frame/TfrmMain.h"
#include "syslib/LocalZone.h"
#include "syslib/Session.h"
#include "ui/Messages.h"

#include <QApplication>
#include <QStyleFactory>

int main(int argc, char** argv) {
    gravo::pinLocalTimeZone();
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("DALVO Time Attendance Management System"));
    app.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    gravo::Session session;
    gravo::ui::setMessageSession(&session);
    gravo::db::Connection db;
    gravo::TfrmMain w(session, db);
    gravo::registerWindows(w);
    gravo::runStartUp(session, db, w);
    w.show();
    return app.exec();
}
