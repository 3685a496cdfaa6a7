#include "analysis/AnalysisRun.h"

#include "analysis/BatchWriter.h"
#include "analysis/CaseKey.h"
#include "analysis/PunchReader.h"
#include "analysis/TextRows.h"
#include "db/Statements.h"
#include "syslib/CivilTime.h"
#include "syslib/Error.h"

#include <QHash>
#include <QSet>
#include <QSqlRecord>
#include <array>
#include <vector>

namespace gravo::analysis {

QDateTime AnalysisRange::date1() const { return dayStart(QDate(year, month, firstDay)); }
QDateTime AnalysisRange::date2() const { return dayEnd(QDate(year, month, lastDay)); }

namespace {

using Days = std::array<QString, 31>;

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
const char* const RuleColumns = "HolderNo, EffectiveTime, EarlyTime, LaterLate, LaterAbsent, AdvanceEarly, AdvanceAbsent";

Tolerances tolerancesFrom(const QSqlQuery& q) {
    return {q.value(1).toInt(), q.value(2).toInt(), q.value(3).toInt(),
            q.value(4).toInt(), q.value(5).toInt(), q.value(6).toInt()};
}

struct ResultRow {
    qint64 dataNo = 0;
    QString holderNo;
    Days days;
};

// One run: what it reads once, the evaluator, and the rows it writes at the end.
class Run {
public:
    Run(db::Connection& c, const AnalysisRange& r, Progress& p, int batchRows)
        : c_(c), r_(r), p_(p), batchRows_(batchRows > 0 ? batchRows : defaultBatchRows(c.engine())) {
        ev_.setWorkMonth(r.year, r.month);
    }

    AnalysisCounts execute() {
        load();
        p_.setMaximum(int(results_.size()) + countPunches() + int(leaves_.size()));
        initResults();
        deleteEvents();
        punchPass();
        leavePass();
        AppendAllAbsent();
        AppendAbsent();
        writeResults();
        return counts_;
    }

private:
    QString dept() const { return r_.departmentNo; }
    bool inScope(const QString& holderNo) const { return holders_.contains(holderNo); }
    QString deptFilter(const QString& column) const {
        return dept().isEmpty() ? QString() : QStringLiteral(" And ") + column + QStringLiteral(" = ?");
    }
    db::Values withDept(db::Values v) const {
        if (!dept().isEmpty())
            v << dept();
        return v;
    }

    void load() {
        const QString y = QString::number(r_.year), m = QString::number(r_.month);
        {
            QSqlQuery q = c_.run(QStringLiteral("Select HolderNo, HolderName, DepartmentNo, PunchCard From HolderData "
                                                "Where 1 = 1") + deptFilter(QStringLiteral("DepartmentNo")),
                                 withDept({}));
            while (db::next(q))
                holders_.insert(q.value(0).toString(),
                                {q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                 q.value(3).toInt() != 0, {}});
        }
        {
            QSqlQuery q = c_.run(QStringLiteral("Select %1 From AttendRule").arg(QLatin1String(RuleColumns)));
            while (db::next(q))
                rules_.insert(q.value(0).toString(), tolerancesFrom(q));
        }
        {
            QSqlQuery q = db::OpenTable(c_, QStringLiteral("ShiftType"));
            while (db::next(q)) {
                const ShiftRow s = shiftFrom(q);
                if (!shifts_.contains(s.ShiftNo))
                    shifts_.insert(s.ShiftNo, s);
            }
        }
        {
            // Only the range's days: the others are neither read nor written.
            roster_.reserve(holders_.size());
            TextRows q(c_,
                       QStringLiteral("Select HolderNo, ") + dayColumns(r_.firstDay, r_.lastDay) +
                           QStringLiteral(" From ArrangeData Where YearStr = ? And MonthStr = ?"),
                       {y, m});
            while (q.next()) {
                const CaseKey h(q.text(0));
                if (!holders_.contains(h) || roster_.contains(h))
                    continue;
                Days days;
                for (int d = r_.firstDay; d <= r_.lastDay; ++d)
                    days[size_t(d - 1)] = q.text(d - r_.firstDay + 1).trimmed();
                roster_.emplace(h, std::move(days));
            }
        }
        {
            // The range's day codes are all rewritten, so none is read.
            results_.reserve(size_t(holders_.size()));
            QSqlQuery q = c_.run(QStringLiteral("Select DataNo, HolderNo From AttendResult Where YearStr = ? And "
                                                "MonthStr = ? Order By HolderNo, DataNo"),
                                 {y, m});
            while (db::next(q)) {
                const QString h = q.value(1).toString();
                if (!inScope(h))
                    continue;
                if (!resultAt_.contains(h))
                    resultAt_.insert(h, results_.size());
                results_.push_back({q.value(0).toLongLong(), h, {}});
            }
        }
        {
            QSqlQuery q = c_.run(
                QStringLiteral("Select LeaveData.HolderNo, LeaveData.LeaveDate, LeaveData.AttendNo, LeaveData.FromTime, "
                               "LeaveData.ToTime From LeaveData Inner Join HolderData On LeaveData.HolderNo = "
                               "HolderData.HolderNo Where LeaveData.Confirm = 1 And LeaveData.LeaveDate Between ? And ?") +
                    deptFilter(QStringLiteral("HolderData.DepartmentNo")) +
                    QStringLiteral(" Order By LeaveData.HolderNo, LeaveData.LeaveDate, LeaveData.DataNo"),
                withDept({r_.date1(), r_.date2()}));
            while (db::next(q)) {
                if (!resultAt_.contains(q.value(0).toString()))
                    continue; // the holder has no result row for the month
                leaves_.push_back({q.value(0).toString(), civilFromValue(q.value(1)).date(), q.value(2).toString(),
                                   q.value(3).toString(), q.value(4).toString()});
            }
        }
    }

