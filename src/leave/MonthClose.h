#pragma once
#include "db/Connection.h"

#include <QDate>
#include <QDateTime>

namespace gravo::leave {

// A month whose figures payroll has used is closed: no change dated in it is
// written until someone with the administrators' permission reopens it. The
// closed months are the rows of MonthClose.
struct MonthState {
    int year = 0;
    int month = 0;
    bool closed = false;
    QDateTime closedAt; // invalid while open
    QString closedBy;
    QString reason;

    // "2026-11"
    QString label() const;
};

// The English refusal (message key MonthClosed); %1 the month, %2 who closed it,
// %3 when.
inline constexpr const char* MonthClosedText =
    "Month %1 was closed by %2 on %3; nothing was changed.";

// The state of one month.
MonthState monthState(const db::Connection& c, int year, int month);

// The closed months that hold a day of from..to, oldest first.
QList<MonthState> closedMonths(const db::Connection& c, const QDate& from, const QDate& to);

// The check every writer makes with the day or days it is about to change:
// throws gravo::Error MonthClosed, naming the first closed month among them and
// who closed it, when one is closed. A writer calls it inside the transaction of
// its change, before it writes anything.
void requireOpen(const db::Connection& c, const QDate& from, const QDate& to);
void requireOpen(const db::Connection& c, const QDate& day);
void requireOpen(const db::Connection& c, int year, int month);

// Closes or reopens a month inside the caller's transaction (the caller holds the
// run lock, so that no analysis of the month is half way), and writes the audit
// row with the reason. Closing a closed month throws MonthAlreadyClosed, reopening
// an open one MonthNotClosed; reopening needs a reason (ReasonRequired).
void closeMonth(const db::Connection& c, int year, int month, const QString& closedBy,
                const QString& reason);
void reopenMonth(const db::Connection& c, int year, int month, const QString& reopenedBy,
                 const QString& reason);

// The same in a transaction of their own that holds the run lock: they wait for a
// run in progress (an analysis, an import, provisioning) to end, and give up with
// RunInProgress after the busy timeout. They return the month's state after.
MonthState closeMonthLocked(db::Connection& c, int year, int month, const QString& closedBy,
                            const QString& reason);
MonthState reopenMonthLocked(db::Connection& c, int year, int month, const QString& reopenedBy,
                             const QString& reason);

// What closing a month freezes.
struct MonthFigures {
    int holders = 0;             // holders with an analysis result in the month
    int unconfirmedLeave = 0;    // leave records not confirmed
    int unconfirmedOverTime = 0; // overtime records not confirmed
    int unconfirmedEvents = 0;   // late, early and absent events not confirmed
    int absentDays = 0;          // result cells still "X"
};
MonthFigures monthFigures(const db::Connection& c, int year, int month);

} // namespace gravo::leave
