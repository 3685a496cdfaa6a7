#include "analysis/AnalysisRun.h"

#include "analysis/CaseKey.h"
#include "db/BatchWriter.h"
#include "db/Conditions.h"
#include "db/Dialect.h"
#include "db/PostgresStream.h"
#include "db/PunchReader.h"
#include "db/Statements.h"
#include "db/TextRows.h"
#include "leave/MonthClose.h"
#include "schema/Ddl.h"
#include "syslib/CivilTime.h"
#include "syslib/Error.h"
#include "syslib/ShiftClock.h"

#include <algorithm>
#include <array>
#include <deque>
#include <QHash>
#include <QSet>
#include <QSqlRecord>
#include <vector>

namespace gravo::analysis {

QDateTime AnalysisRange::date1() const {
    return dayStart(QDate(year, month, firstDay));
}
QDateTime AnalysisRange::date2() const {
    return dayEnd(QDate(year, month, lastDay));
}

namespace {

using Days = std::array<QString, 31>;

// A holder's shift numbers (trimmed) of the range's days and of the day on each
// side, which may lie in the months before and after: index 0 is the day before
// the range.
using Cells = std::array<QString, 33>;

// What the choice of a punch's day needs of one holder: his shifts laid out, day
// by day from the day before the range, and his EffectiveTime.
struct HolderDays {
    qint64 firstJulian = 0;
    int count = 0;
    std::array<const ShiftClock*, 33> clock{};
    int effective = 0;
    const ShiftClock* operator()(const QDate& day) const {
        const qint64 i = day.toJulianDay() - firstJulian;
        return i >= 0 && i < count ? clock[size_t(i)] : nullptr;
    }
};

bool isSectionEvent(const QString& code) {
    return code == QLatin1String("LA") || code == QLatin1String("EA") ||
           code == QLatin1String("BA");
}

QString dayColumns(int firstDay, int lastDay) {
    QStringList cols;
    for (int d = firstDay; d <= lastDay; ++d)
        cols << QStringLiteral("Day%1").arg(d);
    return cols.join(QStringLiteral(", "));
}

ShiftRow shiftFrom(const QSqlQuery& q) {
    ShiftRow r;
    r.found = true;
    r.ShiftNo = q.value(QStringLiteral("ShiftNo")).toString();
    r.ShiftName = q.value(QStringLiteral("ShiftName")).toString();
    for (int i = 0; i < 6; ++i) {
        r.StartTime[size_t(i)] = q.value(QStringLiteral("StartTime%1").arg(i + 1)).toString();
        r.EndTime[size_t(i)] = q.value(QStringLiteral("EndTime%1").arg(i + 1)).toString();
        r.StartCheck[size_t(i)] = q.value(QStringLiteral("StartCheck%1").arg(i + 1)).toInt() != 0;
        r.EndCheck[size_t(i)] = q.value(QStringLiteral("EndCheck%1").arg(i + 1)).toInt() != 0;
    }
    return r;
}

// The rule columns, selected in this order after HolderNo.
const char* const RuleColumns =
    "HolderNo, EffectiveTime, EarlyTime, LaterLate, LaterAbsent, AdvanceEarly, AdvanceAbsent";

Tolerances tolerancesFrom(const QSqlQuery& q) {
    return {q.value(1).toInt(), q.value(2).toInt(), q.value(3).toInt(),
            q.value(4).toInt(), q.value(5).toInt(), q.value(6).toInt()};
}

struct ResultRow {
    qint64 dataNo = 0;
    QString holderNo;
    Days days;
    Days stored; // the range's codes as the row held them before the run
};

// Text and nullness alike: a null code is stored as NULL, an empty one as ''.
bool sameCode(const QString& a, const QString& b) {
    return a == b && a.isNull() == b.isNull();
}

// An event's holder, scheduled time and code, holder and code ignoring case:
// a holder has one event of a code at a time.
struct EventKey {
    CaseKey holder;
    qint64 scheduled = 0;
    CaseKey code;
    friend bool operator==(const EventKey& a, const EventKey& b) {
        return a.scheduled == b.scheduled && a.holder == b.holder && a.code == b.code;
    }
};
size_t qHash(const EventKey& k, size_t seed = 0) noexcept {
    return qHash(k.code, qHash(k.holder, ::qHash(k.scheduled, seed)));
}

// One run: what it reads once, the evaluator, and the rows it writes at the end.
class Run {
public:
    Run(db::Connection& c, const AnalysisRange& r, Progress& p, int batchRows)
        : c_(c), r_(r), p_(p), batchRows_(batchRows > 0 ? batchRows : c.dialect().batchRows()) {
        ev_.setWorkMonth(r.year, r.month);
    }

