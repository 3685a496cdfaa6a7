#include "leave/LeaveDays.h"

#include "syslib/TimeArith.h"

#include <cmath>

namespace gravo::leave {

namespace {
QString monthKey(const QString& holderNo, int month) {
    return holderNo.trimmed().toUpper() + QLatin1Char('|') + QString::number(month);
}
} // namespace

double shiftHours(const ShiftPeriods& p) {
    int minutes = 0;
    for (int i = 0; i < p.starts.size() && i < p.ends.size(); ++i) {
        const QString& start = p.starts[i];
        const QString& end = p.ends[i];
        if (isBlankTime(start)) break;
        if (!isClockTime(start) || !isClockTime(end)) continue;
        const ClockTime a = parseClockTime(start), b = parseClockTime(end);
        int m = (b.hour * 60 + b.minute) - (a.hour * 60 + a.minute);
        if (m <= 0) m += 24 * 60;
        minutes += m;
    }
    return minutes / 60.0;
}

double leaveDays(double hours, std::optional<double> dayHours, double standardHours) {
    const double length = dayHours && *dayHours > 0 ? *dayHours : standardHours;
    if (length <= 0) return 0;
    return std::round(hours / length * 100.0) / 100.0;
}

DayLengths::DayLengths(const db::Connection& c, int year, const QString& holderNo) : year_(year) {
    QSqlQuery s = c.run(QStringLiteral("Select * From ShiftType"));
    while (db::next(s)) {
        ShiftPeriods p;
        for (int i = 1; i <= 6; ++i) {
            p.starts << s.value(QStringLiteral("StartTime%1").arg(i)).toString();
            p.ends << s.value(QStringLiteral("EndTime%1").arg(i)).toString();
        }
        shifts_.insert(s.value(QStringLiteral("ShiftNo")).toString().trimmed().toUpper(),
                       shiftHours(p));
    }
    QString days;
    for (int d = 1; d <= 31; ++d)
        days += QStringLiteral(", Day%1").arg(d);
    const QString year4 = QString::number(year);
    QSqlQuery q =
        holderNo.isEmpty()
            ? c.run(QStringLiteral("Select HolderNo, MonthStr%1 From ArrangeData Where YearStr = ? "
                                   "And HolderNo In (Select HolderNo From LeaveData Where "
                                   "LeaveDate >= ? And LeaveDate < ?)")
                        .arg(days),
                    {year4, QDateTime(QDate(year, 1, 1), QTime(0, 0)),
                     QDateTime(QDate(year + 1, 1, 1), QTime(0, 0))})
            : c.run(QStringLiteral(
                        "Select HolderNo, MonthStr%1 From ArrangeData Where YearStr = ? And "
                        "HolderNo = ?")
                        .arg(days),
                    {year4, holderNo});
    while (db::next(q)) {
        QStringList cells;
        cells.reserve(31);
        for (int d = 0; d < 31; ++d)
            cells << q.value(2 + d).toString().trimmed().toUpper();
        months_.insert(monthKey(q.value(0).toString(), q.value(1).toString().trimmed().toInt()),
                       cells);
    }
}

std::optional<double> DayLengths::hours(const QString& holderNo, const QDate& day) const {
    if (day.year() != year_) return std::nullopt;
    const auto m = months_.constFind(monthKey(holderNo, day.month()));
    if (m == months_.cend()) return std::nullopt;
    const QString& cell = (*m)[day.day() - 1];
    if (cell.isEmpty()) return std::nullopt;
    const auto s = shifts_.constFind(cell);
    if (s == shifts_.cend()) return std::nullopt;
    return *s;
}

} // namespace gravo::leave
