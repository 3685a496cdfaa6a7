#pragma once
#include "db/Connection.h"

#include <QMap>
#include <QStringList>

// The look-ups the windows fill their lists and trees from. Each reads the rows
// afresh: nothing is kept across windows.
namespace gravo::masterdata {

// The code lists a window offers as "No=Name" items: the code, "=", the name.
enum class CodeList { Holders, Groups, Departments, OccupationTitles, OccupationTypes, Shifts };

// A code list's items ordered by code.
QStringList codeNameItems(const db::Connection& c, CodeList list);
// A code list's names alone, ordered by name (the filters of the main window).
QStringList namesOf(const db::Connection& c, CodeList list);
// The attendance types of one group ("1" overtime kinds, "3" leave kinds) as
// "No=Name" items, in the table's order.
QStringList attendTypeItems(const db::Connection& c, const QString& group);
// Every attendance type's name by its code in lower case.
QMap<QString, QString> attendTypeNames(const db::Connection& c);
// The code an item stands for: its text before "=" (the whole text without one).
QString codeOfItem(const QString& item);

// The departments' names, in the table's order.
QStringList departmentNames(const db::Connection& c);
// The number of the department of that name; empty when no department has it.
QString departmentNoOf(const db::Connection& c, const QString& name);

// A holder with the name of his department; withoutDepartment when his department
// was deleted or his number names none.
struct HolderInDepartment {
    QString holderName;
    QString departmentName;
    bool withoutDepartment = false;
};
// Every holder, ordered by holder number.
QList<HolderInDepartment> holdersWithDepartment(const db::Connection& c);

// Whether a holder of that number exists.
bool holderExists(const db::Connection& c, const QString& holderNo);

} // namespace gravo::masterdata
