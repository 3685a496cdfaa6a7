#pragma once
#include "leave/Entitlements.h"
#include "leave/LeaveRules.h"

namespace gravo::leave {

// What makes a holder's balance of one code and year. Balance = entitled (grants
// and adjustments) + carried over − taken (confirmed leave) − expired, as of a
// date; unconfirmed leave is requested and not subtracted.
struct Balance {
    QString holderNo, holderName, department, attendNo;
    double entitled = 0, carried = 0, expired = 0, taken = 0, requested = 0;
    double left() const { return entitled + carried - expired - taken; }
};

struct BalanceQuery {
    int year = 0;
    QDate asOf;             // invalid: the year's last day
    QString department;     // empty: every department (see db::Conditions::department)
    QString holderNo;       // empty: every holder
    QString attendNo;       // empty: every counted code
    qint64 exceptLeave = 0; // a leave record left out (the one being edited)
};

// One row per holder and counted code, by holder number then code. Every figure
// is recomputed from the entitlement rows and the leave records.
QList<Balance> balances(const db::Connection& c, const BalanceQuery& q);

// One line of a holder's ledger: an entitlement row, a leave record (taken or
// requested, in days and the hours they were), or the expiry of carried-over days
// that no year-end has written yet.
struct LedgerLine {
    QString attendNo;
    QDate date;
    QString source;   // grant, carry-over, adjustment, expiry, taken, requested
    double days = 0;  // signed as it counts: leave and expiry negative
    double hours = 0; // leave only
    QString note;
    double left = 0; // the balance after this line (requested lines change nothing)
};
// Every line that makes the holder's figures of a year, per code then by date.
QList<LedgerLine> ledger(const db::Connection& c, const QString& holderNo, int year,
                         const QDate& asOf = QDate());

// What a year-end wrote.
struct YearEndResult {
    int carryRows = 0, expiryRows = 0;
    double carriedDays = 0, expiredDays = 0;
};
// Closes a year: writes the expiry rows of the year's carried-over days not taken
// by their expiry day, then carries what is left at the year's end into the next
// year, capped by the code. A holder and code that has its rows already gets none:
// a second run writes nothing. One transaction holding the run lock.
YearEndResult yearEnd(db::Connection& c, int year, const QString& changedBy);

// What a leave entry does to its balance: the days it takes, what is left before
// (confirmed leave and other requests subtracted) and after it.
struct EntryBalance {
    bool counted = false;
    QString attendNo;
    double days = 0, before = 0, after = 0;
    bool refuse = false; // the code refuses a leave past its balance
    bool over() const { return counted && after < 0 && days > 0; }
};
EntryBalance entryBalance(const db::Connection& c, const Entry& e, const Plan& plan,
                          std::optional<qint64> dataNo);

// The balance line and the over-balance message: "AL: 12.5 days left, 10.5 after
// this leave". `text` looks the message up (key, English default).
using TextOf = std::function<QString(const QString& key, const QString& def)>;
QString balanceLine(const EntryBalance& b, const TextOf& text);
QString overBalanceText(const EntryBalance& b, const TextOf& text);

// Throws Refusal OverBalance when the entry goes past a balance whose code refuses
// that; the save calls it before writing.
void refuseOverBalance(const db::Connection& c, const Entry& e, const Plan& plan,
                       std::optional<qint64> dataNo);

} // namespace gravo::leave