    AnalysisCounts execute() {
        load();
        // The punch pass counts a step per holder in scope: sized without reading the punches.
        p_.setMaximum(int(results_.size()) + int(holders_.size()) + int(leaves_.size()));
        initResults();
        findStaleEvents();
        punchPass();
        leavePass();
        AppendAllAbsent();
        AppendAbsent();
        writeResults();
        return counts_;
    }

private:
    QString dept() const { return r_.departmentNo; }
    QDate firstDate() const { return QDate(r_.year, r_.month, r_.firstDay); }
    QDate lastDate() const { return QDate(r_.year, r_.month, r_.lastDay); }
    bool inRange(const QDate& d) const { return d >= firstDate() && d <= lastDate(); }
    int cellIndex(const QDate& d) const {
        return int(d.toJulianDay() - firstDate().toJulianDay() + 1);
    }
    bool inScope(const QString& holderNo) const { return holders_.contains(holderNo); }
    QString deptFilter(const QString& column) const {
        return dept().isEmpty() ? QString()
                                : QStringLiteral(" And ") + column + QStringLiteral(" = ?");
    }
    db::Values withDept(db::Values v) const {
        if (!dept().isEmpty()) v << dept();
        return v;
    }

    void load() {
        loadHolders();
        loadRules();
        loadShifts();
        loadRoster();
        loadResults();
        loadLeaves();
        widenPunchRange();
    }

    // The holders in scope.
    void loadHolders() {
        db::Conditions where;
        if (!dept().isEmpty())
            where.add(QStringLiteral("DepartmentNo = :dept"), {{QStringLiteral(":dept"), dept()}});
        QSqlQuery q = c_.runNamed(
            QStringLiteral("Select HolderNo, HolderName, DepartmentNo, PunchCard From HolderData") +
                where.where(),
            where.values());
        while (db::next(q))
            holders_.insert(q.value(0).toString(), {q.value(0).toString(),
                                                    q.value(1).toString(),
                                                    q.value(2).toString(),
                                                    q.value(3).toInt() != 0,
                                                    {}});
    }

    // Every holder's tolerances, by holder.
    void loadRules() {
        QSqlQuery q =
            c_.run(QStringLiteral("Select %1 From AttendRule").arg(QLatin1String(RuleColumns)));
        while (db::next(q))
            rules_.insert(q.value(0).toString(), tolerancesFrom(q));
    }

    // The shift types and their sections laid on a day.
    void loadShifts() {
        QSqlQuery q = db::OpenTable(c_, QStringLiteral("ShiftType"));
        while (db::next(q)) {
            const ShiftRow s = shiftFrom(q);
            if (!shifts_.contains(s.ShiftNo)) {
                shifts_.insert(s.ShiftNo, s);
                clocks_.insert(s.ShiftNo, clockOf(s));
            }
        }
    }

    // Only the range's days and the day on each side (a night shift's
    // punches cross into the next day): the others are neither read nor written.
    void loadRoster() {
        const QString y = QString::number(r_.year), m = QString::number(r_.month);
        roster_.reserve(holders_.size());
        const int from = std::max(1, r_.firstDay - 1),
                  to = std::min(firstDate().daysInMonth(), r_.lastDay + 1);
        db::TextRows q(c_,
                       QStringLiteral("Select HolderNo, ") + dayColumns(from, to) +
                           QStringLiteral(" From ArrangeData Where YearStr = ? And MonthStr = ?"),
                       {y, m});
        while (q.next()) {
            const CaseKey h(q.text(0));
            if (!holders_.contains(h) || roster_.contains(h)) continue;
            Cells& cells = rosterRows_.emplace_back();
            for (int d = from; d <= to; ++d)
                cells[size_t(d - r_.firstDay + 1)] = q.text(d - from + 1).trimmed();
            roster_.insert(h, &cells);
        }
        for (const QDate& side : {firstDate().addDays(-1), lastDate().addDays(1)})
            if (side.month() != r_.month) loadSideCell(side);
    }

    // The range's day codes are all rewritten, so none is read.
    void loadResults() {
        const QString y = QString::number(r_.year), m = QString::number(r_.month);
        results_.reserve(size_t(holders_.size()));
        db::TextRows q(c_,
                       QStringLiteral("Select DataNo, HolderNo, ") +
                           dayColumns(r_.firstDay, r_.lastDay) +
                           QStringLiteral(" From AttendResult Where YearStr = ? "
                                          "And MonthStr = ? Order By HolderNo, DataNo"),
                       {y, m});
        resultAt_.reserve(holders_.size());
        while (q.next()) {
            const QString h = q.text(1);
            if (!inScope(h)) continue;
            if (!resultAt_.contains(h)) resultAt_.insert(h, results_.size());
            ResultRow row{q.text(0).toLongLong(), h, {}, {}};
            for (int d = r_.firstDay; d <= r_.lastDay; ++d)
                row.stored[size_t(d - 1)] = q.text(2 + d - r_.firstDay);
            results_.push_back(std::move(row));
        }
    }

