#pragma once
#include "db/Connection.h"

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

// Checks a holder's PIN. A plain PIN stored by an older version is accepted once
// and replaced by its hash.
bool verifyHolderPin(const db::Connection& c, const QString& holderNo, const QString& pin);
// Stores a new PIN for a holder (as a hash).
void setHolderPin(const db::Connection& c, const QString& holderNo, const QString& pin);

// The group row by number (empty record when none).
QSqlRecord groupRow(const db::Connection& c, const QString& groupNo);

} // namespace gravo::frame
