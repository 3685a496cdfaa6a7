#include "leave/LeaveDays.h"

#include "db/TextRows.h"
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

void DayLengths::need(const QString& holderNo, const QDate& day) {
    if (day.year() == year_) needed_[monthKey(holderNo, day.month())] |= 1u << (day.day() - 1);
}

void DayLengths::load(const db::Connection& c, const QString& holderNo) {
    if (needed_.isEmpty()) return;
    QHash<QString, float> shifts; // shift number (upper case) → hours
    QSqlQuery s = c.run(QStringLiteral("Select * From ShiftType"));
    while (db::next(s)) {
        ShiftPeriods p;
        for (int i = 1; i <= 6; ++i) {
            p.starts << s.value(QStringLiteral("StartTime%1").arg(i)).toString();
            p.ends << s.value(QStringLiteral("EndTime%1").arg(i)).toString();
        }
        shifts.insert(s.value(QStringLiteral("ShiftNo")).toString().trimmed().toUpper(),
                      float(shiftHours(p)));
    }
    QString days;
    for (int d = 1; d <= 31; ++d)
        days += QStringLiteral(", Day%1").arg(d);
    const QString year4 = QString::number(year_);
    // Many holders' rosters are read as plain text: tens of thousands of rows, of
    // which only the cells of days with leave are looked at.
    const bool one = !holderNo.isEmpty();
    db::TextRows rows(
        c,
        QStringLiteral("Select HolderNo, MonthStr%1 From ArrangeData Where YearStr = ? And %2")
            .arg(days, one ? QStringLiteral("HolderNo = ?")
                           : QStringLiteral("HolderNo In (Select HolderNo From LeaveData Where "
                                            "LeaveDate >= ? And LeaveDate < ?)")),
        one ? db::Values{year4, holderNo}
            : db::Values{year4, QDateTime(QDate(year_, 1, 1), QTime(0, 0)),
                         QDateTime(QDate(year_ + 1, 1, 1), QTime(0, 0))});
    QHash<QString, float> cells; // a cell's text as stored → hours
    while (rows.next()) {
        const QString key = monthKey(rows.text(0), rows.text(1).trimmed().toInt());
        const auto wanted = needed_.constFind(key);
        if (wanted == needed_.cend()) continue;
        std::array<float, 31> hours;
        hours.fill(-1.0f);
        for (int d = 0; d < 31; ++d) {
            if (!(*wanted & (1u << d))) continue;
            const QString cell = rows.text(2 + d);
            auto known = cells.constFind(cell);
            if (known == cells.cend()) {
                const QString shift = cell.trimmed().toUpper();
                known = cells.insert(cell, shift.isEmpty() ? -1.0f : shifts.value(shift, -1.0f));
            }
            hours[d] = *known;
        }
        months_.insert(key, hours);
    }
}

std::optional<double> DayLengths::hours(const QString& holderNo, const QDate& day) const {
    if (day.year() != year_) return std::nullopt;
    const auto m = months_.constFind(monthKey(holderNo, day.month()));
    if (m == months_.cend()) return std::nullopt;
    const float h = (*m)[day.day() - 1];
    if (h < 0) return std::nullopt;
    return double(h);
}

} // namespace gravo::leave