    // The range's punches of the holders in scope, found per holder through the
    // holder-and-time index: neither this count nor the pass reads other months.
    QString punchesOfRange() const {
        return QStringLiteral(" From AttendData Where AttendData.HolderNo In (Select HolderNo From HolderData") +
               (dept().isEmpty() ? QString() : QStringLiteral(" Where DepartmentNo = ?")) +
               QStringLiteral(") And AttendData.RecDateTime Between ? And ?");
    }

    // Sizes the progress bar; read from the index alone.
    int countPunches() {
        QSqlQuery q = c_.run(QStringLiteral("Select Count(*)") + punchesOfRange(), withDept({}) << r_.date1() << r_.date2());
        return db::next(q) ? q.value(0).toInt() : 0;
    }

    // Every day of the range becomes "X" when the roster has a shift, "" when not;
    // a holder without a roster row has no shifts.
    void initResults() {
        for (ResultRow& row : results_) {
            p_.step();
            const auto it = roster_.constFind(row.holderNo);
            for (int d = r_.firstDay; d <= r_.lastDay; ++d) {
                const bool shift = it != roster_.constEnd() && !(*it)[size_t(d - 1)].isEmpty();
                row.days[size_t(d - 1)] = shift ? QStringLiteral("X") : QString();
            }
        }
    }

    void deleteEvents() {
        c_.run(QStringLiteral("Delete From AbsentData Where Confirm = 0 And ScheDateTime Between ? And ?") +
                   (dept().isEmpty() ? QString()
                                     : QStringLiteral(" And HolderNo In (Select HolderNo From HolderData Where "
                                                      "DepartmentNo = ?)")),
               withDept({r_.date1(), r_.date2()}));
    }

    void writeCode(const QString& holderNo, int day) {
        const auto it = resultAt_.constFind(holderNo);
        if (it != resultAt_.constEnd())
            results_[size_t(*it)].days[size_t(day - 1)] = ev_.result.day;
    }

    void loadShift(const QString& shiftNo, const QDateTime& when) {
        ev_.LoadShift(shifts_.value(shiftNo), when);
        if (!ev_.shiftTimesValid())
            throw Error(QStringLiteral("Shift %1 has a time that is not a clock time (holder %2, day %3).")
                            .arg(shiftNo, ev_.holder.HolderNo, when.date().toString(QStringLiteral("yyyy-MM-dd"))));
    }

    bool loadHolder(const QString& holderNo) {
        const auto h = holders_.constFind(holderNo);
        const auto rule = rules_.constFind(holderNo);
        if (h == holders_.constEnd() || rule == rules_.constEnd())
            return false;
        HolderStruct hs = *h;
        hs.rule = *rule;
        ev_.LoadHolder(hs);
        return true;
    }

