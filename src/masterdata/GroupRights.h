#pragma once
#include "db/Connection.h"

namespace gravo::masterdata {

// Rights a group may hold beyond the flags of its GroupData row. They live in
// GroupRight, so that GroupData keeps its columns; a group without a row for a
// right takes its GroupLevel flag, the administrators' right to set the groups.
inline constexpr const char* CloseMonthRight = "CloseMonth";

// Whether the group holds the right.
bool groupHasRight(const db::Connection& c, const QString& groupNo, const QString& right);
// Grants or withdraws a right of a group.
void setGroupRight(const db::Connection& c, const QString& groupNo, const QString& right,
                   bool granted);
// Removes every right of a group (the group is being deleted).
void removeGroupRights(const db::Connection& c, const QString& groupNo);

// Whether the holder's group is the administrators': its GroupLevel flag is set.
// Reopening a closed month needs it.
bool holderIsAdministrator(const db::Connection& c, const QString& holderNo);
// Whether the holder's group holds the right.
bool holderHasRight(const db::Connection& c, const QString& holderNo, const QString& right);

} // namespace gravo::masterdata
