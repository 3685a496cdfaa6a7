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
        const QString from = originalNo.isEmpty() ? no : originalNo;
        if (from != no)
            renumber(from, no);
        store.update(no, r);
    }
    if (r.value(QStringLiteral("PunchCard")).toInt() == 1) {
        analysis::AppendFamily a(c_, year_, month_);
        const int standard = a.AppendRuleData(no);
        a.AppendArrangeData(no);
        a.AppendAttendResult(no);
        a.RefreshWorkTimeData(no, standard, false);
    } else {
        // His history stays: only the months he no longer punches in lose their rows.
        for (const QString table : {QStringLiteral("ArrangeData"), QStringLiteral("AttendResult")})
            for (const auto& row : rowsFromWorkingMonth(table, no))
                c_.run(QStringLiteral("Delete From %1 Where DataNo = ?").arg(table), {row.first});
    }
    t.commit();
}

QList<QPair<qint64, QString>> Holders::rowsFromWorkingMonth(const QString& table, const QString& no) const {
    // The month texts are compared as numbers in C++: "10" follows "9", and a
    // text that is no month is left alone.
    QList<QPair<qint64, QString>> out;
    QSqlQuery q = c_.run(QStringLiteral("Select DataNo, YearStr, MonthStr From %1 Where HolderNo = ?").arg(table), {no});
    while (db::next(q)) {
        bool yearOk = false, monthOk = false;
        const int y = q.value(1).toString().trimmed().toInt(&yearOk);
        const int m = q.value(2).toString().trimmed().toInt(&monthOk);
        if (yearOk && monthOk && y * 12 + m >= year_ * 12 + month_)
            out.append({q.value(0).toLongLong(), QStringLiteral("%1-%2").arg(y, 4, 10, QLatin1Char('0')).arg(m, 2, 10, QLatin1Char('0'))});
    }
    return out;
}

QStringList Holders::monthsLostWithoutPunchCard(const QString& no) const {
    QStringList months;
    for (const QString table : {QStringLiteral("ArrangeData"), QStringLiteral("AttendResult")})
        for (const auto& row : rowsFromWorkingMonth(table, no))
            if (!months.contains(row.second))
                months << row.second;
    months.sort();
    return months;
}

void Holders::renumber(const QString& from, const QString& to) const {
    // Numbers compare without case: "a01" → "A01" is the same holder re-spelled.
    QSqlQuery q = c_.run(QStringLiteral("Select HolderNo From HolderData Where HolderNo = ?"), {to.trimmed()});
    while (db::next(q))
        if (q.value(0).toString().compare(from, Qt::CaseInsensitive) != 0)
            throw DuplicateKey(QStringLiteral("HolderNo"));
    // The statistics scratch tables too, so a print made before still names him.
    QStringList tables = perHolderTables();
    tables << QStringLiteral("OverTimeStaTemp");
    for (const QString& table : tables)
        c_.run(QStringLiteral("Update ") + c_.identifier(table) + QStringLiteral(" Set HolderNo = ? Where HolderNo = ?"),
               {to, from});
    c_.run(QStringLiteral("Update LeaveStaTemp Set HoldertNo = ? Where HoldertNo = ?"), {to, from});
    c_.run(QStringLiteral("Update HolderData Set HolderNo = ? Where HolderNo = ?"), {to, from});
}

void Holders::deleteHolder(const QString& no) const {
    db::Transaction t(c_);
    holders().remove(no);
    for (const QString& table : perHolderTables())
        c_.run(QStringLiteral("Delete From ") + c_.identifier(table) + QStringLiteral(" Where HolderNo = ?"), {no});
    t.commit();
}

} // namespace gravo::masterdata