    // One ordered pass over the punches of the range, a group per holder and day.
    void punchPass() {
        // Punches of a holder or a reader this database does not know are not analysed.
        PunchReader q(c_,
                      // As text: a server's driver would turn every timestamp into a local date-time first.
                      QStringLiteral("Select AttendData.HolderNo, Cast(AttendData.RecDateTime As Text)") +
                          punchesOfRange() +
                          QStringLiteral(" And AttendData.ControllerID In (Select ControllerID From ControllerData) "
                                         "Order By AttendData.HolderNo, AttendData.RecDateTime"),
                      withDept({}) << r_.date1() << r_.date2());
        bool open = false;
        QString groupHolder, lastShift;
        int groupDay = 0;
        // The rows come by holder: his roster row is looked up once per holder.
        QString rowHolder;
        const Days* roster = nullptr;
        while (q.next()) {
            const QString& holderNo = q.holderNo();
            if (holderNo != rowHolder) {
                rowHolder = holderNo;
                const auto it = roster_.constFind(holderNo);
                roster = it != roster_.constEnd() && rules_.contains(holderNo) ? &*it : nullptr;
            }
            if (!roster)
                continue; // no roster row or no rule: not analysed
            const QDateTime& t = q.time();
            if (!t.isValid()) {
                ++counts_.badPunches; // text that is no time, stored by another program
                continue;
            }
            const int d = t.date().day();
            const QString& shiftNo = (*roster)[size_t(d - 1)];
            if (shiftNo.isEmpty())
                continue;
            if (!open) {
                loadHolder(holderNo);
                groupHolder = holderNo;
                groupDay = d;
                loadShift(shiftNo, t);
                ev_.ResetResult();
                lastShift = shiftNo;
                open = true;
            } else if (!(CaseKey(holderNo) == CaseKey(groupHolder)) || d != groupDay) {
                ev_.DecideResult(true, groupDay);
                writeCode(groupHolder, groupDay);
                if (!(CaseKey(holderNo) == CaseKey(groupHolder)))
                    loadHolder(holderNo);
                groupHolder = holderNo;
                groupDay = d;
                ev_.ResetResult();
            }
            if (shiftNo != lastShift) {
                loadShift(shiftNo, t);
                ev_.ResetResult();
                lastShift = shiftNo;
            }
            ev_.AnalyzePunch(t);
            p_.step();
        }
        if (open) {
            ev_.DecideResult(true, groupDay);
            writeCode(groupHolder, groupDay);
        }
    }

    struct Leave {
        QString holderNo;
        QDate day;
        QString code, from, to;
    };

    // Days with confirmed leave are evaluated again with the leave slots; the
    // events this pass would queue are dropped.
    void leavePass() {
        const qsizetype queued = ev_.queue.size();
        db::Prepared punches(c_, QStringLiteral("Select RecDateTime From AttendData Where HolderNo = ? And "
                                                "RecDateTime Between ? And ? Order By RecDateTime"));
        ev_.clearLeaves();
        size_t i = 0;
        while (i < leaves_.size()) {
            const Leave& first = leaves_[i];
            size_t end = i;
            while (end < leaves_.size() && CaseKey(leaves_[end].holderNo) == CaseKey(first.holderNo) &&
                   leaves_[end].day == first.day)
                ++end;
            for (size_t k = i; k < end && k < i + 2; ++k)
                ev_.setLeave(int(k - i), leaves_[k].code, leaves_[k].from, leaves_[k].to);
            const auto roster = roster_.constFind(first.holderNo);
            if (roster != roster_.constEnd() && loadHolder(first.holderNo)) {
                const int d = first.day.day();
                loadShift((*roster)[size_t(d - 1)], dayStart(first.day));
                ev_.ResetResult();
                QSqlQuery& q = punches.exec({first.holderNo, dayStart(first.day), dayEnd(first.day)});
                while (db::next(q))
                    if (const QDateTime t = civilFromValue(q.value(0)); t.isValid())
                        ev_.AnalyzePunch(t);
                ev_.DecideResult(false, d);
                writeCode(first.holderNo, d);
            }
            ev_.clearLeaves();
            ev_.ResetResult();
            for (size_t k = i; k < end; ++k)
                p_.step();
            i = end;
        }
        ev_.queue.resize(queued);
    }

    void AppendAllAbsent() {
        for (const ResultRow& row : results_)
            for (int d = r_.firstDay; d <= r_.lastDay; ++d)
                if (row.days[size_t(d - 1)] == QLatin1String("X"))
                    ev_.QueueAbsent(row.holderNo, QStringLiteral("X"), dayStart(QDate(r_.year, r_.month, d)));
    }

