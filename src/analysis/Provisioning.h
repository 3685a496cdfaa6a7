#pragma once
#include "db/BatchInsert.h"
#include "db/Connection.h"
#include "syslib/Progress.h"

#include <functional>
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
// with their starting values. The holders whose rows are missing wait in memory
// and their rows are written in chunks, table after table: call flush before
// committing or reading them. On a server each table's rows are on their way
// while the next table's are made. A monthly row is present when its HolderNo equals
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
    // The tables written, in the order they are written.
    enum Table { Rule, Arrange, Result, Patch, WorkTime, Tables };
    QSet<QString> present(const QString& table) const;
    void wait(Table t, const QString& no);
    // A new row of the table for the holder, as its insert's columns list them.
    db::Values row(Table t, const QString& no) const;
    db::BatchInsert& insert(Table t);

    db::Connection& c_;
    int year_, month_;
    QString yearStr_, monthStr_;
    QString defaultShift_;
    QStringList rosterColumns_; // a new roster row's starting values, the same for all
    db::Values rosterValues_;
    QHash<QString, int> rules_; // lower-cased holder number → the rule's standard time
    QSet<QString> patch_, arrange_, result_, worktime_;
    static constexpr int ChunkRows = 5000;
    QStringList waiting_[Tables]; // holders whose row of the table is to be written
    std::unique_ptr<db::BatchInsert> inserts_[Tables];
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
