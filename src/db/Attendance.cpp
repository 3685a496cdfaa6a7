/*
 * Reads the attendance connection string from the [Database] DBString setting, using
 * DefaultDBString when the setting is blank, and opens the connection, recording in the session's
 * sys the string and whether it is connected.
 */
#include "db/Attendance.h"

namespace gravo::db {

QString storedAttendanceString(const Session& s) {
    const QString v = s.ReadSetting(QStringLiteral("Database"), QStringLiteral("DBString"),
                                    QString::fromLatin1(DefaultDBString));
    // A value that is only whitespace counts as none.
    return v.trimmed().isEmpty() ? QString::fromLatin1(DefaultDBString) : v;
}

void openAttendance(Connection& c, Session& s, const QString& connString, Connection::Mode mode) {
    // The flag is cleared first and set only after open returns, so a throwing open leaves the
    // session marked not connected and the old DBString in place.
    s.sys.DBConnected = false;
    c.open(connString, s.sys.AppPath, mode);
    s.sys.DBString = connString;
    s.sys.DBConnected = true;
}

} // namespace gravo::db
