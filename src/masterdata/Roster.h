#pragma once
#include "masterdata/RecordStore.h"

namespace gravo::masterdata {

// The monthly roster (ArrangeData) as the roster window uses it.
class Roster {
public:
    explicit Roster(db::Connection& c) : c_(c) {}

    // The month's roster rows with the holder's name; one department's when a name
    // is given (db::noDepartment(): the holders without one).
    QList<Record> rows(const QString& yearStr, const QString& monthStr,
                       const QString& department = QString()) const;
    // Creates the month's rows (card holders with a card number; default shift on
    // weekdays, Cycle 7, Lock 1) when the month has none at all; one transaction.
    // Returns how many rows it created.
    int createMonthIfEmpty(int year, int month) const;

    void setCell(int dataNo, int day, const QString& shiftNo) const;
    void toggleLock(int dataNo) const;                       // 0 → 1, anything else → 0
    void setDays(int dataNo, const QStringList& days) const; // the cells of the days its month has

    // The shifts the roster may use: every shift (for every department or for the
    // holders without one), or those selected for a department.
    QList<Record> shifts(const QString& department = QString()) const;

private:
    db::Connection& c_;
};

// A valid roster month typed in the boxes: year 1900–2100 and month 1–12.
bool validRosterMonth(const QString& year, const QString& month, int* y = nullptr,
                      int* m = nullptr);

} // namespace gravo::masterdata
