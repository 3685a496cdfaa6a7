#include "masterdata/Holders.h"

#include "analysis/AppendFamily.h"
#include "db/Statements.h"
#include "leave/AuditLog.h"
#include "leave/MonthClose.h"
#include "masterdata/DepartmentShifts.h"
#include "schema/Ddl.h"
#include "syslib/Error.h"
#include "syslib/Pin.h"

#include <limits>
#include <QSqlRecord>

namespace gravo::masterdata {

Holders::Holders(db::Connection& c, int workYear, int workMonth, QString changedBy)
    : c_(c), year_(workYear), month_(workMonth), changedBy_(std::move(changedBy)) {}

RecordStore Holders::departments() const {
    return RecordStore(c_, QStringLiteral("DepartmentData"), QStringLiteral("DepartmentNo"),
                       QStringLiteral("DepartmentNo"));
}

RecordStore Holders::holders() const {
    return RecordStore(c_, QStringLiteral("HolderData"), QStringLiteral("HolderNo"),
                       QStringLiteral("HolderNo"));
}

const QStringList& Holders::perHolderTables() {
    // His leave entitlements and service dates too: a renumbered holder keeps his
    // balance and his refused requests, and a later holder given a deleted one's
    // number does not inherit them.
    static const QStringList t = {
        "AbsentData",       "ArrangeData",   "Attendance",   "AttendData", "AttendResult",
        "AttendRule",       "LeaveData",     "OverTimeData", "PatchData",  "WorkTimeData",
        "LeaveEntitlement", "HolderService", "RequestReject"};
    return t;
}

void Holders::saveDepartment(const Record& r, bool isNew) const {
    saveWithDepartmentShifts(departments(), departmentSide(), r, isNew, QString());
}

void Holders::deleteDepartment(const QString& no) const {
    // Its holders stay, under no department: a number left pointing at a missing
    // department would hide them from every list that joins departments.
    deleteWithDepartmentShifts(departments(), departmentSide(), no, [this, &no] {
        c_.run(QStringLiteral("Update HolderData Set DepartmentNo = Null Where DepartmentNo = ?"),
               {no});
    });
}

int Holders::holdersOfDepartment(const QString& no) const {
    return holders().countWhere(QStringLiteral("HolderData"), QStringLiteral("DepartmentNo"), no);
}

QStringList Holders::saveHolder(Record r, bool isNew, const QString& originalNo) const {
    const RecordStore store = holders();
    const QString no = r.value(QStringLiteral("HolderNo")).toString();
    r[QStringLiteral("CheckMark")] = 1;
    const QString pin = takeNewPin(r);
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
        if (from != no) renumber(from, no);
        store.update(no, r);
    }
    if (!pin.isEmpty()) auditPinChange(no);
    // A closed month keeps his rows as they were, present or missing.
    QStringList kept;
    if (r.value(QStringLiteral("PunchCard")).toInt() == 1) {
        analysis::AppendFamily a(c_, year_, month_);
        const int standard = a.AppendRuleData(no);
        const leave::MonthState working = leave::monthState(c_, year_, month_);
        if (working.closed) {
            kept << working.label();
        } else {
            a.AppendArrangeData(no);
            a.AppendAttendResult(no);
            a.RefreshWorkTimeData(no, standard, false);
        }
    } else {
        // His history stays: only the open months he no longer punches in lose their rows.
        for (const QString& table : {QStringLiteral("ArrangeData"), QStringLiteral("AttendResult")})
            for (const MonthRow& row : rowsFromWorkingMonth(table, no)) {
                if (!row.closed)
                    c_.run(QStringLiteral("Delete From %1 Where DataNo = ?").arg(table),
                           {row.dataNo});
                else if (!kept.contains(row.month))
                    kept << row.month;
            }
        kept.sort();
    }
    t.commit();
    return kept;
}

QList<Holders::MonthRow> Holders::rowsFromWorkingMonth(const QString& table,
                                                       const QString& no) const {
    // The month texts are compared as numbers in C++: "10" follows "9", and a
    // text that is no month is left alone.
    QList<MonthRow> out;
    QSqlQuery q = c_.run(
        QStringLiteral("Select DataNo, YearStr, MonthStr From %1 Where HolderNo = ?").arg(table),
        {no});
    while (db::next(q)) {
        bool yearOk = false, monthOk = false;
        const int y = q.value(1).toString().trimmed().toInt(&yearOk);
        const int m = q.value(2).toString().trimmed().toInt(&monthOk);
        if (yearOk && monthOk && y * 12 + m >= year_ * 12 + month_)
            out.append({q.value(0).toLongLong(), y, m, QString(), false});
    }
    q = QSqlQuery();
    // Read whole before asking: one connection runs one statement at a time.
    QMap<int, leave::MonthState> states;
    for (MonthRow& row : out) {
        const int at = row.year * 12 + row.monthNo;
        if (!states.contains(at)) states.insert(at, leave::monthState(c_, row.year, row.monthNo));
        row.month = states.value(at).label();
        row.closed = states.value(at).closed;
    }
    return out;
}

QStringList Holders::monthsLostWithoutPunchCard(const QString& no) const {
    QStringList months;
    for (const QString& table : {QStringLiteral("ArrangeData"), QStringLiteral("AttendResult")})
        for (const MonthRow& row : rowsFromWorkingMonth(table, no))
            if (!row.closed && !months.contains(row.month)) months << row.month;
    months.sort();
    return months;
}

