/*
 * Opens the attendance database, checks its schema and shows the main window. Any error on the way
 * is shown in a message box and ends the program with code 1.
 */
#include "db/Attendance.h"
#include "frame/TfrmMain.h"
#include "schema/SchemaCheck.h"
#include "syslib/Error.h"

#include <QApplication>
#include <QMessageBox>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("DALVO Time Attendance Management System"));
    gravo::Session session;
    gravo::db::Connection db;
    try {
        try {
            gravo::db::openAttendance(db, session, gravo::db::storedAttendanceString(session));
        } catch (const gravo::DbError&) {
            // Only a DbError from the stored string falls back to the default string; a second
            // failure, or a schema error, reaches the outer handler.
            gravo::db::openAttendance(db, session, QString::fromLatin1(gravo::DefaultDBString));
        }
        gravo::schema::SchemaCheck(db).run();
    } catch (const gravo::Error& e) {
        QMessageBox::critical(nullptr, QStringLiteral("Error"), e.text());
        return 1;
    }
    gravo::TfrmMain w(session, db);
    w.show();
    return app.exec();
}
