#pragma once
#include "db/Connection.h"

namespace gravo::leave {

// Credits the month's confirmed overtime to every holder whose attendance rule says
// that overtime becomes patch time: PatchDays of his PatchData row of that month
// becomes the sum of his confirmed overtime hours in the month, and 0 when he has
// none (so a credit goes when its overtime is un-confirmed). Holders whose rule does
// not say so keep their value. One transaction; returns the rows credited.
int computePatchCredit(db::Connection& c, int year, int month);

} // namespace gravo::leave
