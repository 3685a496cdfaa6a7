/*
 * Opens an existing attendance database and runs the schema check, registering the AttendType
 * filler before run so that a newly created table gets its codes.
 */
#include "schema/StartUpCheck.h"

#include "db/Attendance.h"
#include "schema/InitialData.h"
#include "schema/SchemaCheck.h"

namespace gravo::schema {

QStringList openChecked(Session& s, db::Connection& c) {
    db::openAttendance(c, s, db::storedAttendanceString(s), db::Connection::Mode::Existing);
    SchemaCheck check(c);
    addInitialData(check, s);
    check.run();
    return check.notes();
}

} // namespace gravo::schema
