#pragma once
#include "db/Connection.h"

#include <QDate>

namespace gravo::leave {

// The records a supervisor confirms: leave, overtime and the analysis' events.
enum class Confirmable { Leave, OverTime, Events };

const QString& tableOf(Confirmable t);

enum class ConfirmOutcome {
    Done,    // the record now holds the new value
    Changed, // someone else changed its Confirm meanwhile; nothing was written
    Missing, // the record no longer exists
};

// Sets Confirm of one record to `value`, provided it still holds `shown` (what the
// user clicked on), and writes the audit row with it. Nothing is written otherwise.
ConfirmOutcome setConfirm(db::Connection& c, Confirmable t, qint64 dataNo, int shown, int value,
                          const QString& changedBy);

// Confirms (value 1) or un-confirms (0) every record of a holder on a day (leave
// and overtime by their date, events by their scheduled time); returns how many
// records changed. One transaction, one audit row per record changed.
int confirmDay(db::Connection& c, Confirmable t, const QString& holderNo, const QDate& day,
               int value, const QString& changedBy);

} // namespace gravo::leave
