/*
 * Changes the Confirm flag of leave, overtime and event records, either one record at a time or
 * for a holder's whole day, with an audit row for each change. Both paths go through update, which
 * rereads the row, checks its day with requireOpen, and writes only where Confirm still holds the
 * value it read. It then audits the row as it was before and after. A Confirm of 1 counts as
 * confirmed; any other value counts as not.
 */
#include "leave/Confirmations.h"

#include "leave/AuditLog.h"
#include "leave/MonthClose.h"
#include "schema/Ddl.h"
#include "syslib/CivilTime.h"

#include <QSqlRecord>

namespace gravo::leave {

namespace {

// Any kind other than leave and overtime maps to the events' ScheDateTime.
const QString& dateColumn(Confirmable t) {
    static const QString leave = QStringLiteral("LeaveDate"),
                         overtime = QStringLiteral("OverTimeDate"),
                         events = QStringLiteral("ScheDateTime");
    return t == Confirmable::Leave ? leave : t == Confirmable::OverTime ? overtime : events;
}

// Events have no from, to and total columns, so their audit text lists other columns.
QStringList auditColumns(Confirmable t) {
    if (t == Confirmable::Events)
        return {QStringLiteral("HolderNo"),     QStringLiteral("AttendNo"),
                QStringLiteral("ScheDateTime"), QStringLiteral("RecDateTime"),
                QStringLiteral("DeltaTime"),    QStringLiteral("Confirm")};
    return {QStringLiteral("HolderNo"), QStringLiteral("AttendNo"), dateColumn(t),
            QStringLiteral("FromTime"), QStringLiteral("ToTime"),   QStringLiteral("TotalTime"),
            QStringLiteral("Confirm")};
}

QSqlRecord readRow(const db::Connection& c, Confirmable t, qint64 dataNo) {
    QSqlQuery q =
        c.run(QStringLiteral("Select * From %1 Where DataNo = ?").arg(tableOf(t)), {dataNo});
    return db::next(q) ? q.record() : QSqlRecord();
}

// Writes the new value over the one expected; true when the row held it.
bool update(db::Connection& c, Confirmable t, qint64 dataNo, int expected, int value,
            const QString& changedBy) {
    // A missing row or a Confirm that differs from expected returns false with nothing written.
    const QSqlRecord before = readRow(c, t, dataNo);
    if (before.isEmpty() || before.value(QStringLiteral("Confirm")).toInt() != expected)
        return false;
    requireOpen(c, civilFromValue(before.value(dateColumn(t))).date());
    // The Confirm = expected condition catches a change made between the read and the write; then
    // no row is affected and false is returned before any audit.
    QSqlQuery q = c.run(QStringLiteral("Update %1 Set Confirm = ? Where DataNo = ? And Confirm = ?")
                            .arg(tableOf(t)),
                        {value, dataNo, expected});
    if (q.numRowsAffected() != 1) return false;
    // The after text is read again once the update has run, so it shows what is stored.
    writeAudit(c, {{},
                   changedBy,
                   tableOf(t),
                   QString::number(dataNo),
                   value == 1 ? QStringLiteral("confirm") : QStringLiteral("unconfirm"),
                   auditText(before, auditColumns(t)),
                   auditText(readRow(c, t, dataNo), auditColumns(t))});
    return true;
}

} // namespace

const QString& tableOf(Confirmable t) {
    static const QString leave = QStringLiteral("LeaveData"),
                         overtime = QStringLiteral("OverTimeData"),
                         events = QStringLiteral("AbsentData");
    return t == Confirmable::Leave ? leave : t == Confirmable::OverTime ? overtime : events;
}

ConfirmOutcome setConfirm(db::Connection& c, Confirmable t, qint64 dataNo, int shown, int value,
                          const QString& changedBy) {
    db::Transaction tx(c);
    // Anything but 1 shows as not confirmed.
    const QSqlRecord row = readRow(c, t, dataNo);
    // Missing and Changed return without commit, so nothing of this call is kept.
    if (row.isEmpty()) return ConfirmOutcome::Missing;
    const int stored = row.value(QStringLiteral("Confirm")).toInt();
    // Example: stored 2 and shown 0 both mean not confirmed, so the update goes ahead and expects
    // 2.
    if ((stored == 1) != (shown == 1)) return ConfirmOutcome::Changed;
    if (!update(c, t, dataNo, stored, value, changedBy)) return ConfirmOutcome::Changed;
    tx.commit();
    return ConfirmOutcome::Done;
}

int confirmDay(db::Connection& c, Confirmable t, const QString& holderNo, const QDate& day,
               int value, const QString& changedBy) {
    db::Transaction tx(c);
    // %1 is the table, %2 its date column and %3 the HolderNo condition from schema::keyEquals;
    // the day runs from dayStart to dayEnd.
    QSqlQuery q =
        c.run(QStringLiteral("Select DataNo, Confirm From %1 Where %3 And %2 Between ? And ? "
                             "Order By DataNo")
                  .arg(tableOf(t), dateColumn(t),
                       schema::keyEquals(c.dialect(), tableOf(t), QStringLiteral("HolderNo"),
                                         QStringLiteral("HolderNo"))),
              {holderNo, dayStart(day), dayEnd(day)});
    // Every row is gathered first; each one is then reread and checked again inside update.
    QList<QPair<qint64, int>> rows;
    while (db::next(q))
        rows.append({q.value(0).toLongLong(), q.value(1).toInt()});
    int changed = 0;
    // Records already in the asked state are skipped, so value 0 leaves a stored 2 alone; records
    // changed meanwhile fail update and are not counted.
    for (const auto& [no, stored] : rows)
        if ((stored == 1) != (value == 1) && update(c, t, no, stored, value, changedBy)) ++changed;
    tx.commit();
    return changed;
}

} // namespace gravo::leave
