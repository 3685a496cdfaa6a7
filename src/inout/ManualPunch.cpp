/*
 * Adds and removes hand-typed punches in AttendData, each in one transaction together with its
 * audit row. Both paths first require a non-empty reason, cut the time down to its minute, and
 * look up the holder's punches in that minute with punchesInMinute. Adding refuses when that
 * minute already holds a punch, while removing refuses unless every punch found carries the manual
 * gate. Each path checks that the month is open inside the transaction, so a refusal leaves
 * nothing written.
 */
#include "inout/ManualPunch.h"

#include "leave/AuditLog.h"
#include "leave/MonthClose.h"
#include "schema/Ddl.h"
#include "syslib/CivilTime.h"
#include "syslib/FilledError.h"

namespace gravo::inout {

namespace {

const QString Table = QStringLiteral("AttendData");

// Drops seconds and milliseconds: 08:15:42.5 becomes 08:15:00, so adding, removing and the minute
// query all work on the same key.
QDateTime minuteOf(const QDateTime& at) {
    return civil(at.date(), QTime(at.time().hour(), at.time().minute()));
}

// The first 16 characters of civilText, used in messages and audit values.
QString stamp(const QDateTime& at) {
    return civilText(at).left(16);
}

// The reason as stored in Remarks: one line, required.
QString checkedReason(const QString& reason) {
    // simplified turns line breaks and runs of whitespace into single spaces; the cut keeps the
    // insert within the Remarks column.
    const QString why = reason.simplified();
    if (why.isEmpty())
        throw Error(QStringLiteral("ReasonRequired"), QStringLiteral("Please give a reason!"));
    return why.left(schema::charWidth(Table, QStringLiteral("Remarks")));
}

struct Punch {
    qint64 dataNo = 0;
    QString gate;
};

// The holder's punches in the minute of `at`.
QList<Punch> punchesInMinute(const db::Connection& c, const QString& holderNo,
                             const QDateTime& at) {
    // A half-open range: for 08:15, a punch at 08:15:59 is found and one at 08:16:00 is not; Order
    // By DataNo deletes and audits in insertion order.
    const QDateTime from = minuteOf(at);
    QSqlQuery q =
        c.run(QStringLiteral("Select DataNo, ControllerID From AttendData Where ") +
                  schema::keyEquals(c.dialect(), Table, QStringLiteral("HolderNo")) +
                  QStringLiteral(" And RecDateTime >= ? And RecDateTime < ? Order By DataNo"),
              {holderNo, from, from.addSecs(60)});
    QList<Punch> out;
    while (db::next(q))
        out.append({q.value(0).toLongLong(), q.value(1).toString().trimmed()});
    return out;
}

QString auditValues(const QString& holderNo, const QDateTime& at, const QString& gate,
                    const QString& reason) {
    return QStringLiteral("HolderNo=%1; RecDateTime=%2; ControllerID=%3; Reason=%4")
        .arg(holderNo, stamp(at), gate, reason);
}

} // namespace

bool isManualGate(const QString& controllerId) {
    return controllerId.trimmed().compare(QLatin1String(ManualGate), Qt::CaseInsensitive) == 0;
}

void addManualPunch(db::Connection& c, const QString& holderNo, const QDateTime& at,
                    const QString& reason, const QString& changedBy) {
    const QString why = checkedReason(reason);
    const QDateTime when = minuteOf(at);
    db::Transaction tx(c);
    QSqlQuery h =
        c.run(QStringLiteral("Select HolderNo, CardNo From HolderData Where HolderNo = ?"),
              {holderNo.trimmed()});
    // The number is trimmed for the lookup; from here on the HolderNo stored in the row is used,
    // not the caller's text.
    if (!db::next(h))
        throw Error(QStringLiteral("HolderNotExists"), QStringLiteral("This 'No' is not exists!"));
    const QString no = h.value(0).toString();
    // The punch key is card and time: a holder without a card punches under his number.
    QString card = h.value(1).toString().trimmed();
    if (card.isEmpty()) card = no;
    h.finish();
    // Checked inside the transaction, after the holder lookup, so an unknown holder is reported
    // before a closed month.
    leave::requireOpen(c, when.date());
    if (!punchesInMinute(c, no, when).isEmpty())
        throw FilledError(QStringLiteral("PunchExists"),
                          QStringLiteral("%1 has a punch at %2 already."), {no, stamp(when)});
    // Creates the manual gate's ControllerData row the first time; later calls leave the existing
    // row as it is.
    c.run(QStringLiteral("Insert Into ControllerData (ControllerID, StationName) Values (?, ?) On "
                         "Conflict Do Nothing"),
          {QString::fromLatin1(ManualGate), QStringLiteral("Manual")});
    QSqlQuery q =
        c.run(QStringLiteral("Insert Into AttendData (ControllerID, CardNo, RecDateTime, "
                             "HolderNo, Remarks) Values (?, ?, ?, ?, ?) Returning DataNo"),
              {QString::fromLatin1(ManualGate), card, when, no, why});
    // When Returning yields no row, the audit row is written with an empty key.
    const QString key = db::next(q) ? q.value(0).toString() : QString();
    q.finish(); // SQLite commits only once no statement is left running
    leave::writeAudit(c, {{},
                          changedBy,
                          Table,
                          key,
                          QStringLiteral("insert"),
                          QString(),
                          auditValues(no, when, QString::fromLatin1(ManualGate), why)});
    tx.commit();
}

void removeManualPunch(db::Connection& c, const QString& holderNo, const QDateTime& at,
                       const QString& reason, const QString& changedBy) {
    const QString why = checkedReason(reason);
    const QDateTime when = minuteOf(at);
    db::Transaction tx(c);
    const QList<Punch> punches = punchesInMinute(c, holderNo.trimmed(), when);
    if (punches.isEmpty())
        throw FilledError(QStringLiteral("PunchMissing"), QStringLiteral("%1 has no punch at %2."),
                          {holderNo.trimmed(), stamp(when)});
    // Every punch is checked before any delete, so a single terminal punch in the minute refuses
    // the whole removal.
    for (const Punch& p : punches)
        if (!isManualGate(p.gate))
            throw FilledError(
                QStringLiteral("TerminalPunch"),
                QStringLiteral("The punch of %1 at %2 came from a terminal: such a "
                               "punch is never deleted. Add the right punch instead."),
                {holderNo.trimmed(), stamp(when)});
    // Comes after the punch checks, so PunchMissing and TerminalPunch are reported before a closed
    // month.
    leave::requireOpen(c, when.date());
    // Each deleted row gets its own audit row: the old values in one slot and the reason in the
    // other.
    for (const Punch& p : punches) {
        c.run(QStringLiteral("Delete From AttendData Where DataNo = ?"), {p.dataNo});
        leave::writeAudit(c, {{},
                              changedBy,
                              Table,
                              QString::number(p.dataNo),
                              QStringLiteral("delete"),
                              auditValues(holderNo.trimmed(), when, p.gate, QString()),
                              QStringLiteral("Reason=") + why});
    }
    tx.commit();
}

} // namespace gravo::inout
