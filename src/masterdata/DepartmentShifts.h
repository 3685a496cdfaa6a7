#pragma once
#include "masterdata/RecordStore.h"

#include <functional>

namespace gravo::masterdata {

// Departments and shift types are paired in DepartmentShift, one row per pair.
// Saving a new department (or shift) adds its rows for every shift (or department),
// not selected; deleting one removes its rows. Each call is one transaction.
struct DepartmentShiftSide {
    QString column;     // this record's key column in DepartmentShift
    QString otherTable; // the table it is paired with
    QString otherKey;   // that table's key, also its column in DepartmentShift
};

void saveWithDepartmentShifts(const RecordStore& store, const DepartmentShiftSide& side,
                              const Record& r, bool isNew, const QString& originalKey);
// The rows pairing a new record with every record of the other side (ShiftSelect
// left 0), inside the caller's transaction.
void addDepartmentShifts(const db::Connection& c, const DepartmentShiftSide& side,
                         const QString& key);
// The side of a department: paired with every shift type.
inline DepartmentShiftSide departmentSide() {
    return {QStringLiteral("DepartmentNo"), QStringLiteral("ShiftType"), QStringLiteral("ShiftNo")};
}
// alsoInside runs inside the same transaction, before the row goes.
void deleteWithDepartmentShifts(const RecordStore& store, const DepartmentShiftSide& side,
                                const QString& key, const std::function<void()>& alsoInside = {});

} // namespace gravo::masterdata
