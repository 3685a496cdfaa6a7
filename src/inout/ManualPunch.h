#pragma once
#include "db/Connection.h"

#include <QDateTime>

namespace gravo::inout {

// A punch typed in by a clerk for one a terminal missed (it was down, a card was
// forgotten). It is an AttendData row like any other, so the analysis uses it,
// but its gate is this one: that marks it as typed in, and only such a punch may
// be removed again. Its reason is kept in Remarks and in the audit trail.
inline constexpr const char* ManualGate = "MANUAL";

// Whether a punch's gate marks it as typed in.
bool isManualGate(const QString& controllerId);

// Adds a punch of the holder at the minute given (seconds are dropped), in one
// transaction with its audit row. Refused with nothing written when: the reason
// is empty (ReasonRequired); there is no such holder (HolderNotExists); the
// holder has a punch in that minute already (PunchExists: one holder, one
// minute, one punch); its month is closed (MonthClosed).
void addManualPunch(db::Connection& c, const QString& holderNo, const QDateTime& at,
                    const QString& reason, const QString& changedBy);

// Removes the holder's punch of that minute, with its audit row. Refused with
// nothing written when the reason is empty, there is no punch in that minute
// (PunchMissing), the punch came from a terminal (TerminalPunch: such a punch is
// never deleted; the right one is added instead), or its month is closed.
void removeManualPunch(db::Connection& c, const QString& holderNo, const QDateTime& at,
                       const QString& reason, const QString& changedBy);

} // namespace gravo::inout
