#include "cli/CliSupport.h"
#include "cli/Commands.h"

#include "db/Attendance.h"
#include "schema/InitialData.h"
#include "schema/SchemaCheck.h"
#include "syslib/Error.h"

#include <QTextStream>

namespace gravo::cli {

int runInit() {
    QTextStream &out = standardOutput(), err(stderr);
    try {
        Session session;
        db::Connection c;
        db::openAttendance(c, session, db::storedAttendanceString(session));
        schema::SchemaCheck check(c);
        schema::addInitialData(check, session);
        for (const QString& t : check.run())
            out << t << '\n';
        for (const QString& note : check.notes())
            out << note << '\n';
        return 0;
    } catch (const Error& e) {
        err << e.text() << '\n';
        return 1;
    }
}

QDate parseMonth(const std::string& text) {
    return QDate::fromString(QString::fromStdString(text) + QStringLiteral("-01"),
                             QStringLiteral("yyyy-MM-dd"));
}

} // namespace gravo::cli
