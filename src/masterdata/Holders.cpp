#include "masterdata/Holders.h"

#include "analysis/AppendFamily.h"
#include "masterdata/DepartmentShifts.h"
#include "syslib/Error.h"

namespace gravo::masterdata {

Holders::Holders(db::Connection& c, int workYear, int workMonth) : c_(c), year_(workYear), month_(workMonth) {}

RecordStore Holders::departments() const {
    return RecordStore(c_, QStringLiteral("DepartmentData"), QStringLiteral("DepartmentNo"),
                       QStringLiteral("DepartmentNo"));
}

RecordStore Holders::holders() const {
    return RecordStore(c_, QStringLiteral("HolderData"), QStringLiteral("HolderNo"), QStringLiteral("HolderNo"));
}

const QStringList& Holders::perHolderTables() {
    static const QStringList t = {"AbsentData", "ArrangeData", "Attendance",  "AttendData", "AttendResult",
                                  "AttendRule", "LeaveData",   "OverTimeData", "PatchData", "WorkTimeData"};
    return t;
}

void Holders::saveDepartment(const Record& r, bool isNew) const {
    saveWithDepartmentShifts(departments(), departmentSide(), r, isNew, QString());
}

void Holders::deleteDepartment(const QString& no) const {
    // Its holders stay, under no department: a number left pointing at a missing
    // department would hide them from every list that joins departments.
    deleteWithDepartmentShifts(departments(), departmentSide(), no, [this, &no] {
        c_.run(QStringLiteral("Update HolderData Set DepartmentNo = Null Where DepartmentNo = ?"), {no});
    });
}

int Holders::holdersOfDepartment(const QString& no) const {
    return holders().countWhere(QStringLiteral("HolderData"), QStringLiteral("DepartmentNo"), no);
}

void Holders::saveHolder(Record r, bool isNew, const QString& originalNo) const {
    const RecordStore store = holders();
    const QString no = r.value(QStringLiteral("HolderNo")).toString();
    r[QStringLiteral("CheckMark")] = 1;
    store.checkWidths(r);
    db::Transaction t(c_);
    if (isNew) {
        if (db::next(c_.run(QStringLiteral("Select HolderNo From HolderData Where HolderNo = ?"),
                            {no.trimmed()})))
            throw DuplicateKey(QStringLiteral("HolderNo"));
        const QString card = r.value(QStringLiteral("CardNo")).toString().trimmed();
        // A blank card number is no card: several holders may have none.
        if (!card.isEmpty() &&
            db::next(
                c_.run(QStringLiteral("Select HolderNo From HolderData Where CardNo = ?"), {card})))
            throw DuplicateKey(QStringLiteral("CardNo"));
        store.insert(r);
    } else {
        store.update(originalNo.isEmpty() ? no : originalNo, r);
    }
    if (r.value(QStringLiteral("PunchCard")).toInt() == 1) {
        analysis::AppendFamily a(c_, year_, month_);
        const int standard = a.AppendRuleData(no);
        a.AppendArrangeData(no);
        a.AppendAttendResult(no);
        a.RefreshWorkTimeData(no, standard, false);
    } else {
        c_.run(QStringLiteral("Delete From ArrangeData Where HolderNo = ?"), {no});
        c_.run(QStringLiteral("Delete From AttendResult Where HolderNo = ?"), {no});
    }
    t.commit();
}

void Holders::deleteHolder(const QString& no) const {
    db::Transaction t(c_);
    holders().remove(no);
    for (const QString& table : perHolderTables())
        c_.run(QStringLiteral("Delete From ") + c_.identifier(table) + QStringLiteral(" Where HolderNo = ?"), {no});
    t.commit();
}

} // namespace gravo::masterdata