    // The confirmed leaves of the range's days, by the day they belong to.
    void loadLeaves() {
        QSqlQuery q = c_.run(
            QStringLiteral(
                "Select LeaveData.HolderNo, LeaveData.LeaveDate, LeaveData.AttendNo, "
                "LeaveData.FromTime, "
                "LeaveData.ToTime From LeaveData Inner Join HolderData On LeaveData.HolderNo = "
                "HolderData.HolderNo Where LeaveData.Confirm = 1 And LeaveData.LeaveDate Between ? "
                "And ?") +
                deptFilter(QStringLiteral("HolderData.DepartmentNo")) +
                QStringLiteral(
                    " Order By LeaveData.HolderNo, LeaveData.LeaveDate, LeaveData.DataNo"),
            withDept({r_.date1(), dayEnd(lastDate().addDays(1))}));
        // A leave in the night part of a night shift is that shift's day's leave.
        while (db::next(q)) {
            const QString holderNo = q.value(0).toString();
            const QDateTime at = leaveStart(civilFromValue(q.value(1)), q.value(3).toString());
            const QDate day =
                roster_.contains(holderNo) ? dayOfLeave(at, daysOf(holderNo)) : at.date();
            if (inRange(day))
                leaves_.push_back({holderNo, day, q.value(2).toString(), q.value(3).toString(),
                                   q.value(4).toString()});
        }
        // Grouped by holder and day; a day's leaves keep their order.
        std::stable_sort(leaves_.begin(), leaves_.end(), [](const Leave& a, const Leave& b) {
            const int h = a.holderNo.compare(b.holderNo, Qt::CaseInsensitive);
            return h != 0 ? h < 0 : a.day < b.day;
        });
    }

    // The punches read: the range's dates, widened to the windows of its first and last day.
    void widenPunchRange() {
        lo_ = r_.date1();
        hi_ = r_.date2();
        for (auto it = roster_.cbegin(); it != roster_.cend(); ++it) {
            const HolderDays days = daysOf(it.key().text);
            if (const ShiftClock* k = days(firstDate()); k && k->inUse)
                lo_ = std::min(
                    lo_,
                    dayStart(firstDate()).addSecs(qint64(k->windowStart(days.effective)) * 60));
            if (const ShiftClock* k = days(lastDate()); k && k->inUse)
                hi_ = std::max(hi_, dayStart(lastDate()).addSecs(qint64(k->windowEnd()) * 60));
        }
    }

    // The shift number of the day before the range or after it, in another month.
    void loadSideCell(const QDate& side) {
        db::TextRows q(
            c_,
            QStringLiteral(
                "Select HolderNo, Day%1 From ArrangeData Where YearStr = ? And MonthStr = ?")
                .arg(side.day()),
            {QString::number(side.year()), QString::number(side.month())});
        QSet<CaseKey> seen;
        while (q.next()) {
            const CaseKey h(q.text(0));
            const auto it = roster_.find(h);
            if (it == roster_.end() || seen.contains(h)) continue;
            seen.insert(h);
            (**it)[size_t(cellIndex(side))] = q.text(1).trimmed();
        }
    }

    // The holder's shifts laid out over the range and the day on each side.
    HolderDays daysOf(const QString& holderNo) const {
        HolderDays days;
        days.firstJulian = firstDate().toJulianDay() - 1;
        days.count = r_.lastDay - r_.firstDay + 3;
        days.effective = rules_.value(holderNo).EffectiveTime;
        const auto it = roster_.constFind(holderNo);
        if (it == roster_.constEnd()) return days;
        static const ShiftClock
            none; // a number that names no shift: a day with a shift but no sections
        for (int i = 0; i < days.count; ++i) {
            const QString& cell = (**it)[size_t(i)];
            if (cell.isEmpty()) continue;
            const auto k = clocks_.constFind(cell);
            days.clock[size_t(i)] = k != clocks_.constEnd() ? &*k : &none;
        }
        return days;
    }

    // AttendData's holder key as its index holds it; expression: a holder
    // number to compare with it (by default its own column).
    QString punchHolder(const QString& expression = QString()) const {
        return schema::keyColumn(c_.dialect(), QStringLiteral("AttendData"),
                                 QStringLiteral("HolderNo"), expression);
    }

    // The range's punches of the holders in scope, found per holder through the
    // holder-and-time index: the pass reads no other month.
    QString punchesOfRange() const {
        return QStringLiteral(" From AttendData Where ") +
               c_.dialect().inSelected(
                   punchHolder(),
                   QStringLiteral("Select ") + punchHolder(QStringLiteral("HolderNo")) +
                       QStringLiteral(" From HolderData") +
                       (dept().isEmpty() ? QString() : QStringLiteral(" Where DepartmentNo = ?"))) +
               QStringLiteral(" And AttendData.RecDateTime Between ? And ?");
    }
    db::Values punchValues() const { return withDept({}) << lo_ << hi_; }

    // Every day of the range becomes "X" when the roster has a shift, "" when not;
    // a holder without a roster row has no shifts.
    void initResults() {
        for (ResultRow& row : results_) {
            p_.step();
            const auto it = roster_.constFind(row.holderNo);
            for (int d = r_.firstDay; d <= r_.lastDay; ++d) {
                const bool shift =
                    it != roster_.constEnd() && !(**it)[size_t(d - r_.firstDay + 1)].isEmpty();
                row.days[size_t(d - 1)] = shift ? QStringLiteral("X") : QString();
            }
        }
    }

