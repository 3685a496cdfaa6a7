#pragma once
#include "db/Connection.h"

namespace gravo {
class Session;
}

namespace gravo::db {

// A holder whose department was deleted, or whose number names no department (an
// import that did not know it), has no department. He is listed under one group of
// his own, which a department filter chooses by this value: no department name can
// hold its leading control character.
const QString& noDepartment();

// The condition that keeps the rows of a department chosen by name, on a statement
// that joins DepartmentData to HolderData with a LEFT JOIN: empty for every
// department, the holders without a department for noDepartment(), else the
// department of that name (bound as :name, appended to values).
QString departmentCondition(const QString& department, NamedValues& values);

// The group's caption in the language in force: "(no department)".
QString noDepartmentCaption(const Session& s);

// A department typed by name (the command line): the group's caption, in the
// language in force or in English, chooses the holders without a department unless
// a department has that name; any other text is a department's name.
QString departmentTyped(const Connection& c, const Session& s, const QString& typed);

// A holder's department as listed: his department's name, or the group's caption.
QString departmentShown(const Session& s, const QString& name);

// Throws gravo::Error naming the department when DepartmentData has no such name.
// An empty name (every department) passes.
void checkDepartment(const Connection& c, const QString& name);

// Whether a holder without a department exists (the lists then offer his group).
bool anyHolderWithoutDepartment(const Connection& c);

} // namespace gravo::db
