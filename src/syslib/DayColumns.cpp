/*
 * Fills the 31 day columns of a month grid in three passes: days the month has get a title and a
 * weekday or weekend colour, named holidays then recolour their titles, and last the working day
 * marks its cells. A holiday text that is not a day from 1 to 31 stops the passes at once.
 */
#include "syslib/DayColumns.h"

#include <QDate>

namespace gravo {

DayColumnsFormat FormatDayColumns(int year, int month, int workDay,
                                  const QStringList& holidayDays) {
    DayColumnsFormat f;
    for (int d = 1; d <= 31; ++d) {
        DayColumn& c = f.days[d - 1];
        const QDate date(year, month, d);
        if (!date.isValid()) continue; // colours stay as they were; the title stays empty
        c.exists = true;
        c.title = QString::number(d);
        c.titleColor = date.dayOfWeek() >= 6 ? TitleColor::Weekend : TitleColor::Workday;
        c.cellColor = CellColor::Normal;
    }
    for (const QString& text : holidayDays) {
        bool ok = false;
        const int day = text.trimmed().toInt(&ok);
        if (!ok || day < 1 || day > 31) {
            f.error = QStringLiteral("Holiday day '%1' of month %2 is not a day from 1 to 31")
                          .arg(text)
                          .arg(month);
            return f;
        }
        f.days[day - 1].titleColor = TitleColor::Holiday;
    }
    // A workDay of 0 or outside 1..31 leaves every cell colour as the first pass set it.
    if (workDay >= 1 && workDay <= 31) f.days[workDay - 1].cellColor = CellColor::WorkingDay;
    return f;
}

} // namespace gravo
