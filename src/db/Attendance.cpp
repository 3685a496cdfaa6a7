#include "db/Attendance.h"

namespace gravo::db {

QString storedAttendanceString(const Session& s) {
    const QString v = s.ReadSetting(QStringLiteral("Database"), QStringLiteral("DBString"),
                                    QString::fromLatin1(DefaultDBString));
    return v.trimmed().isEmpty() ? QString::fromLatin1(DefaultDBString) : v;
}

void openAttendance(Connection& c, Session& s, const QString& connString) {
    s.sys.DBConnected = false;
    c.open(connString, s.sys.AppPath);
    s.sys.DBString = connString;
    s.sys.DBConnected = true;
}

} // namespace gravo::db
