#pragma once
#include "db/CrossTable.h"

namespace gravo::analysis {

// Recomputes the table Attendance for one month, in one transaction: per holder and
// code the number of events (late, early, absent …), the hours of leave counted in
// hours, the number of leave records of kinds counted in days, and the hours of
// overtime. Leave and overtime count whether confirmed or not. Attendance is the
// connection's own table (schema::ensureScratchTable): another run at the same time
// neither sees nor changes these rows. Returns the rows written.
int refreshAttendance(db::Connection& c, int year, int month);

// The month's totals as this connection last computed them into Attendance, per
// holder of one department or of every department (empty name); every holder of a
// department is listed, and a department without holders as one line without
// holder. Columns: the visible codes.
db::CrossTable attendanceStatistics(const db::Connection& c, const QString& department);

} // namespace gravo::analysis
