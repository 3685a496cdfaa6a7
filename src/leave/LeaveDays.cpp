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
    months_.reserve(needed_.size());
    // The days of each month that some holder has leave on.
    quint32 monthDays[13] = {};
    for (auto it = needed_.cbegin(); it != needed_.cend(); ++it)
        monthDays[it.key().section(QLatin1Char('|'), 1).toInt()] |= it.value();
    QHash<QString, float> cells; // a cell's text as stored → hours
    const bool one = !holderNo.isEmpty();
    for (int month = 1; month <= 12; ++month) {
        if (monthDays[month] == 0) continue;
        // Only the day columns with leave, of the holders with leave in the month.
        QList<int> days;
        QString columns;
        for (int d = 0; d < 31; ++d)
            if (monthDays[month] & (1u << d)) {
                days << d;
                columns += QStringLiteral(", Day%1").arg(d + 1);
            }
        const QDate first(year_, month, 1);
        db::TextRows rows(
            c,
            QStringLiteral("Select HolderNo%1 From ArrangeData Where YearStr = ? And MonthStr = ? "
                           "And %2")
                .arg(columns, one ? QStringLiteral("HolderNo = ?")
                                  : QStringLiteral("HolderNo In (Select HolderNo From LeaveData "
                                                   "Where LeaveDate >= ? And LeaveDate < ?)")),
            one ? db::Values{QString::number(year_), QString::number(month), holderNo}
                : db::Values{QString::number(year_), QString::number(month),
                             QDateTime(first, QTime(0, 0)),
                             QDateTime(first.addMonths(1), QTime(0, 0))});
        while (rows.next()) {
            const QString key = monthKey(rows.text(0), month);
            const auto wanted = needed_.constFind(key);
            if (wanted == needed_.cend()) continue;
            std::array<float, 31> hours;
            hours.fill(-1.0f);
            for (int i = 0; i < days.size(); ++i) {
                if (!(*wanted & (1u << days[i]))) continue;
                const QString cell = rows.text(1 + i);
                auto known = cells.constFind(cell);
                if (known == cells.cend()) {
                    const QString shift = cell.trimmed().toUpper();
                    known =
                        cells.insert(cell, shift.isEmpty() ? -1.0f : shifts.value(shift, -1.0f));
                }
                hours[days[i]] = *known;
            }
            months_.insert(key, hours);
        }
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
