#pragma once
#include "db/Connection.h"

#include <optional>
#include <QHash>

namespace gravo::masterdata {

// The code under which the payroll program takes an attendance code's figure, and
// the unit it counts that figure in.
enum class PayUnit { Hours, Days };

struct PayCode {
    QString attendNo;
    QString code;
    PayUnit unit = PayUnit::Hours;
};

// "hours" / "days"; a stored text that is neither reads as hours.
QString payUnitText(PayUnit u);
// The unit a text names ("hours", "days", ignoring case); nullopt for anything else.
std::optional<PayUnit> payUnitOf(const QString& text);

// Every attendance code's pay code, by the attendance code in upper case.
QHash<QString, PayCode> payCodes(const db::Connection& c);
// One attendance code's pay code; an empty code when it has none.
PayCode payCodeOf(const db::Connection& c, const QString& attendNo);

// Stores an attendance code's pay code and unit; an empty code removes it. Throws
// gravo::Error ("NoSuchAttendType") when a code is given to an attendance code
// that does not exist.
void setPayCode(db::Connection& c, const PayCode& p);

} // namespace gravo::masterdata
