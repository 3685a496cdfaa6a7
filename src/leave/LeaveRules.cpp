/*
 * Turns a typed leave or overtime entry into per-day rows of hours checked against the roster,
 * then stores or deletes records with one audit row each. planEntry normalises and validates the
 * fields and finds each day's roster cell; leaveCell picks the day before when the time lies in
 * that night's shift. It sums hours over shift periods with leaveTotal, or uses overTimeTotal for
 * overtime. saveEntry runs the text checks, then inside one transaction the plan, the entry
 * checks, the open-month and balance checks, and an insert or update per plan row. Refusals carry
 * a key, a text and a detail that describe renders through the session's texts.
 */
#include "leave/LeaveRules.h"

#include "leave/AuditLog.h"
#include "leave/Balances.h"
#include "leave/EntryChecks.h"
#include "leave/MonthClose.h"
#include "syslib/CivilTime.h"
#include "syslib/Session.h"
#include "syslib/ShiftClock.h"
#include "syslib/TextRoutines.h"
#include "syslib/TimeArith.h"

#include <QRegularExpression>
#include <QSqlRecord>

namespace gravo::leave {

namespace {

const QString LeaveTable = QStringLiteral("LeaveData");
const QString OverTimeTable = QStringLiteral("OverTimeData");
const QString LeaveDate = QStringLiteral("LeaveDate");
const QString OverTimeDate = QStringLiteral("OverTimeDate");

// The detail names the field or the day a refusal concerns.
Refusal refusal(const char* key, const char* text, const QString& detail = QString()) {
    return Refusal(QString::fromLatin1(key), QString::fromLatin1(text), detail);
}

// "9:05" as typed on the command line is "09:05"; anything else stays as it is.
QString normalTime(const QString& t) {
    const QString s = t.trimmed();
    // "9:05" becomes "09:05", while "19:05" and "9:5" stay as they are. The padding matters
    // because IsTimeField compares times as text.
    static const QRegularExpression oneDigitHour(QStringLiteral("^\\d:\\d\\d$"));
    return oneDigitHour.match(s).hasMatch() ? QLatin1Char('0') + s : s;
}

QString dayText(const QDate& d) {
    return d.toString(Qt::ISODate);
}

double hours(const QString& text) {
    return text.toDouble();
}

// The leave hours as a single-precision sum, the way the totals were always kept.
double leaveHours(const QString& from, const QString& to, const QString& unit) {
    return hours(LeaveHours(from, to, unit));
}

} // namespace

const QString& tableOf(Kind k) {
    return k == Kind::Leave ? LeaveTable : OverTimeTable;
}
const QString& dateColumnOf(Kind k) {
    return k == Kind::Leave ? LeaveDate : OverTimeDate;
}

// The audit text lists these columns in this order for both kinds; only the date column follows
// the kind.
QStringList recordColumns(Kind k) {
    return {QStringLiteral("HolderNo"), QStringLiteral("AttendNo"), dateColumnOf(k),
            QStringLiteral("FromTime"), QStringLiteral("ToTime"),   QStringLiteral("TotalTime"),
            QStringLiteral("Unit"),     QStringLiteral("Reason"),   QStringLiteral("Confirm")};
}

QString describe(const Refusal& r, const Session& s) {
    // With a key, the session's message for that key is used, falling back to the template;
    // without a key, the raw text is used.
    QString text = r.key().isEmpty()
                       ? r.text()
                       : s.common(QStringLiteral("Message"), r.key(), r.messageTemplate());
    // The value is filled in only where the text has a %1, so a message without a placeholder
    // shows unchanged.
    if (!r.value().isEmpty() && text.contains(QLatin1String("%1"))) text = text.arg(r.value());
    if (!r.detail().isEmpty())
        text +=
            QStringLiteral(" (%1)").arg(s.common(QStringLiteral("Field"), r.detail(), r.detail()));
    return text;
}

// Compares "HH:MM" as strings, which orders correctly only for zero-padded times. A blank bound
// never matches.
bool IsTimeField(const QString& start, const QString& end, const QString& t, bool inclusive) {
    if (isBlankTime(start) || isBlankTime(end)) return false;
    auto within = [inclusive](const QString& lo, const QString& x, const QString& hi) {
        return inclusive ? (lo <= x && x <= hi) : (lo < x && x < hi);
    };
    // For a wrapping period such as 22:00-06:00, "05:00" matches 00:00..06:00, while "12:00"
    // matches neither range.
    if (end < start)
        return within(start, t, QStringLiteral("23:59")) || within(QStringLiteral("00:00"), t, end);
    return within(start, t, end);
}

double leaveTotal(const ShiftPeriods& p, const QString& from, const QString& to,
                  const QString& unit) {
    float total = 0;
    bool fromFound = false, toFound = false;
    for (int i = 0; i < p.starts.size(); ++i) {
        const QString& start = p.starts[i];
        const QString& end = p.ends[i];
        // The test is inclusive, so a leave may start or end exactly on a period boundary.
        const bool a = IsTimeField(start, end, from, true);
        const bool b = IsTimeField(start, end, to, true);
        // When both ends fall in one period, that period's hours alone are the total, replacing
        // whatever earlier periods added.
        if (a && b) {
            total = float(leaveHours(from, to, unit));
            fromFound = toFound = true;
            break;
        }
        // The period holding from adds from to its end, and the period holding to adds its start
        // to to. With 08:00-12:00 and 13:00-17:00, a leave from 10:00 to 15:00 sums 10:00-12:00
        // and 13:00-15:00 and leaves out the gap.
        if (a) {
            fromFound = true;
            total += float(leaveHours(from, end, unit));
        }
        if (b) {
            toFound = true;
            total += float(leaveHours(start, to, unit));
        }
    }
    // Either end lying outside every period is refused.
    if (!fromFound || !toFound) throw refusal("NotInSche", "Input Time over Arrange!");
    return total;
}

double overTimeTotal(const std::optional<ShiftPeriods>& p, const QString& kind, const QString& from,
                     const QString& to, const QString& unit) {
    if (!p) {
        // With no shift rostered, only codes whose part before "=" is GJ or JJ may be entered.
        const QString code = TextBefore(kind, QStringLiteral("="));
        if (code != QLatin1String("GJ") && code != QLatin1String("JJ"))
            throw refusal("ShiftNotExists", "This 'Shift' is not exists!");
    } else {
        // The test is strict, so overtime may start exactly at a shift's end. After 08:00-17:00,
        // 17:00-19:00 passes, but 16:00-19:00 is refused.
        for (int i = 0; i < p->starts.size(); ++i)
            if (IsTimeField(p->starts[i], p->ends[i], from, false) ||
                IsTimeField(p->starts[i], p->ends[i], to, false))
                throw refusal("OverlappingSche", "Input Time Overlapping Arrange!");
    }
    return hours(OverTimeHours(from, to, unit));
}

// Gives nothing when the month has no roster row; otherwise the trimmed cell, where empty means no
// shift that day. Year and month are matched as unpadded numbers.
std::optional<QString> rosterCell(const db::Connection& c, const QString& holderNo,
                                  const QDate& day) {
    // The day column comes from a date, never from typed text.
    QSqlQuery q =
        c.run(QStringLiteral("Select Day%1 From ArrangeData Where HolderNo = ? And YearStr = ? And "
                             "MonthStr = ?")
                  .arg(day.day()),
              {holderNo, QString::number(day.year()), QString::number(day.month())});
    if (!db::next(q)) return std::nullopt;
    return q.value(0).toString().trimmed();
}

// ShiftNo must match exactly. All six start/end pairs are read, blanks included.
std::optional<ShiftPeriods> shiftPeriods(const db::Connection& c, const QString& shiftNo) {
    QSqlQuery q = c.run(QStringLiteral("Select * From ShiftType Where ShiftNo = ?"), {shiftNo});
    if (!db::next(q)) return std::nullopt;
    ShiftPeriods p;
    p.shiftNo = q.value(QStringLiteral("ShiftNo")).toString();
    for (int i = 1; i <= 6; ++i) {
        p.starts << q.value(QStringLiteral("StartTime%1").arg(i)).toString();
        p.ends << q.value(QStringLiteral("EndTime%1").arg(i)).toString();
    }
    return p;
}

// Gives nothing for a missing row, a blank cell or a shift not found in ShiftType.
std::optional<ShiftPeriods> arrangedShift(const db::Connection& c, const QString& holderNo,
                                          const QDate& day) {
    const std::optional<QString> cell = rosterCell(c, holderNo, day);
    if (!cell || cell->isEmpty()) return std::nullopt;
    return shiftPeriods(c, *cell);
}

namespace {

// The roster cell a leave starting at `from` on `day` is judged by: the day
// before's when the time lies in that day's night part (05:00 after a night shift
// 22:00-06:00), the day's own otherwise.
std::optional<QString> leaveCell(const db::Connection& c, const QString& holderNo, const QDate& day,
                                 const QString& from) {
    const QDate before = day.addDays(-1);
    if (const std::optional<QString> cell = rosterCell(c, holderNo, before);
        cell && !cell->isEmpty())
        if (const std::optional<ShiftPeriods> p = shiftPeriods(c, *cell)) {
            // clockOf hands dayOfLeave the previous day's clock for that day only and null for any
            // other day.
            const ShiftClock night = ShiftClock::fromTexts(p->starts, p->ends);
            const auto clockOf = [&](const QDate& d) { return d == before ? &night : nullptr; };
            // from must already be a clock time; planEntry validates it before calling here.
            const ClockTime t = parseClockTime(from);
            if (dayOfLeave(civil(day, QTime(t.hour, t.minute)), clockOf) == before) return cell;
        }
    // Reached when the day before has no row, a blank cell or an unknown shift, or when the time
    // belongs to the day itself.
    return rosterCell(c, holderNo, day);
}

} // namespace

Plan planEntry(const db::Connection& c, Kind k, const Entry& in) {
    Entry e = in;
    // A holder typed as "number=name" keeps only the number.
    e.holderNo = TextBefore(e.holderNo, QStringLiteral("=")).trimmed();
    e.fromTime = normalTime(e.fromTime);
    e.toTime = normalTime(e.toTime);
    // An empty field is named; an empty unit would store the unit 0.
    const std::pair<bool, const char*> empties[] = {{e.holderNo.isEmpty(), "HolderNo"},
                                                    {isBlankTime(e.fromTime), "FromTime"},
                                                    {isBlankTime(e.toTime), "ToTime"},
                                                    {e.unit.trimmed().isEmpty(), "Unit"}};
    // Refuses the first empty field in this order and names it.
    for (const auto& [empty, field] : empties)
        if (empty)
            throw refusal("FieldEmpty", "Necessary Fields is empty!", QString::fromLatin1(field));
    if (!isClockTime(e.fromTime))
        throw Refusal(QStringLiteral("InvalidTime"),
                      QStringLiteral("Invalid Time! Hours run 00-23, minutes 00-59"),
                      QStringLiteral("FromTime"));
    if (!isClockTime(e.toTime))
        throw Refusal(QStringLiteral("InvalidTime"),
                      QStringLiteral("Invalid Time! Hours run 00-23, minutes 00-59"),
                      QStringLiteral("ToTime"));
    if (!e.date.isValid()) throw refusal("InvalidDate", "Invalid Date");
    Plan plan;
    if (k == Kind::OverTime) {
        // For overtime, a shift refusal comes before the holder check, and the plan has exactly
        // one row.
        const double total = overTimeTotal(arrangedShift(c, e.holderNo, e.date), e.attendNo,
                                           e.fromTime, e.toTime, e.unit);
        if (!db::next(c.run(QStringLiteral("Select HolderNo From HolderData Where HolderNo = ?"),
                            {e.holderNo})))
            throw refusal("HolderNotExists", "This 'No' is not exists!");
        plan.rows.append({e.date, total});
        return plan;
    }
    // The number of days applies only to leave; overtime ignores it.
    if (e.days < 1 || e.days > 31)
        throw refusal("InvalidDays", "The number of days must be a whole number from 1 to 31!");
    const std::optional<QString> firstCell = leaveCell(c, e.holderNo, e.date, e.fromTime);
    const std::optional<ShiftPeriods> first =
        firstCell && !firstCell->isEmpty() ? shiftPeriods(c, *firstCell) : std::nullopt;
    // The first day must have a shift: a missing roster row, a day off or an unknown shift are all
    // refused.
    if (!first) throw refusal("ShiftNotExists", "This 'Shift' is not exists!");
    const double firstTotal = leaveTotal(*first, e.fromTime, e.toTime, e.unit);
    plan.rows.append({e.date, firstTotal});
    // Each later day is judged by its own cell with the same times. For 3 days from a Friday with
    // Saturday blank, rows go to Friday and Sunday, and Saturday is skipped.
    for (int i = 1; i < e.days; ++i) {
        const QDate day = e.date.addDays(i);
        const std::optional<QString> cell = leaveCell(c, e.holderNo, day, e.fromTime);
        if (!cell) { // no roster for that month yet: as the first day
            plan.rows.append({day, firstTotal});
            continue;
        }
        if (cell->isEmpty()) { // a day off
            plan.skipped.append(day);
            continue;
        }
        const std::optional<ShiftPeriods> p = shiftPeriods(c, *cell);
        if (!p) throw refusal("ShiftNotExists", "This 'Shift' is not exists!", dayText(day));
        try {
            plan.rows.append({day, leaveTotal(*p, e.fromTime, e.toTime, e.unit)});
        } catch (const Refusal& r) {
            // Rethrown with the day as detail, so the message names which day failed.
            throw Refusal(r.key(), r.text(), dayText(day));
        }
    }
    return plan;
}

namespace {

QSqlRecord readRecord(const db::Connection& c, Kind k, qint64 dataNo) {
    QSqlQuery q =
        c.run(QStringLiteral("Select * From %1 Where DataNo = ?").arg(tableOf(k)), {dataNo});
    // Gives an empty record when no row matches, which callers take to mean the record is gone.
    return db::next(q) ? q.record() : QSqlRecord();
}

// The day a stored record is dated; invalid when it is gone.
QDate recordDay(const db::Connection& c, Kind k, qint64 dataNo) {
    const QSqlRecord r = readRecord(c, k, dataNo);
    return r.isEmpty() ? QDate() : civilFromValue(r.value(dateColumnOf(k))).date();
}

// The row's audit text as it stands now, read after the write.
QString after(const db::Connection& c, Kind k, qint64 dataNo) {
    return auditText(readRecord(c, k, dataNo), recordColumns(k));
}

} // namespace

SaveResult saveEntry(db::Connection& c, Kind k, const Entry& in, std::optional<qint64> dataNo,
                     const QString& changedBy) {
    Entry e = in;
    // An edit changes one record; with days 1 the plan has exactly one row.
    if (dataNo) e.days = 1;
    checkUnit(e.unit);
    // checkUnit has already refused every text unitText rejects, so a value is present here. The
    // stored unit is "1" or "0.5".
    e.unit = *unitText(e.unit);
    checkReason(e.reason);
    // Planning, checks, writes and audit rows all run in this transaction, committed only at the
    // end once every step has succeeded.
    db::Transaction tx(c);
    SaveResult result;
    result.plan = planEntry(c, k, e);
    checkHours(k, result.plan);
    const QString holder = TextBefore(e.holderNo, QStringLiteral("=")).trimmed();
    checkOverlap(c, k, holder, normalTime(e.fromTime), normalTime(e.toTime), result.plan, dataNo);
    // For an edit, the stored day's month must be open too, so a record cannot be moved out of a
    // closed month.
    if (dataNo) requireOpen(c, recordDay(c, k, *dataNo));
    for (const DayRow& row : result.plan.rows)
        requireOpen(c, row.day);
    if (k == Kind::Leave) refuseOverBalance(c, e, result.plan, dataNo);
    const ClockTime from = parseClockTime(normalTime(e.fromTime));
    const QString table = tableOf(k), date = dateColumnOf(k);
    // Holder, reason, code and unit fill the first four placeholders of both the Update and the
    // Insert.
    const QVariantList common{holder, e.reason,
                              TextBefore(e.attendNo, QStringLiteral("=")).trimmed(),
                              TextToFloat(e.unit)};
    for (const DayRow& row : result.plan.rows) {
        QVariantList v = common;
        // The date column gets the day at the from time, followed by the times and the row's
        // total.
        v << civil(row.day, QTime(from.hour, from.minute)) << normalTime(e.fromTime)
          << normalTime(e.toTime) << row.total;
        if (dataNo) {
            // Re-read inside the transaction to catch a record deleted meanwhile, and to give the
            // audit its text from before the change.
            const QSqlRecord before = readRecord(c, k, *dataNo);
            if (before.isEmpty())
                throw Error(QStringLiteral("RecordGone"),
                            QStringLiteral("This record was deleted by another user meanwhile."));
            v << *dataNo;
            c.run(QStringLiteral(
                      "Update %1 Set HolderNo = ?, Reason = ?, AttendNo = ?, Unit = ?, %2 = ?, "
                      "FromTime = ?, ToTime = ?, TotalTime = ? Where DataNo = ?")
                      .arg(table, date),
                  v);
            writeAudit(c, {{},
                           changedBy,
                           table,
                           QString::number(*dataNo),
                           QStringLiteral("edit"),
                           auditText(before, recordColumns(k)),
                           after(c, k, *dataNo)});
            result.keys << *dataNo;
        } else {
            // New records start unconfirmed, with Confirm 0; Returning supplies the key.
            QSqlQuery q = c.run(
                QStringLiteral("Insert Into %1 (HolderNo, Reason, AttendNo, Unit, %2, FromTime, "
                               "ToTime, TotalTime, Confirm) Values (?, ?, ?, ?, ?, ?, ?, ?, 0) "
                               "Returning DataNo")
                    .arg(table, date),
                v);
            if (!db::next(q)) throw Error(QStringLiteral("The new %1 row has no key.").arg(table));
            const qint64 key = q.value(0).toLongLong();
            writeAudit(c, {{},
                           changedBy,
                           table,
                           QString::number(key),
                           QStringLiteral("insert"),
                           QString(),
                           after(c, k, key)});
            result.keys << key;
        }
    }
    tx.commit();
    return result;
}

bool deleteRecord(db::Connection& c, Kind k, qint64 dataNo, const QString& changedBy,
                  const Removal& how) {
    db::Transaction tx(c);
    // Returns false when the record is gone, without writing anything.
    const QSqlRecord before = readRecord(c, k, dataNo);
    if (before.isEmpty()) return false;
    // The optional hook sees the stored record before the month check and the delete.
    if (how.before) how.before(before);
    requireOpen(c, civilFromValue(before.value(dateColumnOf(k))).date());
    c.run(QStringLiteral("Delete From %1 Where DataNo = ?").arg(tableOf(k)), {dataNo});
    // The caller supplies the audit action and the text after the change.
    writeAudit(c, {{},
                   changedBy,
                   tableOf(k),
                   QString::number(dataNo),
                   how.action,
                   auditText(before, recordColumns(k)),
                   how.after});
    tx.commit();
    return true;
}

} // namespace gravo::leave
