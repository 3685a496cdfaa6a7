/*
 * Collects condition texts and their named values side by side; where() joins the texts with " And
 * " and values() hands back every value for binding.
 */
#include "db/Conditions.h"

#include "db/DepartmentFilter.h"

namespace gravo::db {

Conditions& Conditions::add(const QString& condition, const NamedValues& values) {
    conditions_ << condition;
    values_ << values;
    return *this;
}

Conditions& Conditions::department(const QString& department) {
    NamedValues v;
    const QString chosen = departmentCondition(department, v);
    // An empty condition from departmentCondition means every department, so nothing is added.
    return chosen.isEmpty() ? *this : add(chosen, v);
}

QString Conditions::where() const {
    return isEmpty() ? QString()
                     : QStringLiteral(" Where ") + conditions_.join(QStringLiteral(" And "));
}

} // namespace gravo::db
