#pragma once
#include "db/Connection.h"

#include <QDate>
#include <QDateTime>
#include <QSqlRecord>

namespace gravo::leave {

// One change that HR must be able to answer for: who changed which record of
// which table, when, how, and the values before and after as short text.
struct AuditEntry {
    QDateTime when;    // set by writeAudit when empty
    QString changedBy; // the logged-in holder, or "os:<user>" for the command line
    QString table;
    QString recordKey;
    QString action; // insert, edit, delete, confirm, unconfirm, login-failed
    QString before;
    QString after;
};

// Writes one audit row on the connection; the caller's transaction covers it, so
// the change and its trail are stored together or not at all.
void writeAudit(const db::Connection& c, const AuditEntry& e);

// The audit rows of a range of days (either end open when invalid), oldest first.
QList<AuditEntry> auditEntries(const db::Connection& c, const QDate& from, const QDate& to);

// A row's values as "Column=value; Column=value", dates as YYYY-MM-DD HH:MM,
// cut to what the audit column holds.
QString auditText(const QSqlRecord& r, const QStringList& columns);

// Who the command line acts for: "os:" and the operating-system user.
QString commandLineUser();

} // namespace gravo::leave
