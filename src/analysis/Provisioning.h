#pragma once
#include "db/BatchInsert.h"
#include "db/Connection.h"
#include "syslib/Progress.h"

#include <functional>
#include <map>
#include <memory>
#include <QHash>
#include <QSet>
#include <QString>

namespace gravo::analysis {

// How many rows provisioning created, per table.
struct ProvisionCounts {
    int holders = 0; // card holders visited (blank card numbers excluded)
    int AttendRule = 0;
    int PatchData = 0;
    int ArrangeData = 0;
    int AttendResult = 0;
    int WorkTimeData = 0;
};

// The monthly rows every card holder needs: his rule row and the working month's
// PatchData, ArrangeData, AttendResult and WorkTimeData rows, created when missing
// with their starting values. New rows wait in memory and are written in chunks:
// call flush before committing or reading them. A monthly row is present when its HolderNo equals
// the holder's number exactly; a rule row is found ignoring letter case. A new
// working-time row takes the standard time of the holder's rule.
class Provisioner {
public:
    Provisioner(db::Connection& c, int year, int month);

    // Reads which rows exist for the month and the default shift (first ShiftType row).
    void load();

    void CheckRule(const QString& no);
    void CheckPatch(const QString& no);
    void CheckArrangeData(const QString& no);
    void CheckAttendResult(const QString& no);
    void CheckWorkTimeData(const QString& no);
    // The rule row and the four checks, in order.
    void provisionHolder(const QString& no);
    // Writes the rows still waiting. Throws DbError.
    void flush();

    const QString& defaultShift() const { return defaultShift_; }
    ProvisionCounts counts;

private:
    QSet<QString> present(const QString& table) const;
    void insertMonthRow(const QString& table, const QString& no,
                        const QStringList& extraColumns = {}, const db::Values& extraValues = {});
    void add(const QString& table, const QStringList& columns, db::Values row);

    db::Connection& c_;
    int year_, month_;
    QString yearStr_, monthStr_;
    QString defaultShift_;
    QHash<QString, int> rules_; // lower-cased holder number → the rule's standard time
    QSet<QString> patch_, arrange_, result_, worktime_;
    static constexpr int ChunkRows = 5000;
    std::map<QString, std::unique_ptr<db::BatchInsert>> inserts_; // by table, in first use
};

// The login's provisioning: every holder with PunchCard 1 and a non-blank CardNo,
// in one transaction. The progress maximum is the number of holders; a cancel
// leaves nothing written. Throws gravo::Error.
ProvisionCounts provisionCardHolders(db::Connection& c, int year, int month, Progress& progress);

// The starting values of a new roster row: Cycle 7, Lock 1 and the default shift on
// every Monday to Friday of the month (other cells stay empty).
void rosterStartValues(int year, int month, const QString& defaultShift, QStringList& columns,
                       db::Values& values);

// Inserts a new roster row with those starting values.
void appendRosterRow(const db::Connection& c, const QString& holderNo, int year, int month,
                     const QString& defaultShift);

// The first ShiftType row's number, empty without shifts.
QString defaultShiftNo(const db::Connection& c);

} // namespace gravo::analysis
