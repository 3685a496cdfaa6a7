/*
 * Derives every working-date field of the system record from one date, so none of them can
 * disagree with WorkDate.
 */
#include "syslib/SysStruct.h"

#include "syslib/CivilTime.h"

namespace gravo {

void SysStruct::setWorkDate(const QDate& date) {
    WorkDate = date;
    WorkYear = quint16(date.year());
    WorkMonth = quint16(date.month());
    WorkDay = quint16(date.day());
    YearStr = QString::number(WorkYear);
    MonthStr = QString::number(WorkMonth);
    MonthFirst = dayStart(QDate(date.year(), date.month(), 1));
    // daysInMonth supplies the last day: 29 for a February in a leap year, 28 otherwise.
    MonthLast = dayEnd(QDate(date.year(), date.month(), date.daysInMonth()));
}

} // namespace gravo
