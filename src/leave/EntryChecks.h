#pragma once
#include "leave/LeaveRules.h"

namespace gravo::leave {

// What a save checks beyond the hours of the day (planEntry): the values as they
// will be stored, and the records already there. Each throws Refusal.

// The rounding unit as stored and counted: "1" or "0.5" for a text whose number is
// 1 or 0.5 ("1.0", " .5"), "1" for a blank text (the default); nothing for any
// other text ("abc", "-1", "0.25").
std::optional<QString> unitText(const QString& typed);
void checkUnit(const QString& typed);

// A reason fits its column and holds no control characters (line breaks, tabs,
// escapes), which would break the lists and exports it is shown in.
void checkReason(const QString& reason);

// An overtime whose times give no hours (18:00 to 18:00) records nothing.
void checkHours(Kind k, const Plan& plan);

// A record may not overlap another of the same holder on the same day in the same
// table: the same four hours entered twice would count eight. A record running
// past midnight is compared with the next day's too. `except` is the record being
// edited.
void checkOverlap(const db::Connection& c, Kind k, const QString& holderNo, const QString& from,
                  const QString& to, const Plan& plan, std::optional<qint64> except);

} // namespace gravo::leave
