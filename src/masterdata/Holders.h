#pragma once
#include "masterdata/RecordStore.h"
#include "syslib/DuplicateKey.h"

namespace gravo::masterdata {

// What saving and deleting departments and holders does beyond their own row.
// Each call is one transaction.
class Holders {
public:
    // changedBy names who acts in the audit log (the logged-in holder, or the
    // command line's user).
    Holders(db::Connection& c, int workYear, int workMonth, QString changedBy = QString());

    RecordStore departments() const;
    RecordStore holders() const;

    // A new department gets a DepartmentShift row for every shift (not selected).
    void saveDepartment(const Record& r, bool isNew) const;
    // Removes the department and its DepartmentShift rows; its holders stay, with
    // no department, until they are moved.
    void deleteDepartment(const QString& no) const;
    int holdersOfDepartment(const QString& no) const;

    // Saves a holder (CheckMark 1). With PunchCard 1 he gets his rule (the rule
    // window's defaults), roster, result and working-time rows of the working month;
    // with 0 his roster and result rows of the working month and later are removed,
    // earlier months stay. A closed month keeps his rows as they were: none are added
    // to it or removed from it. Returns those closed months ("2004-02"), oldest first. For a new
    // holder, a number or card number that exists (ignoring case) is refused: the error's key is
    // RecordExists and its text names the field. A holder given another number (one the import
    // made) takes every row that carries his old number with him; a number another holder has is
    // refused.
    QStringList saveHolder(Record r, bool isNew, const QString& originalNo = QString()) const;
    // The months ("2004-02") whose roster or result rows clearing the holder's punch
    // card would remove: the working month and later, closed months not.
    QStringList monthsLostWithoutPunchCard(const QString& no) const;
    // A record to save may carry a new PIN, as typed, under this name (no column):
    // it is checked against the PIN rule, stored hashed, and its change audited.
    static constexpr const char* NewPinField = "NewPIN";
    // Removes the holder and every row that carries his number in the per-holder
    // tables; the holder's row and each leave and overtime row go to the audit log.
    void deleteHolder(const QString& no) const;
    // Sets a holder's PIN (stored hashed) and audits who did it, never the PIN.
    // False when there is no such holder; an Error PinTooShort when the PIN breaks
    // the rule.
    bool setPin(const QString& no, const QString& pin) const;
    // The group a new holder starts in: of the groups that may not change groups'
    // rights, the one granting the fewest (ties: the lowest number); empty (no
    // login at all) when there is none.
    QString leastPrivilegedGroup() const;

    static const QStringList& perHolderTables();

private:
    QString holderIs(const QString& table) const;
    void renumber(const QString& from, const QString& to) const;
    // A row of the holder in a monthly table, from the working month on.
    struct MonthRow {
        qint64 dataNo;
        int year, monthNo;
        QString month; // "2004-02"
        bool closed;
    };
    QList<MonthRow> rowsFromWorkingMonth(const QString& table, const QString& no) const;
    // Takes the new PIN out of r (checked, hashed into HolderPIN); empty when none.
    QString takeNewPin(Record& r) const;
    void auditPinChange(const QString& no) const;

    db::Connection& c_;
    int year_, month_;
    QString changedBy_;
};

} // namespace gravo::masterdata
