#pragma once
#include "db/Connection.h"
#include "syslib/LoginAttempts.h"

#include <QDateTime>
#include <QMap>
#include <QSqlRecord>
#include <vector>

namespace gravo::frame {

// One permission flag of GroupData and the menu item (and tool button) it governs.
struct Permission {
    const char* flag;
    const char* menuItem;
    const char* toolButton; // nullptr when none
};
const std::vector<Permission>& permissionTable();

// Enabled state of every governed menu item and tool button for a group row: any
// value other than 0 grants.
QMap<QString, bool> DecideBtn(const QSqlRecord& group);

struct ListEntry {
    QString key;
    QString name;
};
QList<ListEntry> loginGroups(const db::Connection& c);
QList<ListEntry> loginHolders(const db::Connection& c, const QString& groupNo);

// The administrator that a new database starts with. He alone may come in without
// a PIN, and only to choose one: a holder without a PIN is refused, or anyone at
// the PC could log in as him.
inline constexpr const char* BuiltInAdmin = "0000";

enum class PinLogin {
    Right,        // the holder may log in
    Wrong,        // wrong PIN (counted, and written to the audit trail)
    NewPinNeeded, // the built-in administrator without a PIN: he must choose one now
    NoPin,        // any other holder without a PIN: refused until one is set
    Waiting,      // too many wrong PINs: the try was not checked
};

// Checks a login try. A plain PIN stored by an older version is accepted once and
// replaced by its hash. `origin` says where the try came from when not from this
// PC (the address of a browser), for the audit trail.
PinLogin checkLogin(const db::Connection& c, LoginAttempts& attempts, const QString& holderNo,
                    const QString& pin, const QString& origin = QString());

// Stores a new PIN for a holder (as a hash). False when there is no such holder.
bool setHolderPin(const db::Connection& c, const QString& holderNo, const QString& pin);
// Stores the first PIN of a holder who has none; false when one was set meanwhile
// (by another desktop on the same database), which then stays.
bool setFirstPin(const db::Connection& c, const QString& holderNo, const QString& pin);

// Writes a wrong PIN into the audit trail (when, and which holder was tried), next
// to the changes of leave and overtime; never the PIN itself.
void recordFailedLogin(const db::Connection& c, const QString& holderNo, const QDateTime& when,
                       const QString& origin = QString());

// The group row by number (empty record when none).
QSqlRecord groupRow(const db::Connection& c, const QString& groupNo);

} // namespace gravo::frame
