#pragma once
#include "db/Connection.h"

#include <optional>
#include <QDate>
#include <QMap>
#include <QStringList>

namespace gravo::leave {

// How a leave code is counted. A code without a row has no balance.
struct CodeRule {
    QString attendNo;
    bool counted = false;    // whether the code has a balance at all
    double yearDays = 0;     // the yearly entitlement a grant gives by default
    double carryCap = 0;     // at most this many days are carried into the next year
    QString expiryDay;       // "MM-DD": carried days not taken by then expire; empty: never
    bool proRata = false;    // grants follow the months a holder is in service
    double dayHours = 8;     // a day's hours where the roster has no shift
    bool refuseOver = false; // a leave past the balance is refused (else asked about)

    // The day carried-over days of `year` expire (the last of a short February).
    std::optional<QDate> expiryDate(int year) const;
};

// The rules of every code that has a row, by code (upper case).
QMap<QString, CodeRule> codeRules(const db::Connection& c);
std::optional<CodeRule> codeRule(const db::Connection& c, const QString& attendNo);
// Throws the reason when a rule cannot be stored (an expiry day not MM-DD, negative
// days, a day of no or more than 24 hours).
void checkCodeRule(const CodeRule& r);
// Stores a code's rule, audited; a rule equal to the stored one writes nothing.
void saveCodeRule(db::Connection& c, const CodeRule& r, const QString& changedBy);
// Removes a code's rule (audited); nothing when it has none.
void removeCodeRule(db::Connection& c, const QString& attendNo, const QString& changedBy);

// When a holder joined and left; invalid dates where not known.
struct Service {
    QDate joined, left;
};
Service holderService(const db::Connection& c, const QString& holderNo);
// Throws the reason when the dates cannot be stored (leaving before joining).
void checkService(const Service& s);
// Stores a holder's dates, audited; dates equal to the stored ones write nothing.
void setHolderService(db::Connection& c, const QString& holderNo, const Service& s,
                      const QString& changedBy);

// The months of `year` a holder is in service, a month counting when he is in
// service on its 15th: 12 when no dates are known.
int serviceMonths(const Service& s, int year);
// The yearly days in proportion to those months, to the half day.
double proRataDays(double yearDays, int months);

// One row of the entitlement ledger. Rows are only ever added: a correction is an
// adjustment row with a note. Expiry rows hold negative days.
struct Entitlement {
    qint64 dataNo = 0;
    QString holderNo;
    int year = 0;
    QString attendNo;
    double days = 0;
    QString source; // grant, carry-over, adjustment, expiry
    QString note;
    QDate date; // the day it takes effect
};
const QStringList& entitlementSources();

// Adds a row and its audit row (the caller's transaction covers both). Throws
// gravo::Error for an unknown source, or holder unless the caller knows him.
qint64 addEntitlement(const db::Connection& c, const Entitlement& e, const QString& changedBy,
                      bool holderKnown = false);

// What a grant wrote: rows, holders skipped because they already have the
// year's grant of the code or no months in service, and the days in all.
struct GrantResult {
    int written = 0, alreadyGranted = 0, outOfService = 0;
    double days = 0;
};
// Grants the code's days of a year to each holder, in one transaction: `days`, or
// the code's yearly entitlement; pro rata where the code says so. A holder who has
// the year's grant of the code already is skipped: corrections are adjustments.
// With `adjustment`, writes one adjustment row each (days may be negative; the note
// is required). Throws gravo::Error for an uncounted code or a missing note.
GrantResult grant(db::Connection& c, const QStringList& holders, const QString& attendNo, int year,
                  std::optional<double> days, const QString& note, bool adjustment,
                  const QString& changedBy);

// The holders of a department (empty: all; db::noDepartment(): those without one).
QStringList holdersOf(const db::Connection& c, const QString& department);

} // namespace gravo::leave