    QString deptOfEvent() const {
        if (dept().isEmpty()) return QString();
        const auto key = [this](const char* expression) {
            return schema::keyColumn(c_.dialect(), QStringLiteral("AbsentData"),
                                     QStringLiteral("HolderNo"), QLatin1String(expression));
        };
        return QStringLiteral(" And ") +
               c_.dialect().inSelected(
                   key("HolderNo"), QStringLiteral("Select ") + key("HolderNo") +
                                        QStringLiteral(" From HolderData Where DepartmentNo = ?"));
    }

    // The day an event written before was judged on: a night's events lie on the
    // next date. A late start at a time that is also a start of the event date's
    // own shift belongs to that date.
    QDate dayOfEvent(const QString& holderNo, const QDateTime& sche, const QString& code) const {
        const QDate date = sche.date();
        if (!isSectionEvent(code) || !roster_.contains(holderNo)) return date;
        const HolderDays days = daysOf(holderNo);
        const ShiftClock* before = days(date.addDays(-1));
        if (!before || before->inUse == 0) return date;
        const qint64 s = civilSeconds(sche), base = daySeconds(date.addDays(-1));
        if (s < base + qint64(before->firstStart()) * 60 ||
            s > base + qint64(before->lastEnd()) * 60)
            return date;
        if (code != QLatin1String("EA"))
            if (const ShiftClock* own = days(date))
                for (int i = 0; i < own->inUse; ++i)
                    if (daySeconds(date) + qint64(own->start[size_t(i)]) * 60 == s) return date;
        return date.addDays(-1);
    }

    // An event as written: holder, scheduled time, code, punch time (none: -1) and
    // minutes, the texts as they are.
    static QString eventIdentity(const QString& holder, qint64 sche, const QString& code,
                                 qint64 rec, qint64 delta) {
        return holder + QLatin1Char('\x1f') + QString::number(sche) + QLatin1Char('\x1f') + code +
               QLatin1Char('\x1f') + QString::number(rec) + QLatin1Char('\x1f') +
               QString::number(delta);
    }

    // The unconfirmed events of the range's days are stale: the run writes them
    // anew. Every event dated inside the range after its first date is one of
    // them; on the first date and the date after the range each event is judged
    // by the day it belongs to. They stay until the new events are known: a stale
    // event the run writes again unchanged is kept as it is, the rest go.
    void findStaleEvents() {
        // As text: read through the engine's own rows, a server's timestamps as written.
        db::TextRows q(
            c_,
            QStringLiteral("Select DataNo, HolderNo, Cast(ScheDateTime As Text), AttendNo, "
                           "Cast(RecDateTime As Text), DeltaTime From AbsentData Where Confirm = 0 "
                           "And ScheDateTime Between ? And ?") +
                deptOfEvent(),
            withDept({r_.date1(), dayEnd(lastDate().addDays(1))}));
        while (q.next()) {
            const QString holder = q.text(1), code = q.text(3), recText = q.text(4);
            const QDateTime sche = civilFromValue(q.text(2));
            const QDate date = sche.date();
            const bool inside = date > firstDate() && date <= lastDate();
            if (!inside && !inRange(dayOfEvent(holder, sche, code))) continue;
            const qint64 dataNo = q.text(0).toLongLong();
            const QDateTime rec = recText.isNull() ? QDateTime() : civilFromValue(recText);
            staleNos_.insert(dataNo, inside);
            stale_[eventIdentity(holder, sche.toMSecsSinceEpoch(), code,
                                 rec.isValid() ? rec.toMSecsSinceEpoch() : -1,
                                 q.text(5).toLongLong())]
                << dataNo;
        }
    }

    // Takes a stale event that is the given one, which then stays; false when none is.
    bool keepStale(const QString& identity) {
        const auto it = stale_.find(identity);
        if (it == stale_.end() || it->isEmpty()) return false;
        staleNos_.remove(it->takeLast());
        ++kept_;
        return true;
    }

    // The stale events not kept go. When none is kept, those inside the range go
    // by one statement.
    void deleteStaleEvents() {
        const bool byRange = kept_ == 0 && r_.firstDay < r_.lastDay;
        if (byRange)
            c_.run(
                QStringLiteral(
                    "Delete From AbsentData Where Confirm = 0 And ScheDateTime Between ? And ?") +
                    deptOfEvent(),
                withDept({dayStart(firstDate().addDays(1)), r_.date2()}));
        QList<qint64> gone;
        for (auto it = staleNos_.cbegin(); it != staleNos_.cend(); ++it)
            if (!byRange || !it.value()) gone << it.key();
        std::sort(gone.begin(), gone.end());
        for (qsizetype i = 0; i < gone.size(); i += 500) {
            const QList<qint64> part = gone.mid(i, 500);
            db::Values v;
            for (qint64 n : part)
                v << n;
            c_.run(QStringLiteral("Delete From AbsentData Where DataNo In (") +
                       QStringList(part.size(), QStringLiteral("?")).join(QLatin1Char(',')) +
                       QLatin1Char(')'),
                   v);
        }
    }

