/*
 * Sets PatchDays for a month, for each holder whose AttendRule has BecomePatch = 1, to the sum of
 * that holder's confirmed overtime hours in the month. Inside one transaction it first refuses a
 * closed month, then sums the overtime per holder, reads the matching PatchData rows and updates
 * each by DataNo. Commit comes only after every update.
 */
#include "leave/PatchCredit.h"

#include "leave/MonthClose.h"
#include "syslib/CivilTime.h"

#include <QHash>

namespace gravo::leave {

int computePatchCredit(db::Connection& c, int year, int month) {
    const QDate first(year, month, 1);
    db::Transaction tx(c);
    // Refused before anything is read, so a closed month's credits stay as they were.
    requireOpen(c, year, month);
    // The month's confirmed overtime per holder, then the credit rows of the holders
    // whose rule says so, written by their key.
    QHash<QString, double> hours;
    {
        QSqlQuery q = c.runNamed(
            QStringLiteral("Select HolderNo, Sum(TotalTime) From OverTimeData Where Confirm = 1 "
                           "And OverTimeDate Between :date1 And :date2 Group By HolderNo"),
            {{QStringLiteral(":date1"), dayStart(first)},
             {QStringLiteral(":date2"), dayEnd(first.addMonths(1).addDays(-1))}});
        // Keys are trimmed and upper-cased so that PatchData's holder numbers match whatever their
        // case or padding; += joins groups that differ only in that way.
        while (q.next())
            hours[q.value(0).toString().trimmed().toUpper()] += q.value(1).toDouble();
    }
    QList<QPair<qint64, double>> credits;
    {
        QSqlQuery q = c.run(
            QStringLiteral("Select PatchData.DataNo, PatchData.HolderNo From PatchData Inner Join "
                           "AttendRule On AttendRule.HolderNo = PatchData.HolderNo Where "
                           "AttendRule.BecomePatch = 1 And PatchData.YearStr = ? And "
                           "PatchData.MonthStr = ?"),
            {QString::number(year), QString::number(month)});
        // A holder with no confirmed overtime in the month gets 0.0, which clears an earlier
        // credit.
        while (q.next())
            credits.append({q.value(0).toLongLong(),
                            hours.value(q.value(1).toString().trimmed().toUpper(), 0.0)});
    }
    // The rows are collected first and updated after, so the select has been read to its end
    // before any update.
    db::Prepared update(c, QStringLiteral("Update PatchData Set PatchDays = ? Where DataNo = ?"));
    for (const auto& [dataNo, credit] : credits)
        update.exec({credit, dataNo});
    tx.commit();
    // Counts the rows written, those set to 0 included.
    return int(credits.size());
}

} // namespace gravo::leave
