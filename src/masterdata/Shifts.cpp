/*
 * Manages shift types and their links to departments. The file provides a RecordStore over
 * ShiftType keyed and listed by ShiftNo, and saves and deletes that go through the DepartmentShift
 * helpers with ShiftSide. It also lists one shift's department rows, toggles a link's ShiftSelect
 * flag, and counts a shift's used time sections.
 */
#include "masterdata/Shifts.h"

#include "masterdata/DepartmentShifts.h"
#include "syslib/TimeArith.h"

namespace gravo::masterdata {

RecordStore Shifts::shifts() const {
    return RecordStore(c_, QStringLiteral("ShiftType"), QStringLiteral("ShiftNo"),
                       QStringLiteral("ShiftNo"));
}

static const DepartmentShiftSide ShiftSide{
    QStringLiteral("ShiftNo"), QStringLiteral("DepartmentData"), QStringLiteral("DepartmentNo")};

void Shifts::saveShift(const Record& r, bool isNew, const QString& originalNo) const {
    saveWithDepartmentShifts(shifts(), ShiftSide, r, isNew, originalNo);
}

void Shifts::deleteShift(const QString& no) const {
    deleteWithDepartmentShifts(shifts(), ShiftSide, no);
}

QList<Record> Shifts::departmentShifts(const QString& shiftNo) const {
    QList<Record> out;
    // The inner joins drop link rows whose shift or department no longer exists.
    QSqlQuery q = c_.run(
        QStringLiteral(
            "SELECT DepartmentShift.*, ShiftType.ShiftName, DepartmentData.DepartmentName FROM "
            "(ShiftType "
            "INNER JOIN DepartmentShift ON ShiftType.ShiftNo = DepartmentShift.ShiftNo) INNER JOIN "
            "DepartmentData ON DepartmentShift.DepartmentNo = DepartmentData.DepartmentNo Where "
            "DepartmentShift.ShiftNo = ? Order By DepartmentShift.DepartmentNo"),
        {shiftNo});
    while (db::next(q))
        out << recordOf(q);
    return out;
}

void Shifts::toggleShiftSelect(int dataNo) const {
    // Turns 0 into 1 and any other value into 0, as Roster::toggleLock does.
    c_.run(
        QStringLiteral(
            "Update DepartmentShift Set ShiftSelect = Case When ShiftSelect = 0 Then 1 Else 0 End "
            "Where DataNo = ?"),
        {dataNo});
}

int Shifts::sectionsInUse(const Record& shift) {
    // Counts sections up to the first blank StartTime: with StartTime1 and StartTime2 set and
    // StartTime3 blank, it returns 2. A blank StartTime1 gives 0, and sections after a blank one
    // are not counted.
    for (int k = 1; k <= 6; ++k)
        if (isBlankTime(shift.value(QStringLiteral("StartTime%1").arg(k)).toString())) return k - 1;
    return 6;
}

} // namespace gravo::masterdata