    // The holder's result row; null when he has none for the month.
    ResultRow* resultOf(const QString& holderNo) {
        const auto it = resultAt_.constFind(holderNo);
        return it != resultAt_.constEnd() ? &results_[size_t(*it)] : nullptr;
    }
    void writeCode(ResultRow* row, int day) {
        if (row) row->days[size_t(day - 1)] = ev_.result.day;
    }
    void writeCode(const QString& holderNo, int day) { writeCode(resultOf(holderNo), day); }

    void loadShift(const QString& shiftNo, const QDateTime& when) {
        // when: 00:00 of the day the shift is laid on
        ev_.LoadShift(shifts_.value(shiftNo), when);
        if (!ev_.shiftTimesValid())
            throw Error(
                QStringLiteral("Shift %1 has a time that is not a clock time (holder %2, day %3).")
                    .arg(shiftNo, ev_.holder.HolderNo,
                         when.date().toString(QStringLiteral("yyyy-MM-dd"))));
    }

    bool loadHolder(const QString& holderNo) {
        const auto h = holders_.constFind(holderNo);
        const auto rule = rules_.constFind(holderNo);
        if (h == holders_.constEnd() || rule == rules_.constEnd()) return false;
        HolderStruct hs = *h;
        hs.rule = *rule;
        ev_.LoadHolder(hs);
        return true;
    }

    // One ordered pass over the punches of the range, a group per holder and day.
    void punchPass() {
        // Punches of a holder or a reader this database does not know are not analysed.
        db::PunchReader q(
            c_,
            // As text: a server's driver would turn every timestamp into a local date-time first.
            QStringLiteral("Select AttendData.HolderNo, Cast(AttendData.RecDateTime As Text)") +
                punchesOfRange() + QStringLiteral(" And ") +
                c_.dialect().inKeysOf(QStringLiteral("AttendData.ControllerID"),
                                      QStringLiteral("ControllerData"),
                                      QStringLiteral("ControllerID")) +
                QStringLiteral(" Order By ") + punchHolder() +
                QStringLiteral(", AttendData.RecDateTime"),
            punchValues());
        bool open = false;
        QString groupHolder, lastShift;
        ResultRow* groupRow = nullptr;
        int groupDay = 0;
        // The rows come by holder: his roster row is looked up once per holder, and
        // whether he is the open group's holder (ignoring case) is decided once.
        QString rowHolder;
        bool groupsHolder = false;
        const Cells* roster = nullptr;
        HolderDays days;
        const qint64 firstJulian = firstDate().toJulianDay(), lastJulian = lastDate().toJulianDay();
        const int passEnd = p_.value() + int(holders_.size());
        while (q.next()) {
            if (p_.cancelled()) throw Cancelled();
            const QString& holderNo = q.holderNo();
            if (holderNo != rowHolder) {
                rowHolder = holderNo;
                if (p_.value() < passEnd) p_.step();
                const auto it = roster_.constFind(holderNo);
                roster = it != roster_.constEnd() && rules_.contains(holderNo) ? *it : nullptr;
                if (roster) days = daysOf(holderNo);
                groupsHolder = open && CaseKey(holderNo) == CaseKey(groupHolder);
            }
            if (!roster) continue; // no roster row or no rule: not analysed
            const QDateTime& t = q.time();
            if (!t.isValid()) {
                ++counts_.badPunches; // text that is no time, stored by another program
                continue;
            }
            const QDate day = dayOfPunch(t, days.effective, days);
            const qint64 julian = day.isValid() ? day.toJulianDay() : firstJulian - 1;
            if (julian < firstJulian || julian > lastJulian)
                continue; // no shift, or a day outside the range
            const int cell = int(julian - firstJulian) + 1;
            const int d = r_.firstDay + cell - 1;
            const QString& shiftNo = (*roster)[size_t(cell)];
            if (!open) {
                loadHolder(holderNo);
                groupHolder = holderNo;
                groupRow = resultOf(holderNo);
                groupsHolder = true;
                groupDay = d;
                loadShift(shiftNo, dayStart(day));
                ev_.ResetResult();
                lastShift = shiftNo;
                open = true;
            } else if (!groupsHolder || d != groupDay) {
                ev_.DecideResult(true, groupDay);
                writeCode(groupRow, groupDay);
                if (!groupsHolder) {
                    loadHolder(holderNo);
                    groupRow = resultOf(holderNo);
                }
                groupHolder = holderNo;
                groupsHolder = true;
                groupDay = d;
                ev_.setDay(day);
                ev_.ResetResult();
            }
            if (shiftNo != lastShift) {
                loadShift(shiftNo, dayStart(day));
                ev_.ResetResult();
                lastShift = shiftNo;
            }
            ev_.AnalyzePunch(t);
        }
        if (open) {
            ev_.DecideResult(true, groupDay);
            writeCode(groupRow, groupDay);
        }
        p_.setValue(passEnd); // holders without punches in the range
    }

    struct Leave {
        QString holderNo;
        QDate day;
        QString code, from, to;
    };

