/*
 * Reads the code lists, attendance types, departments and holders that windows fill their lists
 * from, running a fresh query on each call. A CodeList value picks a table and its code and name
 * columns through codeTableOf. codeNameItems and attendTypeItems then join each row's code and
 * name with "=" in itemsOf, and codeOfItem takes the code back out of such an item. The department
 * and holder look-ups query their tables directly.
 */
#include "masterdata/Lookups.h"

#include "db/Statements.h"
#include "syslib/TextRoutines.h"

namespace gravo::masterdata {

namespace {

// Table and column names of one code list as Latin-1 literals, which the callers turn into
// QStrings.
struct CodeTable {
    const char* table;
    const char* code;
    const char* name;
};

// Shifts, and any value outside the listed cases, fall through to the ShiftType table after the
// switch, so every CodeList yields a table.
CodeTable codeTableOf(CodeList list) {
    switch (list) {
    case CodeList::Holders:
        return {"HolderData", "HolderNo", "HolderName"};
    case CodeList::Groups:
        return {"GroupData", "GroupNo", "GroupName"};
    case CodeList::Departments:
        return {"DepartmentData", "DepartmentNo", "DepartmentName"};
    case CodeList::OccupationTitles:
        return {"OccupationTitle", "TitleNo", "TitleName"};
    case CodeList::OccupationTypes:
        return {"OccupationType", "TypeNo", "TypeName"};
    case CodeList::Shifts:
        break;
    }
    return {"ShiftType", "ShiftNo", "ShiftName"};
}

// Reads q from its current position to the end and keeps the query's row order. A row with code
// "D1" and name "Night" becomes "D1=Night".
QStringList itemsOf(QSqlQuery& q, const QString& code, const QString& name) {
    QStringList items;
    while (db::next(q))
        items << q.value(code).toString() + QLatin1Char('=') + q.value(name).toString();
    return items;
}

} // namespace

QStringList codeNameItems(const db::Connection& c, CodeList list) {
    const CodeTable t = codeTableOf(list);
    const QString code = QString::fromLatin1(t.code);
    // Ordered by the code column, so the items come out sorted by code.
    QSqlQuery q = db::OpenTableOrdered(c, QString::fromLatin1(t.table), code);
    return itemsOf(q, code, QString::fromLatin1(t.name));
}

QStringList namesOf(const db::Connection& c, CodeList list) {
    const CodeTable t = codeTableOf(list);
    const QString name = QString::fromLatin1(t.name);
    QSqlQuery q = db::OpenTableOrdered(c, QString::fromLatin1(t.table), name);
    QStringList names;
    while (db::next(q))
        names << q.value(name).toString();
    return names;
}

// Keys are lower-cased so callers can look up a code in any case. When two codes differ only in
// case, the later row overwrites the earlier one.
QMap<QString, QString> attendTypeNames(const db::Connection& c) {
    QMap<QString, QString> names;
    QSqlQuery q = db::OpenTable(c, QStringLiteral("AttendType"));
    while (db::next(q))
        names[q.value(QStringLiteral("AttendNo")).toString().toLower()] =
            q.value(QStringLiteral("AttendName")).toString();
    return names;
}

QStringList attendTypeItems(const db::Connection& c, const QString& group) {
    QSqlQuery q =
        db::OpenWhereText(c, QStringLiteral("AttendType"), QStringLiteral("AttendGroup"), group);
    return itemsOf(q, QStringLiteral("AttendNo"), QStringLiteral("AttendName"));
}

QString codeOfItem(const QString& item) {
    return TextBefore(item, QStringLiteral("="));
}

QStringList departmentNames(const db::Connection& c) {
    QStringList names;
    QSqlQuery q = db::OpenTable(c, QStringLiteral("DepartmentData"));
    while (db::next(q))
        names << q.value(QStringLiteral("DepartmentName")).toString();
    return names;
}

// Only the first matching row counts when several departments share the name. The result is an
// empty string when none matches.
QString departmentNoOf(const db::Connection& c, const QString& name) {
    QSqlQuery q = db::OpenWhereText(c, QStringLiteral("DepartmentData"),
                                    QStringLiteral("DepartmentName"), name);
    return db::next(q) ? q.value(QStringLiteral("DepartmentNo")).toString() : QString();
}

// The LEFT JOIN keeps holders whose DepartmentNo matches no department. For those holders the
// department columns are null, so the department name reads as empty.
QList<HolderInDepartment> holdersWithDepartment(const db::Connection& c) {
    QSqlQuery q = c.run(QStringLiteral("SELECT DepartmentData.DepartmentName, "
                                       "HolderData.HolderName, DepartmentData.DepartmentNo FROM "
                                       "HolderData LEFT JOIN DepartmentData ON "
                                       "DepartmentData.DepartmentNo = HolderData.DepartmentNo "
                                       "Order By HolderData.HolderNo"));
    QList<HolderInDepartment> holders;
    while (db::next(q))
        holders.append({q.value(1).toString(), q.value(0).toString(), q.value(2).isNull()});
    return holders;
}

// True when the query yields at least one row.
bool holderExists(const db::Connection& c, const QString& holderNo) {
    return db::next(
        db::OpenWhereText(c, QStringLiteral("HolderData"), QStringLiteral("HolderNo"), holderNo));
}

} // namespace gravo::masterdata
