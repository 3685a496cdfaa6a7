/*
 * Keeps the record of closed months: a month counts as closed when MonthClose holds a row for its
 * year and month, and these functions read, add and delete those rows. Writers call requireOpen
 * with the days they change and get a FilledError naming the month, who closed it and when.
 * closeMonth and reopenMonth change the row and write an audit entry with the reason, inside the
 * caller's transaction. The Locked variants wrap them in a transaction of their own and return the
 * state read after commit. monthFigures counts, for one month, the unconfirmed records and the
 * result cells still marked X.
 */
#include "leave/MonthClose.h"

#include "leave/AuditLog.h"
#include "schema/Tables.h"
#include "syslib/CivilTime.h"
#include "syslib/FilledError.h"

namespace gravo::leave {

namespace {

const QString table = QStringLiteral("MonthClose");

// Zero-pads to four and two digits: year 2026, month 3 gives "2026-03".
QString label(int year, int month) {
    return QStringLiteral("%1-%2")
        .arg(year, 4, 10, QLatin1Char('0'))
        .arg(month, 2, 10, QLatin1Char('0'));
}

QString stamp(const QDateTime& at) {
    return civilText(at).left(16);
}

// These bounds keep QDate(year, month, 1) in monthFigures a valid date; a month of 0 or 13 is
// refused before any query.
void checkMonth(int year, int month) {
    if (year < 1900 || year > 9999 || month < 1 || month > 12)
        throw Error(QStringLiteral("MonthInvalid"),
                    QStringLiteral("The month must be given as YYYY-MM!"));
}

// The reason as stored: one line, cut to the column.
QString storedReason(const QString& reason) {
    // simplified() turns line breaks and runs of blanks into single spaces and trims the ends, so
    // "  late\n  pay " is stored as "late pay"; the cut then keeps it within the Reason column's
    // width as the schema gives it.
    const int width = schema::charWidth(table, QStringLiteral("Reason"));
    return reason.simplified().left(width);
}

// The three values fill %1, %2 and %3 of MonthClosedText in that order; being noreturn, callers
// need no code after the call.
[[noreturn]] void refuse(const MonthState& s) {
    throw FilledError(QStringLiteral("MonthClosed"), QString::fromLatin1(MonthClosedText),
                      {s.label(), s.closedBy, stamp(s.closedAt)});
}

// Every month that holds a day of from..to.
QList<QPair<int, int>> monthsOf(QDate from, QDate to) {
    // A reversed range is taken as the same range.
    if (to < from) std::swap(from, to);
    QList<QPair<int, int>> out;
    // Starting at the first of from's month makes the last month count even when to's day is
    // earlier than from's: 2026-01-31..2026-03-15 steps Jan 1, Feb 1, Mar 1 and stops at Apr 1,
    // giving three months.
    for (QDate d(from.year(), from.month(), 1); d <= to; d = d.addMonths(1))
        out.append({d.year(), d.month()});
    return out;
}

// Reads the columns by position, in the order the Select statements list them. Year and month are
// stored as text and trimmed before toInt, which gives 0 for a text that is no number. Any row
// found means the month is closed.
MonthState stateFromRow(QSqlQuery& q) {
    MonthState s;
    s.year = q.value(0).toString().trimmed().toInt();
    s.month = q.value(1).toString().trimmed().toInt();
    s.closed = true;
    s.closedAt = civilFromValue(q.value(2));
    s.closedBy = q.value(3).toString();
    s.reason = q.value(4).toString();
    return s;
}

} // namespace

QString MonthState::label() const {
    return leave::label(year, month);
}

MonthState monthState(const db::Connection& c, int year, int month) {
    // Year and month are bound as plain decimal text, "3" not "03", the same form closeMonth
    // inserts.
    QSqlQuery q = c.run(QStringLiteral("Select YearStr, MonthStr, ClosedAt, ClosedBy, Reason From "
                                       "MonthClose Where YearStr = ? And MonthStr = ?"),
                        {QString::number(year), QString::number(month)});
    if (db::next(q)) return stateFromRow(q);
    // No row found: an open month, with closedAt left invalid and its texts empty.
    MonthState open;
    open.year = year;
    open.month = month;
    return open;
}

QList<MonthState> closedMonths(const db::Connection& c, const QDate& from, const QDate& to) {
    QList<MonthState> out;
    // An invalid end gives no months rather than a walk over a bad range.
    if (!from.isValid() || !to.isValid()) return out;
    // The table holds a row per closed month: a handful, read whole.
    QSqlQuery q = c.run(
        QStringLiteral("Select YearStr, MonthStr, ClosedAt, ClosedBy, Reason From MonthClose"));
    QList<MonthState> all;
    while (db::next(q))
        all.append(stateFromRow(q));
    // Walking the range's months in the outer loop puts the result in calendar order, oldest
    // first, whatever order the table returns.
    for (const auto& [y, m] : monthsOf(from, to))
        for (const MonthState& s : all)
            if (s.year == y && s.month == m) out.append(s);
    return out;
}

void requireOpen(const db::Connection& c, const QDate& from, const QDate& to) {
    const QList<MonthState> closed = closedMonths(c, from, to);
    // Only the oldest closed month of the range is named, even when several are closed.
    if (!closed.isEmpty()) refuse(closed.first());
}

void requireOpen(const db::Connection& c, const QDate& day) {
    requireOpen(c, day, day);
}

// Reads the one month directly instead of going through a date range.
void requireOpen(const db::Connection& c, int year, int month) {
    const MonthState s = monthState(c, year, month);
    if (s.closed) refuse(s);
}

void closeMonth(const db::Connection& c, int year, int month, const QString& closedBy,
                const QString& reason) {
    checkMonth(year, month);
    const MonthState before = monthState(c, year, month);
    // Checked before writing so that a second close inserts no second row; the message names who
    // closed it first.
    if (before.closed)
        throw FilledError(QStringLiteral("MonthAlreadyClosed"),
                          QStringLiteral("Month %1 is already closed (by %2 on %3)."),
                          {before.label(), before.closedBy, stamp(before.closedAt)});
    const QDateTime now = QDateTime::currentDateTime();
    // Milliseconds are dropped, so the stored ClosedAt and the audit's time, both taken from at,
    // are the same whole second.
    const QDateTime at =
        civil(now.date(), QTime(now.time().hour(), now.time().minute(), now.time().second()));
    const QString why = storedReason(reason);
    // ClosedBy is cut to 50 characters in the row, while the audit gets closedBy as given.
    c.run(QStringLiteral("Insert Into MonthClose (YearStr, MonthStr, ClosedAt, ClosedBy, Reason) "
                         "Values (?, ?, ?, ?, ?)"),
          {QString::number(year), QString::number(month), at, closedBy.left(50), why});
    // Closing has no before-text; an empty reason is allowed here and gives the after-text
    // "Reason=".
    writeAudit(c, {at, closedBy, table, label(year, month), QStringLiteral("close"), QString(),
                   QStringLiteral("Reason=") + why});
}

void reopenMonth(const db::Connection& c, int year, int month, const QString& reopenedBy,
                 const QString& reason) {
    checkMonth(year, month);
    const QString why = storedReason(reason);
    // The check is on the simplified text, so a reason of only blanks or line breaks is refused.
    // It comes before the state is read, so an empty reason is refused even for an open month.
    if (why.isEmpty())
        throw Error(QStringLiteral("ReasonRequired"), QStringLiteral("Please give a reason!"));
    const MonthState before = monthState(c, year, month);
    if (!before.closed)
        throw FilledError(QStringLiteral("MonthNotClosed"),
                          QStringLiteral("Month %1 is not closed."), {before.label()});
    // Deleting the row is what reopens the month; the audit's before-text keeps who closed it,
    // when and why, since the row that carried them is gone.
    c.run(QStringLiteral("Delete From MonthClose Where YearStr = ? And MonthStr = ?"),
          {QString::number(year), QString::number(month)});
    writeAudit(c, {{},
                   reopenedBy,
                   table,
                   before.label(),
                   QStringLiteral("reopen"),
                   QStringLiteral("ClosedBy=%1; ClosedAt=%2; Reason=%3")
                       .arg(before.closedBy, stamp(before.closedAt), before.reason),
                   QStringLiteral("Reason=") + why});
}

MonthState closeMonthLocked(db::Connection& c, int year, int month, const QString& closedBy,
                            const QString& reason) {
    db::RunTransaction t(c);
    // If closeMonth throws, commit is never reached and t goes out of scope uncommitted.
    closeMonth(c, year, month, closedBy, reason);
    t.commit();
    // Read after commit on the same connection, so it reports the row as stored.
    return monthState(c, year, month);
}

MonthState reopenMonthLocked(db::Connection& c, int year, int month, const QString& reopenedBy,
                             const QString& reason) {
    db::RunTransaction t(c);
    reopenMonth(c, year, month, reopenedBy, reason);
    t.commit();
    return monthState(c, year, month);
}

MonthFigures monthFigures(const db::Connection& c, int year, int month) {
    checkMonth(year, month);
    MonthFigures f;
    const QDate first(year, month, 1);
    // The last day is the first of the next month less one day: for 2026-02-01 that is 2026-03-01
    // less one, 2026-02-28.
    const db::Values range{dayStart(first), dayEnd(first.addMonths(1).addDays(-1))};
    const auto count = [&](const QString& sql, const db::Values& v) {
        QSqlQuery q = c.run(sql, v);
        // A query that returns no row counts as 0.
        return db::next(q) ? q.value(0).toInt() : 0;
    };
    // Coalesce makes a null Confirm count as unconfirmed, like any value other than 1.
    f.unconfirmedLeave = count(QStringLiteral("Select Count(*) From LeaveData Where LeaveDate "
                                              "Between ? And ? And Coalesce(Confirm, 0) <> 1"),
                               range);
    f.unconfirmedOverTime =
        count(QStringLiteral("Select Count(*) From OverTimeData Where "
                             "OverTimeDate Between ? And ? And Coalesce(Confirm, 0) <> 1"),
              range);
    f.unconfirmedEvents = count(QStringLiteral("Select Count(*) From AbsentData Where ScheDateTime "
                                               "Between ? And ? And Coalesce(Confirm, 0) <> 1"),
                                range);
    QString days;
    // Column 0 is HolderNo, so value(d) below is the Day d column.
    for (int d = 1; d <= 31; ++d)
        days += QStringLiteral(", Day%1").arg(d);
    QSqlQuery q = c.run(QStringLiteral("Select HolderNo") + days +
                            QStringLiteral(" From AttendResult Where YearStr = ? And MonthStr = ?"),
                        {QString::number(year), QString::number(month)});
    QSet<QString> holders;
    while (db::next(q)) {
        // Holders are trimmed and upper-cased so that several rows of one holder count once, while
        // every row's X cells are added to absentDays.
        holders.insert(q.value(0).toString().trimmed().toUpper());
        for (int d = 1; d <= 31; ++d)
            if (q.value(d).toString().trimmed().compare(QLatin1String("X"), Qt::CaseInsensitive) ==
                0)
                ++f.absentDays;
    }
    f.holders = int(holders.size());
    return f;
}

} // namespace gravo::leave