    // The punches around the range of the holders with confirmed leave in it, by
    // holder and in time order: one read instead of one per leave day.
    QHash<CaseKey, std::vector<QDateTime>> punchesOfLeaveTakers() const {
        QHash<CaseKey, std::vector<QDateTime>> by;
        if (leaves_.empty()) return by;
        db::TextRows q(
            c_,
            QStringLiteral("Select AttendData.HolderNo, Cast(AttendData.RecDateTime As Text) From "
                           "AttendData Where ") +
                c_.dialect().inSelected(
                    punchHolder(), QStringLiteral("Select ") +
                                       punchHolder(QStringLiteral("LeaveData.HolderNo")) +
                                       QStringLiteral(" From LeaveData Where LeaveData.Confirm = 1 "
                                                      "And LeaveData.LeaveDate Between ? And ?")) +
                QStringLiteral(" And AttendData.RecDateTime Between ? And ?"),
            {r_.date1(), dayEnd(lastDate().addDays(1)), dayStart(firstDate().addDays(-1)),
             dayEnd(lastDate().addDays(1))});
        while (q.next())
            if (const QDateTime t = civilFromValue(q.text(1)); t.isValid())
                by[q.text(0)].push_back(t);
        for (std::vector<QDateTime>& times : by)
            std::sort(times.begin(), times.end());
        return by;
    }

    // Days with confirmed leave are evaluated again with the leave slots, on the
    // punches the punch pass gave the day; the events this pass would queue are dropped.
    void leavePass() {
        const qsizetype queued = ev_.queue.size();
        // A day the leave turns from both late and early into early (its late start
        // excused) gets the early leaving's event, which its punch pass did not queue.
        QList<AbsentEvent> early;
        const QHash<CaseKey, std::vector<QDateTime>> punches = punchesOfLeaveTakers();
        ev_.clearLeaves();
        size_t i = 0;
        while (i < leaves_.size()) {
            const Leave& first = leaves_[i];
            size_t end = i;
            while (end < leaves_.size() &&
                   CaseKey(leaves_[end].holderNo) == CaseKey(first.holderNo) &&
                   leaves_[end].day == first.day)
                ++end;
            for (size_t k = i; k < end && k < i + 2; ++k)
                ev_.setLeave(int(k - i), leaves_[k].code, leaves_[k].from, leaves_[k].to);
            const auto roster = roster_.constFind(first.holderNo);
            if (resultAt_.contains(first.holderNo) && roster != roster_.constEnd() &&
                loadHolder(first.holderNo)) {
                const int d = first.day.day();
                const HolderDays days = daysOf(first.holderNo);
                loadShift((**roster)[size_t(cellIndex(first.day))], dayStart(first.day));
                ev_.ResetResult();
                if (const auto his = punches.constFind(first.holderNo); his != punches.cend()) {
                    const QDateTime from = dayStart(first.day.addDays(-1)),
                                    to = dayEnd(first.day.addDays(1));
                    for (auto t = std::lower_bound(his->cbegin(), his->cend(), from);
                         t != his->cend() && *t <= to; ++t)
                        if (dayOfPunch(*t, days.effective, days) == first.day) ev_.AnalyzePunch(*t);
                }
                ev_.DecideResult(false, d);
                writeCode(first.holderNo, d);
                if (ev_.result.day == QLatin1String("EA"))
                    early.push_back({ev_.early.HolderNo, ev_.early.code, ev_.early.scheduled,
                                     ev_.early.punch, ev_.early.day});
            }
            ev_.clearLeaves();
            ev_.ResetResult();
            for (size_t k = i; k < end; ++k)
                p_.step();
            i = end;
        }
        ev_.queue.resize(queued);
        for (const AbsentEvent& e : early) {
            const bool queuedBefore =
                std::any_of(ev_.queue.cbegin(), ev_.queue.cend(), [&](const AbsentEvent& q) {
                    return q.code == e.code && q.day == e.day &&
                           CaseKey(q.HolderNo) == CaseKey(e.HolderNo);
                });
            if (!queuedBefore) ev_.queue.push_back(e);
        }
        dropCoveredEvents();
    }

    // A late start, early leaving or both whose scheduled time a confirmed leave
    // of that day covers is excused: the leave's code is the day's, and no event
    // is written for it.
    void dropCoveredEvents() {
        QHash<QString, QList<const Leave*>> byDay;
        const auto key = [](const QString& holderNo, const QDate& day) {
            return holderNo.trimmed().toLower() + QLatin1Char('\x1f') +
                   QString::number(day.toJulianDay());
        };
        for (const Leave& l : leaves_)
            byDay[key(l.holderNo, l.day)] << &l;
        if (byDay.isEmpty()) return;
        ev_.queue.removeIf([&](const AbsentEvent& e) {
            if (!isSectionEvent(e.code) || !e.day.isValid()) return false;
            const QString at = e.scheduled.time().toString(QStringLiteral("HH:mm"));
            for (const Leave* l : byDay.value(key(e.HolderNo, e.day)))
                if (DayEvaluator::IsLeaveTime(l->from, l->to, at)) return true;
            return false;
        });
    }

