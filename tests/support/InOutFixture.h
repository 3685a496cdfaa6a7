#pragma once
#include <QString>

namespace gravo::test {

// Small In/Out databases as access-control programs keep them, written as SQLite
// files. Both hold the same company: gates 1 "Front", 2 "Back" and 3 (no name);
// departments D1 "Sales", D2 "Works"; cards of H001 Ann (D1), H002 Bob (D2) and
// H003 Cy (D1); punches of late March 2026 (one read twice, one of an unknown card,
// one at 02:30 on the night the clocks go forward, one of gate 3, one outside the
// range 2026-03-28..31).
//
// Kind TREVIK: tables InOut (DATE and TIME columns), Card, Department, ControllerUnit.
QString writeTrevikInOut(const QString& path);
// Kind QLN47C: tables IOData (text date-times on the 1899-12-30 base, gates "0102",
// "0205", "0305"), HolderData (card values "X1001Z" -> card 1001), DepartmentData,
// ControllerData (ControllerNo 1 "Door A", 2 "Door B", 3 "Door C").
QString writeQln47cInOut(const QString& path);

// Kind TREVIK, a company of `holders` card holders H001… (cards C001…, departments
// D1 and D2 alternating) with four punches on every weekday of March 2026, some
// late or early, through gates 1 and 2. Returns the number of punches written.
int writeTrevikCompany(const QString& path, int holders);

// The GRAVO.ini keys that read such a database (kind TREVIK) from inout.db in the
// working directory; attendance names the attendance database when not empty.
void writeTrevikSettings(const QString& workDir, const QString& attendance = QString());

} // namespace gravo::test