    // Writes the queue. An event is left out when its holder already has an
    // event of the range with the same scheduled time and the same code.
    void AppendAbsent() {
        QSet<QString> existing;
        const auto eventKey = [](const QString& holder, const QDateTime& sche, const QString& code) {
            return holder.trimmed().toLower() + QLatin1Char('\x1f') + QString::number(sche.toMSecsSinceEpoch()) +
                   QLatin1Char('\x1f') + code.trimmed().toUpper();
        };
        {
            QSqlQuery q = c_.run(QStringLiteral("Select HolderNo, ScheDateTime, AttendNo From AbsentData Where "
                                                "ScheDateTime Between ? And ?"),
                                 {r_.date1(), r_.date2()});
            while (db::next(q))
                existing.insert(eventKey(q.value(0).toString(), civilFromValue(q.value(1)), q.value(2).toString()));
        }
        BatchWriter insert(c_,
                           QStringLiteral("Insert Into AbsentData (HolderNo, ScheDateTime, AttendNo, RecDateTime, "
                                          "DeltaTime) Values "),
                           QStringLiteral("(?, ?, ?, ?, ?)"), QString(), batchRows_);
        p_.setMaximum(int(ev_.queue.size()));
        p_.setValue(0);
        for (const AbsentEvent& e : ev_.queue) {
            p_.step();
            if (!e.scheduled.isValid() || e.HolderNo.trimmed().isEmpty())
                continue;
            const QString k = eventKey(e.HolderNo, e.scheduled, e.code);
            if (existing.contains(k))
                continue;
            int delta = 0;
            const QTime s = e.scheduled.time(), pt = e.punch.time();
            if (e.code == QLatin1String("LA"))
                delta = (pt.hour() - s.hour()) * 60 + (pt.minute() - s.minute());
            else if (e.code == QLatin1String("EA"))
                delta = (s.hour() - pt.hour()) * 60 + (s.minute() - pt.minute());
            insert.add({e.HolderNo, civilText(e.scheduled), e.code,
                        e.punch.isValid() ? QVariant(civilText(e.punch)) : QVariant(QMetaType::fromType<QString>()),
                        delta});
            existing.insert(k);
            counts_.events[e.code] += 1;
        }
        insert.flush();
    }

    // One row at a time: an UPDATE by DataNo. In batches: an UPDATE joined to a
    // VALUES list of (DataNo, day codes…), one statement per batch.
    BatchWriter resultWriter() const {
        QStringList sets, names{QStringLiteral("n")}, marks{QStringLiteral("?")};
        for (int d = r_.firstDay; d <= r_.lastDay; ++d) {
            sets << (batchRows_ == 1 ? QStringLiteral("Day%1 = ?").arg(d) : QStringLiteral("Day%1 = v.d%1").arg(d));
            names << QStringLiteral("d%1").arg(d);
            marks << QStringLiteral("?");
        }
        const QString set = sets.join(QStringLiteral(", "));
        if (batchRows_ == 1)
            return BatchWriter(c_, QStringLiteral("Update AttendResult Set ") + set + QStringLiteral(" Where DataNo = "),
                               QStringLiteral("?"), QString(), 1);
        return BatchWriter(c_, QStringLiteral("With v (") + names.join(QStringLiteral(", ")) +
                                   QStringLiteral(") As (Values "),
                           QLatin1Char('(') + marks.join(QStringLiteral(", ")) + QLatin1Char(')'),
                           QStringLiteral(") Update AttendResult Set ") + set +
                               QStringLiteral(" From v Where AttendResult.DataNo = Cast(v.n As BigInt)"),
                           batchRows_);
    }

    void writeResults() {
        BatchWriter update = resultWriter();
        for (const ResultRow& row : results_) {
            db::Values v;
            if (batchRows_ > 1)
                v << row.dataNo;
            for (int d = r_.firstDay; d <= r_.lastDay; ++d) {
                v << row.days[size_t(d - 1)];
                counts_.dayCodes[row.days[size_t(d - 1)]] += 1;
            }
            if (batchRows_ == 1)
                v << row.dataNo;
            update.add(v);
        }
        update.flush();
        counts_.holders = int(results_.size());
    }

    db::Connection& c_;
    const AnalysisRange& r_;
    Progress& p_;
    const int batchRows_;
    DayEvaluator ev_;
    QHash<CaseKey, HolderStruct> holders_;
    QHash<CaseKey, Tolerances> rules_;
    QHash<CaseKey, ShiftRow> shifts_;
    QHash<CaseKey, Days> roster_; // the shift numbers of the range's days, trimmed
    std::vector<ResultRow> results_;
    QHash<CaseKey, size_t> resultAt_;
    std::vector<Leave> leaves_;
    AnalysisCounts counts_;
};

} // namespace

AnalysisCounts runAnalysis(db::Connection& c, const AnalysisRange& range, Progress& progress, int batchRows) {
    if (!QDate(range.year, range.month, range.firstDay).isValid() ||
        !QDate(range.year, range.month, range.lastDay).isValid() || range.lastDay < range.firstDay)
        throw Error(QStringLiteral("InvalidDate"), QStringLiteral("Invalid Date Field!"));
    db::RunTransaction t(c);
    Run run(c, range, progress, batchRows);
    AnalysisCounts counts = run.execute();
    t.commit();
    return counts;
}

ShiftRow readShift(const db::Connection& c, const QString& shiftNo) {
    QSqlQuery q = db::OpenWhereText(c, QStringLiteral("ShiftType"), QStringLiteral("ShiftNo"), shiftNo);
    return db::next(q) ? shiftFrom(q) : ShiftRow();
}

} // namespace gravo::analysis