    void AppendAllAbsent() {
        for (const ResultRow& row : results_)
            for (int d = r_.firstDay; d <= r_.lastDay; ++d)
                if (row.days[size_t(d - 1)] == QLatin1String("X"))
                    ev_.QueueAbsent(row.holderNo, QStringLiteral("X"),
                                    dayStart(QDate(r_.year, r_.month, d)));
    }

    // Writes the queue. An event is left out when its holder already has an
    // event of the range with the same scheduled time and the same code; a stale
    // event that is the same in every value stays instead of being written again.
    void AppendAbsent() {
        QSet<EventKey> existing;
        const auto eventKey = [](const QString& holder, const QDateTime& sche,
                                 const QString& code) {
            return EventKey{holder.trimmed(), sche.toMSecsSinceEpoch(), code.trimmed()};
        };
        {
            db::TextRows q(c_,
                           QStringLiteral("Select DataNo, HolderNo, Cast(ScheDateTime As Text), "
                                          "AttendNo From AbsentData Where ScheDateTime Between ? "
                                          "And ?"),
                           {r_.date1(), dayEnd(lastDate().addDays(1))});
            while (q.next())
                if (!staleNos_.contains(q.text(0).toLongLong()))
                    existing.insert(eventKey(q.text(1), civilFromValue(q.text(2)), q.text(3)));
        }
        QList<db::Values> rows;
        rows.reserve(qsizetype(ev_.queue.size()));
        p_.setMaximum(int(ev_.queue.size()));
        p_.setValue(0);
        existing.reserve(existing.size() + ev_.queue.size());
        for (const AbsentEvent& e : ev_.queue) {
            p_.step();
            if (!e.scheduled.isValid() || e.HolderNo.trimmed().isEmpty()) continue;
            const EventKey k = eventKey(e.HolderNo, e.scheduled, e.code);
            if (existing.contains(k)) continue;
            // Whole minutes between the clock times, across midnight where a night's punch lies.
            const auto minutes = [](const QDateTime& t) {
                return t.date().toJulianDay() * 1440 + t.time().hour() * 60 + t.time().minute();
            };
            qint64 delta = 0;
            if (e.code == QLatin1String("LA"))
                delta = minutes(e.punch) - minutes(e.scheduled);
            else if (e.code == QLatin1String("EA"))
                delta = minutes(e.scheduled) - minutes(e.punch);
            existing.insert(k);
            counts_.events[e.code] += 1;
            if (keepStale(eventIdentity(e.HolderNo, e.scheduled.toMSecsSinceEpoch(), e.code,
                                        e.punch.isValid() ? e.punch.toMSecsSinceEpoch() : -1,
                                        int(delta))))
                continue;
            rows.push_back({e.HolderNo, civilText(e.scheduled), e.code,
                            e.punch.isValid() ? QVariant(civilText(e.punch))
                                              : QVariant(QMetaType::fromType<QString>()),
                            int(delta)});
        }
        deleteStaleEvents();
        if (rows.isEmpty()) return;
        const QStringList columns{QStringLiteral("HolderNo"), QStringLiteral("ScheDateTime"),
                                  QStringLiteral("AttendNo"), QStringLiteral("RecDateTime"),
                                  QStringLiteral("DeltaTime")};
        // A server takes the rows in one stream; AbsentData has no unique key
        // the rows could meet, but should one be added the statements still work.
        if (const auto stream = serverStream();
            stream && stream->copyInto(QStringLiteral("AbsentData"), columns, rows))
            return;
        db::BatchWriter insert(c_,
                               QStringLiteral("Insert Into AbsentData (") +
                                   columns.join(QStringLiteral(", ")) + QStringLiteral(") Values "),
                               QStringLiteral("(?, ?, ?, ?, ?)"), QString(), batchRows_);
        for (const db::Values& v : rows)
            insert.add(v);
        insert.flush();
    }

    // The server's own stream (PostgreSQL) where rows are written in batches;
    // null on SQLite and when one row at a time was asked for.
    std::unique_ptr<db::PostgresStream> serverStream() const {
        return batchRows_ > 1 ? db::PostgresStream::open(c_) : nullptr;
    }

    // One row at a time: an UPDATE by DataNo. In batches: an UPDATE joined to a
    // VALUES list of (DataNo, day codes…), one statement per batch.
    db::BatchWriter resultWriter() const {
        QStringList sets, names{QStringLiteral("n")}, marks{QStringLiteral("?")};
        for (int d = r_.firstDay; d <= r_.lastDay; ++d) {
            sets << (batchRows_ == 1 ? QStringLiteral("Day%1 = ?").arg(d)
                                     : QStringLiteral("Day%1 = v.d%1").arg(d));
            names << QStringLiteral("d%1").arg(d);
            marks << QStringLiteral("?");
        }
        const QString set = sets.join(QStringLiteral(", "));
        if (batchRows_ == 1)
            return db::BatchWriter(c_,
                                   QStringLiteral("Update AttendResult Set ") + set +
                                       QStringLiteral(" Where DataNo = "),
                                   QStringLiteral("?"), QString(), 1);
        return db::BatchWriter(
            c_,
            QStringLiteral("With v (") + names.join(QStringLiteral(", ")) +
                QStringLiteral(") As (Values "),
            QLatin1Char('(') + marks.join(QStringLiteral(", ")) + QLatin1Char(')'),
            QStringLiteral(") Update AttendResult Set ") + set +
                QStringLiteral(" From v Where AttendResult.DataNo = Cast(v.n As BigInt)"),
            batchRows_);
    }

