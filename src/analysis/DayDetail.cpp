#include "analysis/DayDetail.h"

#include "analysis/AnalysisRun.h"
#include "leave/LeaveRules.h"
#include "schema/Ddl.h"
#include "syslib/CivilTime.h"
#include "syslib/ShiftClock.h"

#include <QHash>

namespace gravo::analysis {

namespace {

// The holder's shifts of the day before, the day and the day after, laid out: what
// the choice of the day of a punch or a leave needs.
struct Around {
    QDate day;
    std::array<ShiftClock, 3> clock;
    std::array<bool, 3> rostered{};
    const ShiftClock* operator()(const QDate& d) const {
        const qint64 i = day.daysTo(d) + 1;
        return i >= 0 && i < 3 && rostered[size_t(i)] ? &clock[size_t(i)] : nullptr;
    }
};

// The first two confirmed leaves of the day: those dated on it and those of its
// night part dated on the next date.
void loadLeaves(const db::Connection& c, DayEvaluator& ev, const Around& around) {
    auto& slots = ev.result.leave;
    for (SlotStruct& s : slots)
        s = SlotStruct();
    QSqlQuery q =
        c.run(QStringLiteral(
                  "Select AttendNo, FromTime, ToTime, LeaveDate From LeaveData Where HolderNo = ? "
                  "And Confirm = 1 And LeaveDate Between ? And ? Order By LeaveDate, DataNo"),
              {ev.holder.HolderNo, dayStart(around.day), dayEnd(around.day.addDays(1))});
    size_t i = 0;
    while (i < 2 && db::next(q))
        if (dayOfLeave(leaveStart(civilFromValue(q.value(3)), q.value(1).toString()), around) ==
            around.day)
            slots[i++] = {q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                          QString()};
}

// The first two confirmed overtime rows of the punch window's days. The
// rows are dated at midnight, so the window's first day counts from 00:00.
void loadSlots(const db::Connection& c, const QString& table, const QString& dateColumn,
               const DayEvaluator& ev, std::array<SlotStruct, 2>& slots) {
    for (SlotStruct& s : slots)
        s = SlotStruct();
    QSqlQuery q =
        c.run(QStringLiteral(
                  "Select AttendNo, FromTime, ToTime From %1 Where HolderNo = ? And Confirm = 1 "
                  "And %2 Between ? And ? Order By %2, DataNo")
                  .arg(table, dateColumn),
              {ev.holder.HolderNo, dayStart(ev.shift.windowStart.date()), ev.shift.windowEnd});
    for (size_t i = 0; i < 2 && db::next(q); ++i)
        slots[i] = {q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), QString()};
}

} // namespace

DayDetail evaluateDay(const db::Connection& c, const QString& holderNo, const QDate& day,
                      const QString& shiftNo) {
    DayDetail d;
    DayEvaluator& ev = d.ev;
    ev.setWorkMonth(day.year(), day.month());
    HolderStruct h;
    h.HolderNo = holderNo; // without a rule row: no name, every tolerance 0
    QSqlQuery hq =
        c.run(QStringLiteral(
                  "Select HolderData.HolderNo, HolderData.HolderName, HolderData.DepartmentNo, "
                  "HolderData.PunchCard, AttendRule.EffectiveTime, AttendRule.EarlyTime, "
                  "AttendRule.LaterLate, AttendRule.LaterAbsent, AttendRule.AdvanceEarly, "
                  "AttendRule.AdvanceAbsent From HolderData Inner Join AttendRule On "
                  "HolderData.HolderNo = AttendRule.HolderNo Where AttendRule.HolderNo = ?"),
              {holderNo});
    if (db::next(hq))
        h = {hq.value(0).toString(),
             hq.value(1).toString(),
             hq.value(2).toString(),
             hq.value(3).toInt() != 0,
             {hq.value(4).toInt(), hq.value(5).toInt(), hq.value(6).toInt(), hq.value(7).toInt(),
              hq.value(8).toInt(), hq.value(9).toInt()}};
    ev.LoadHolder(h);
    const ShiftRow shift = readShift(c, shiftNo);
    ev.LoadShift(shift, dayStart(day));
    ev.ResetResult();
    Around around;
    around.day = day;
    for (int k = -1; k <= 1; ++k) {
        const QString no = k == 0
                               ? shiftNo.trimmed()
                               : leave::rosterCell(c, holderNo, day.addDays(k)).value_or(QString());
        around.rostered[size_t(k + 1)] = !no.isEmpty();
        around.clock[size_t(k + 1)] = clockOf(k == 0 ? shift : readShift(c, no));
    }
    loadLeaves(c, ev, around);
    loadSlots(c, QStringLiteral("OverTimeData"), QStringLiteral("OverTimeDate"), ev,
              ev.result.overtime);

    // The punches the run gives the day: those of its punch window, where the
    // window of a neighbouring day does not take them first.
    QSqlQuery pq =
        c.run(QStringLiteral(
                  "Select ControllerData.StationName, Cast(AttendData.RecDateTime As Text) From "
                  "ControllerData Inner Join AttendData On ControllerData.ControllerID = "
                  "AttendData.ControllerID Where ") +
                  schema::keyEquals(c.dialect(), QStringLiteral("AttendData"),
                                    QStringLiteral("HolderNo")) +
                  QStringLiteral(" And AttendData.RecDateTime Between ? And ? Order By "
                                 "AttendData.RecDateTime"),
              {holderNo, dayStart(day.addDays(-1)), dayEnd(day.addDays(1))});
    while (db::next(pq)) {
        const QDateTime t = civilFromValue(pq.value(1));
        if (!t.isValid() || dayOfPunch(t, h.rule.EffectiveTime, around) != day) continue;
        d.punches.push_back({t, pq.value(0).toString()});
        ev.AnalyzePunch(t);
    }
    ev.DecideResult(false, day.day());

    QHash<QString, QString> names;
    QSqlQuery tq = c.run(QStringLiteral("Select AttendNo, AttendName From AttendType"));
    while (db::next(tq))
        names.insert(tq.value(0).toString().toLower(), tq.value(1).toString());
    const auto name = [&](const QString& code) {
        return code.isEmpty() ? QString() : names.value(code.toLower());
    };
    ResultStruct& r = ev.result;
    for (size_t i = 0; i < 6; ++i) {
        r.startName[i] = name(r.start[i]);
        r.endName[i] = name(r.end[i]);
    }
    for (auto* slots : {&r.leave, &r.overtime})
        for (SlotStruct& s : *slots)
            s.name = name(s.code);
    r.dayName = name(r.day);
    return d;
}

} // namespace gravo::analysis
