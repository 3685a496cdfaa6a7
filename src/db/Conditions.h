#pragma once
#include "db/Connection.h"

namespace gravo::db {

// The optional conditions of a statement, gathered one by one with the values
// they bind: a condition is fixed text naming its values (":from"), and a value
// never becomes part of the text. An empty set of conditions adds nothing.
class Conditions {
public:
    // Adds a condition and the named values it binds.
    Conditions& add(const QString& condition, const NamedValues& values = {});
    // Adds the condition that keeps the rows of a department chosen by name (see
    // departmentCondition); nothing for every department.
    Conditions& department(const QString& department);

    bool isEmpty() const { return conditions_.isEmpty(); }
    // " Where a And b", or nothing when there is no condition.
    QString where() const;
    const NamedValues& values() const { return values_; }

private:
    QStringList conditions_;
    NamedValues values_;
};

} // namespace gravo::db