    // A row whose codes are as stored is not written again: a re-analysis after
    // a correction rewrites the few rows it changed.
    bool changed(const ResultRow& row) const {
        for (int d = r_.firstDay; d <= r_.lastDay; ++d)
            if (!sameCode(row.days[size_t(d - 1)], row.stored[size_t(d - 1)])) return true;
        return false;
    }

    void writeResults() {
        for (const ResultRow& row : results_)
            for (int d = r_.firstDay; d <= r_.lastDay; ++d)
                counts_.dayCodes[row.days[size_t(d - 1)]] += 1;
        counts_.holders = int(results_.size());
        if (const auto stream = serverStream()) {
            writeResultsThrough(*stream);
            return;
        }
        db::BatchWriter update = resultWriter();
        for (const ResultRow& row : results_) {
            if (!changed(row)) continue;
            db::Values v;
            if (batchRows_ > 1) v << row.dataNo;
            for (int d = r_.firstDay; d <= r_.lastDay; ++d)
                v << row.days[size_t(d - 1)];
            if (batchRows_ == 1) v << row.dataNo;
            update.add(v);
        }
        update.flush();
    }

    // The day codes streamed into a scratch table, then one UPDATE joined to it.
    void writeResultsThrough(db::PostgresStream& stream) {
        QStringList columns{QStringLiteral("DataNo")}, sets;
        for (int d = r_.firstDay; d <= r_.lastDay; ++d) {
            columns << QStringLiteral("Day%1").arg(d);
            sets << QStringLiteral("Day%1 = s.Day%1").arg(d);
        }
        QList<db::Values> rows;
        rows.reserve(qsizetype(results_.size()));
        for (const ResultRow& row : results_) {
            if (!changed(row)) continue;
            db::Values v{row.dataNo};
            for (int d = r_.firstDay; d <= r_.lastDay; ++d)
                v << row.days[size_t(d - 1)];
            rows.push_back(std::move(v));
        }
        if (rows.isEmpty()) return;
        stream.fill(QStringLiteral("gravo_result"), QStringLiteral("AttendResult"), columns, rows);
        c_.run(QStringLiteral("Update AttendResult Set ") + sets.join(QStringLiteral(", ")) +
               QStringLiteral(" From gravo_result s Where AttendResult.DataNo = s.DataNo"));
    }

    db::Connection& c_;
    const AnalysisRange& r_;
    Progress& p_;
    const int batchRows_;
    DayEvaluator ev_;
    QHash<CaseKey, HolderStruct> holders_;
    QHash<CaseKey, Tolerances> rules_;
    QHash<CaseKey, ShiftRow> shifts_;
    QHash<CaseKey, ShiftClock> clocks_;
    // The shift numbers of the range's days and its sides, trimmed, by holder.
    QHash<CaseKey, Cells*> roster_;
    std::deque<Cells> rosterRows_;
    QDateTime lo_, hi_; // the punches read
    std::vector<ResultRow> results_;
    QHash<CaseKey, size_t> resultAt_;
    std::vector<Leave> leaves_;
    // The stale events by what they are (see eventIdentity), and each stale
    // event not kept (yet) with whether it lies inside the range.
    QHash<QString, QList<qint64>> stale_;
    QHash<qint64, bool> staleNos_;
    int kept_ = 0;
    AnalysisCounts counts_;
};

} // namespace

AnalysisCounts runAnalysis(db::Connection& c, const AnalysisRange& range, Progress& progress,
                           int batchRows) {
    if (!QDate(range.year, range.month, range.firstDay).isValid() ||
        !QDate(range.year, range.month, range.lastDay).isValid() || range.lastDay < range.firstDay)
        throw Error(QStringLiteral("InvalidDate"), QStringLiteral("Invalid Date Field!"));
    db::RunTransaction t(c);
    // Checked under the run lock: a close waits for this run, this run sees a close.
    leave::requireOpen(c, QDate(range.year, range.month, range.firstDay),
                       QDate(range.year, range.month, range.lastDay));
    Run run(c, range, progress, batchRows);
    AnalysisCounts counts = run.execute();
    t.commit();
    return counts;
}

ShiftClock clockOf(const ShiftRow& s) {
    return s.found ? ShiftClock::fromTexts(QStringList(s.StartTime.begin(), s.StartTime.end()),
                                           QStringList(s.EndTime.begin(), s.EndTime.end()))
                   : ShiftClock();
}

ShiftRow readShift(const db::Connection& c, const QString& shiftNo) {
    QSqlQuery q =
        db::OpenWhereText(c, QStringLiteral("ShiftType"), QStringLiteral("ShiftNo"), shiftNo);
    return db::next(q) ? shiftFrom(q) : ShiftRow();
}

} // namespace gravo::analysis
