#pragma once
#include "masterdata/RecordStore.h"

namespace gravo::masterdata {

// Shift types and which departments may use them. Saving a new shift gives every
// department a DepartmentShift row for it (not selected); deleting a shift removes
// them. Each is one transaction.
class Shifts {
public:
    explicit Shifts(db::Connection& c) : c_(c) {}
    RecordStore shifts() const;
    void saveShift(const Record& r, bool isNew, const QString& originalNo) const;
    void deleteShift(const QString& no) const;
    // The DepartmentShift rows of a shift with the shift's and department's names.
    QList<Record> departmentShifts(const QString& shiftNo) const;
    // ShiftSelect 0 becomes 1, anything else 0.
    void toggleShiftSelect(int dataNo) const;

    // Sections in use: those before the first whose start time is blank.
    static int sectionsInUse(const Record& shift);

private:
    db::Connection& c_;
};

} // namespace gravo::masterdata
