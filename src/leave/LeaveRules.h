#pragma once
#include "db/Connection.h"
#include "syslib/Error.h"

#include <functional>
#include <optional>
#include <QDate>
#include <QSqlRecord>
#include <QStringList>

namespace gravo {
class Session;
}

namespace gravo::leave {

// Leave must lie inside the holder's working periods of the day; overtime must lie
// outside them. Both are kept in tables of the same shape.
enum class Kind { Leave, OverTime };

const QString& tableOf(Kind k);      // LeaveData, OverTimeData
const QString& dateColumnOf(Kind k); // LeaveDate, OverTimeDate

// Whether time t (HH:MM) lies in the period start..end, the ends included for
// leave and excluded for overtime. A period that ends before it starts runs past
// midnight; a period left blank holds no time.
bool IsTimeField(const QString& start, const QString& end, const QString& t, bool inclusive);

// The working periods of one shift: up to six start/end pairs as stored.
struct ShiftPeriods {
    QString shiftNo;
    QStringList starts, ends;
};

// A refusal of the entry rules, with the message key of the Common file, its
// English default, and what it concerns (a field or a day), shown after it. A
// message with a place for a value (%1) gets `value` there.
class Refusal : public Error {
public:
    Refusal(const QString& key, const QString& text, QString detail = QString(),
            QString value = QString())
        : Error(key, value.isEmpty() ? text : text.arg(value)), detail_(std::move(detail)),
          template_(text), value_(std::move(value)) {}
    const QString& detail() const { return detail_; }
    // The English message before its value is put in, and that value.
    const QString& messageTemplate() const { return template_; }
    const QString& value() const { return value_; }

private:
    QString detail_, template_, value_;
};

// The refusal as a user reads it: the Common file's message, then the field's
// caption or the day it concerns.
QString describe(const Refusal& r, const Session& s);

// Hours of a leave from..to inside the periods; throws Refusal NotInSche when an
// end lies in no period. Unit "1" counts whole clock hours, other units half hours.
double leaveTotal(const ShiftPeriods& p, const QString& from, const QString& to,
                  const QString& unit);
// Hours of an overtime; with no shift only the kinds GJ and JJ are accepted
// (ShiftNotExists otherwise); an end strictly inside a period is refused
// (OverlappingSche).
double overTimeTotal(const std::optional<ShiftPeriods>& p, const QString& kind, const QString& from,
                     const QString& to, const QString& unit);

// The holder's roster cell of a day: nothing when the month has no roster row,
// an empty text for a day without shift.
std::optional<QString> rosterCell(const db::Connection& c, const QString& holderNo,
                                  const QDate& day);
// The periods of a shift; nothing when no such shift exists.
std::optional<ShiftPeriods> shiftPeriods(const db::Connection& c, const QString& shiftNo);
// The arranged shift of a holder's day; nothing when there is none.
std::optional<ShiftPeriods> arrangedShift(const db::Connection& c, const QString& holderNo,
                                          const QDate& day);

// What a user typed for one leave or overtime.
struct Entry {
    QString holderNo;
    QString reason;
    QString attendNo;
    QString unit = QStringLiteral("1"); // as typed: "1" counts whole hours
    QDate date;
    QString fromTime, toTime;
    int days = 1; // consecutive days of a new leave
};

// One row to be written: its day and hours.
struct DayRow {
    QDate day;
    double total = 0;
};
struct Plan {
    QList<DayRow> rows;
    QList<QDate> skipped; // days of a multi-day leave whose roster has no shift
};

// Checks an entry as the input windows do, in their order, and works out the rows
// it writes; throws Refusal with the message to show. Reads, never writes.
// A multi-day leave judges each day against that day's roster: a day off is
// skipped, a day whose shift does not hold the times refuses the whole leave, and a
// day in a month without roster row takes the first day's total.
Plan planEntry(const db::Connection& c, Kind k, const Entry& e);

// What a save wrote.
struct SaveResult {
    QList<qint64> keys; // DataNo of each row written
    Plan plan;
};

// Writes a new entry (every day of it) or, with dataNo, replaces that record's
// values (its Confirm stays), together with their audit rows, in one transaction.
// Before anything is written it refuses what EntryChecks.h lists: a unit other
// than 1 or 0.5, a reason too long or with control characters, an overtime of no
// hours, a record overlapping another of the holder's that day.
SaveResult saveEntry(db::Connection& c, Kind k, const Entry& e, std::optional<qint64> dataNo,
                     const QString& changedBy);
// How a record is removed: the audit's action and after-text, and what is done
// with the stored row inside the transaction before it is deleted: it may refuse
// (throw gravo::Error, which leaves everything as it was) or write what goes with
// the removal.
struct Removal {
    QString action = QStringLiteral("delete");
    QString after;
    std::function<void(const QSqlRecord& stored)> before;
};
// Deletes a record and writes its audit row; false when it no longer exists.
bool deleteRecord(db::Connection& c, Kind k, qint64 dataNo, const QString& changedBy,
                  const Removal& how = {});

// The columns a leave or overtime record keeps, as the audit shows them.
QStringList recordColumns(Kind k);

} // namespace gravo::leave
