/*
 * Answers questions about rights from GroupRight rows and falls back on a group's GroupLevel flag
 * when no row exists. It finds a holder's group through HolderData.
 */
#include "masterdata/GroupRights.h"

namespace gravo::masterdata {

namespace {

bool groupLevel(const db::Connection& c, const QString& groupNo) {
    QSqlQuery q =
        c.run(QStringLiteral("Select GroupLevel From GroupData Where GroupNo = ?"), {groupNo});
    // A group with no GroupData row counts as level 0, so its fallback grants nothing.
    return db::next(q) && q.value(0).toInt() != 0;
}

QString groupOf(const db::Connection& c, const QString& holderNo) {
    QSqlQuery q =
        c.run(QStringLiteral("Select GroupNo From HolderData Where HolderNo = ?"), {holderNo});
    return db::next(q) ? q.value(0).toString() : QString();
}

} // namespace

bool groupHasRight(const db::Connection& c, const QString& groupNo, const QString& right) {
    QSqlQuery q =
        c.run(QStringLiteral("Select Granted From GroupRight Where GroupNo = ? And RightName = ?"),
              {groupNo, right});
    // An explicit row decides the answer. For example, Granted 0 withholds the right even from a
    // group whose GroupLevel is 1.
    if (db::next(q)) return q.value(0).toInt() != 0;
    return groupLevel(c, groupNo);
}

void setGroupRight(const db::Connection& c, const QString& groupNo, const QString& right,
                   bool granted) {
    // Deleting before inserting leaves at most one row per group and right, whether or not one
    // existed.
    c.run(QStringLiteral("Delete From GroupRight Where GroupNo = ? And RightName = ?"),
          {groupNo, right});
    c.run(QStringLiteral("Insert Into GroupRight (GroupNo, RightName, Granted) Values (?, ?, ?)"),
          {groupNo, right, granted ? 1 : 0});
}

void removeGroupRights(const db::Connection& c, const QString& groupNo) {
    c.run(QStringLiteral("Delete From GroupRight Where GroupNo = ?"), {groupNo});
}

bool holderIsAdministrator(const db::Connection& c, const QString& holderNo) {
    const QString group = groupOf(c, holderNo);
    // A holder with no row, or with a blank group, holds nothing.
    return !group.isEmpty() && groupLevel(c, group);
}

bool holderHasRight(const db::Connection& c, const QString& holderNo, const QString& right) {
    const QString group = groupOf(c, holderNo);
    return !group.isEmpty() && groupHasRight(c, group, right);
}

} // namespace gravo::masterdata