// "HolderNo = ?" as the table's index holds the number.
QString Holders::holderIs(const QString& table) const {
    return schema::keyEquals(c_.dialect(), table, QStringLiteral("HolderNo"),
                             QStringLiteral("HolderNo"));
}

void Holders::renumber(const QString& from, const QString& to) const {
    // Numbers compare without case: "a01" → "A01" is the same holder re-spelled.
    QSqlQuery q = c_.run(QStringLiteral("Select HolderNo From HolderData Where HolderNo = ?"),
                         {to.trimmed()});
    while (db::next(q))
        if (q.value(0).toString().compare(from, Qt::CaseInsensitive) != 0)
            throw DuplicateKey(QStringLiteral("HolderNo"));
    // The statistics scratch tables too, so a print made before still names him.
    QStringList tables = perHolderTables();
    tables << QStringLiteral("OverTimeStaTemp");
    for (const QString& table : tables)
        c_.run(QStringLiteral("Update ") + c_.identifier(table) +
                   QStringLiteral(" Set HolderNo = ? Where ") + holderIs(table),
               {to, from});
    c_.run(QStringLiteral("Update LeaveStaTemp Set HoldertNo = ? Where HoldertNo = ?"), {to, from});
    c_.run(QStringLiteral("Update HolderData Set HolderNo = ? Where HolderNo = ?"), {to, from});
}

void Holders::deleteHolder(const QString& no) const {
    db::Transaction t(c_);
    // Each row HR answers for is written to the audit log before it goes; the PIN
    // hash never is.
    const struct {
        const char *table, *key;
    } audited[] = {{"HolderData", "HolderNo"},
                   {"LeaveData", "DataNo"},
                   {"OverTimeData", "DataNo"},
                   {"LeaveEntitlement", "DataNo"}};
    for (const auto& a : audited) {
        const QString table = QString::fromLatin1(a.table);
        QSqlQuery q = c_.run(QStringLiteral("Select * From ") + c_.identifier(table) +
                                 QStringLiteral(" Where HolderNo = ?"),
                             {no});
        // Read whole before writing: one connection runs one statement at a time.
        QList<leave::AuditEntry> entries;
        while (db::next(q)) {
            const QSqlRecord row = q.record();
            QStringList columns;
            for (int i = 0; i < row.count(); ++i)
                if (row.fieldName(i).compare(QLatin1String("HolderPIN"), Qt::CaseInsensitive) != 0)
                    columns << row.fieldName(i);
            entries.append({{},
                            changedBy_,
                            table,
                            row.value(QString::fromLatin1(a.key)).toString().trimmed(),
                            QStringLiteral("delete"),
                            leave::auditText(row, columns),
                            QString()});
        }
        q = QSqlQuery();
        for (const leave::AuditEntry& e : entries)
            leave::writeAudit(c_, e);
    }
    holders().remove(no);
    for (const QString& table : perHolderTables())
        c_.run(QStringLiteral("Delete From ") + c_.identifier(table) + QStringLiteral(" Where ") +
                   holderIs(table),
               {no});
    t.commit();
}

QString Holders::takeNewPin(Record& r) const {
    const QString pin = r.take(QString::fromLatin1(NewPinField)).toString();
    if (pin.isEmpty()) return QString();
    if (!pinAllowed(pin))
        throw Error(QStringLiteral("PinTooShort"),
                    QString::fromLatin1(PinRuleText).arg(MinPinLength));
    r[QStringLiteral("HolderPIN")] = hashPin(pin);
    return pin;
}

void Holders::auditPinChange(const QString& no) const {
    // That the PIN changed, by whom: never the PIN or its hash.
    leave::writeAudit(c_, {{},
                           changedBy_,
                           QStringLiteral("HolderData"),
                           no.trimmed(),
                           QStringLiteral("pin-changed"),
                           QString(),
                           QString()});
}

bool Holders::setPin(const QString& no, const QString& pin) const {
    Record r{{QString::fromLatin1(NewPinField), pin}};
    takeNewPin(r);
    db::Transaction t(c_);
    const bool found =
        c_.run(QStringLiteral("Update HolderData Set HolderPIN = ? Where HolderNo = ?"),
               {r.value(QStringLiteral("HolderPIN")), no})
            .numRowsAffected() > 0;
    if (!found) return false;
    auditPinChange(no);
    t.commit();
    return true;
}

QString Holders::leastPrivilegedGroup() const {
    static const QStringList notRights{QStringLiteral("GroupNo"), QStringLiteral("GroupName"),
                                       QStringLiteral("Remarks")};
    QString best;
    int fewest = std::numeric_limits<int>::max();
    QSqlQuery q = db::OpenTableOrdered(c_, QStringLiteral("GroupData"), QStringLiteral("GroupNo"));
    while (db::next(q)) {
        const QSqlRecord g = q.record();
        // The right to set groups' rights is every right: such a group is never
        // where a new holder starts.
        if (g.value(QStringLiteral("GroupLevel")).toInt() != 0) continue;
        int rights = 0;
        for (int i = 0; i < g.count(); ++i)
            if (!notRights.contains(g.fieldName(i), Qt::CaseInsensitive))
                rights += g.value(i).toInt() != 0;
        if (rights < fewest) {
            fewest = rights;
            best = g.value(QStringLiteral("GroupNo")).toString().trimmed();
        }
    }
    return best;
}

} // namespace gravo::masterdata
