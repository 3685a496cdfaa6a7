/*
 * Turns GroupData and HolderData rows into what the login needs: the lists of groups and holders,
 * the enabled state of menu items and tool buttons, and the verdict on a typed PIN.
 * permissionTable maps each GroupData flag column to a menu item and an optional tool button, and
 * DecideBtn reads one group row, usually from groupRow, against that table. checkLogin asks
 * LoginAttempts before it reads anything, then counts wrong PINs and writes them to the audit
 * trail. It also replaces a plainly stored PIN with its hash. setHolderPin and setFirstPin store
 * PINs only as hashes.
 */
#include "frame/Login.h"

#include "db/Statements.h"
#include "leave/AuditLog.h"
#include "syslib/Error.h"
#include "syslib/Pin.h"

namespace gravo::frame {

// Built once, on the first call. A flag may appear more than once (LeaveSta, AttendSta), so one
// right can govern several menu items; no menu item or tool button appears twice, so no entry
// overrides another.
const std::vector<Permission>& permissionTable() {
    static const std::vector<Permission> t = {
        {"DBSetup", "mnuDatabaseSetup", nullptr},
        {"InOutRead", "mnuInOutRead", nullptr},
        {"InOutView", "mnuInOutView", nullptr},
        {"InOutDBSetup", "mnuInOutSetup", nullptr},
        {"IDSetup", "mnuController", nullptr},
        {"ShiftSetup", "mnuShiftSetup", nullptr},
        {"ShiftArrange", "mnuShiftArrange", nullptr},
        {"AttendRules", "mnuRules", nullptr},
        {"OTInput", "mnuOverTimeInput", nullptr},
        {"OTView", "mnuOverTimeView", nullptr},
        {"OTSta", "mnuOverTimeStatistical", nullptr},
        {"PatchDays", "mnuPatchDays", nullptr},
        {"LeaveInput", "mnuLeaveInput", nullptr},
        {"LeaveView", "mnuLeaveView", nullptr},
        {"LeaveSta", "mnuLeaveStatistical", nullptr},
        {"LeaveSta", "mnuLeaveBalance", nullptr}, // the balances go with the statistics
        {"AttendType", "mnuAttendType", nullptr},
        {"HolidaySetup", "mnuHoliday", nullptr},
        {"AbsentView", "mnuAbsentView", nullptr},
        {"WorkTime", "mnuWorkingTime", nullptr},
        {"AttendToday", "mnuAttendToday", "btnDayReport"},
        {"AttendMonth", "mnuAttendMonth", "btnMonthReport"},
        {"AttendSta", "mnuAttendSta", nullptr},
        // The payroll file holds the statistics' figures: who may see them may export them.
        {"AttendSta", "mnuPayrollExport", nullptr},
        {"AttendAnalyze", "mnuAttendAnalyze", "btnAnalyze"},
        {"Occupation", "mnuOccupation", nullptr},
        {"HolderSetup", "mnuHolder", nullptr},
        {"GroupLevel", "mnuGroupLevel", nullptr},
        {"LanguageSelect", "mnuLanguageSelect", nullptr},
    };
    return t;
}

QMap<QString, bool> DecideBtn(const QSqlRecord& group) {
    QMap<QString, bool> out;
    for (const Permission& p : permissionTable()) {
        // A column missing from the record gives an invalid QVariant whose toInt() is 0, so a flag
        // absent from the row denies, and so does every flag of the empty record groupRow returns
        // for an unknown group; a flag of 2 or -1 grants as 1 does.
        const bool on = group.value(QLatin1String(p.flag)).toInt() != 0;
        out[QLatin1String(p.menuItem)] = on;
        if (p.toolButton) out[QLatin1String(p.toolButton)] = on;
    }
    return out;
}

QList<ListEntry> loginGroups(const db::Connection& c) {
    QList<ListEntry> out;
    // No ordering is asked for, so the groups come in whatever order the database returns them;
    // the key is GroupNo, and the text shown is GroupName.
    QSqlQuery q = c.run(QStringLiteral("select * from GroupData"));
    while (db::next(q))
        out.append({q.value(QStringLiteral("GroupNo")).toString(),
                    q.value(QStringLiteral("GroupName")).toString()});
    return out;
}

QList<ListEntry> loginHolders(const db::Connection& c, const QString& groupNo) {
    QList<ListEntry> out;
    // The group number goes in as a bound value; an unknown group gives an empty list.
    QSqlQuery q = c.run(QStringLiteral("select * from HolderData where GroupNo = ?"), {groupNo});
    while (db::next(q))
        out.append({q.value(QStringLiteral("HolderNo")).toString(),
                    q.value(QStringLiteral("HolderName")).toString()});
    return out;
}

QSqlRecord groupRow(const db::Connection& c, const QString& groupNo) {
    QSqlQuery q =
        db::OpenWhereText(c, QStringLiteral("GroupData"), QStringLiteral("GroupNo"), groupNo);
    // Only the first matching row is used.
    return db::next(q) ? q.record() : QSqlRecord();
}

PinLogin checkLogin(const db::Connection& c, LoginAttempts& attempts, const QString& holderNo,
                    const QString& pin, const QString& origin) {
    // While a wait runs nothing is read, counted or audited, so tries made during the wait neither
    // lengthen it nor reach the audit trail.
    if (attempts.waitLeft(holderNo) > 0) return PinLogin::Waiting;
    QSqlQuery q =
        db::OpenWhereText(c, QStringLiteral("HolderData"), QStringLiteral("HolderNo"), holderNo);
    // An unknown holder number gets the same answer as a wrong PIN, but it is not counted and not
    // audited.
    if (!db::next(q)) return PinLogin::Wrong;
    const QString stored = q.value(QStringLiteral("HolderPIN")).toString();
    // A stored PIN that is empty or only spaces counts as none; the holder number is trimmed too,
    // so " 0000" is still taken as the built-in administrator.
    if (stored.trimmed().isEmpty())
        return holderNo.trimmed() == QLatin1String(BuiltInAdmin) ? PinLogin::NewPinNeeded
                                                                 : PinLogin::NoPin;
    const PinCheck check = checkPin(stored, pin);
    if (check == PinCheck::Wrong) {
        attempts.failed(holderNo);
        recordFailedLogin(c, holderNo, QDateTime::currentDateTime(), origin);
        return PinLogin::Wrong;
    }
    // The typed PIN equals the plain stored one here, so hashing it replaces the plain text with
    // its hash; whether that update hit a row is not checked.
    if (check == PinCheck::RightButPlain) setHolderPin(c, holderNo, pin);
    attempts.succeeded(holderNo);
    return PinLogin::Right;
}

bool setHolderPin(const db::Connection& c, const QString& holderNo, const QString& pin) {
    QSqlQuery q = c.run(QStringLiteral("Update HolderData Set HolderPIN = ? Where HolderNo = ?"),
                        {hashPin(pin), holderNo});
    return q.numRowsAffected() > 0;
}

bool setFirstPin(const db::Connection& c, const QString& holderNo, const QString& pin) {
    // The rule is checked before anything is written; the error text carries MinPinLength.
    if (!pinAllowed(pin))
        throw Error(QStringLiteral("PinTooShort"),
                    QString::fromLatin1(PinRuleText).arg(MinPinLength));
    // Checking and setting happen in one statement: of two desktops racing to set the first PIN,
    // only the first changes the row, and the second gets 0 affected rows and false. The Trim test
    // matches the blank test in checkLogin.
    QSqlQuery q = c.run(QStringLiteral("Update HolderData Set HolderPIN = ? Where HolderNo = ? And "
                                       "(HolderPIN Is Null Or Trim(HolderPIN) = '')"),
                        {hashPin(pin), holderNo});
    return q.numRowsAffected() > 0;
}

// The holder number is both who acted and which HolderData row is meant; an empty origin leaves
// the detail empty instead of writing "from ".
void recordFailedLogin(const db::Connection& c, const QString& holderNo, const QDateTime& when,
                       const QString& origin) {
    // Who tried, when and from where: never the PIN itself.
    leave::writeAudit(c, {when, holderNo, QStringLiteral("HolderData"), holderNo,
                          QStringLiteral("login-failed"), QString(),
                          origin.isEmpty() ? QString() : QStringLiteral("from ") + origin});
}

} // namespace gravo::frame
