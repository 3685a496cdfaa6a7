/*
 * Maps a department chosen by name to a SQL condition and back. noDepartment is the marker for
 * holders without a department: departmentTyped turns the typed caption into it,
 * departmentCondition turns it into an Is Null test, and checkDepartment rejects unknown names.
 */
#include "db/DepartmentFilter.h"

#include "syslib/Error.h"
#include "syslib/Session.h"

namespace gravo::db {

const QString& noDepartment() {
    static const QString value = QStringLiteral("\x01(no department)");
    return value;
}

QString departmentCondition(const QString& department, NamedValues& values) {
    if (department.isEmpty()) return {};
    // The join leaves DepartmentData's key empty exactly when the holder has no department.
    if (department == noDepartment()) return QStringLiteral("DepartmentData.DepartmentNo Is Null");
    // Any other name is bound as :name rather than spliced into the text.
    values.append({QStringLiteral(":name"), department});
    return QStringLiteral("DepartmentData.DepartmentName = :name");
}

QString noDepartmentCaption(const Session& s) {
    return s.common(QStringLiteral("Field"), QStringLiteral("NoDepartment"),
                    QStringLiteral("(no department)"));
}

QString departmentTyped(const Connection& c, const Session& s, const QString& typed) {
    const QString t = typed.trimmed();
    // Text that is neither the caption nor "(no department)", ignoring case, passes through
    // unchanged.
    if (t.isEmpty() || (t.compare(noDepartmentCaption(s), Qt::CaseInsensitive) != 0 &&
                        t.compare(QLatin1String("(no department)"), Qt::CaseInsensitive) != 0))
        return typed;
    QSqlQuery q = c.run(
        QStringLiteral("Select DepartmentNo From DepartmentData Where DepartmentName = ?"), {t});
    // If a real department carries the caption's name, the typed text is kept; only otherwise does
    // it become the marker.
    return q.next() ? typed : noDepartment();
}

QString departmentShown(const Session& s, const QString& name) {
    return name.trimmed().isEmpty() ? noDepartmentCaption(s) : name;
}

bool anyHolderWithoutDepartment(const Connection& c) {
    QSqlQuery q = c.run(
        QStringLiteral("Select HolderData.HolderNo From HolderData LEFT JOIN DepartmentData ON "
                       "DepartmentData.DepartmentNo = HolderData.DepartmentNo Where "
                       "DepartmentData.DepartmentNo Is Null"));
    return q.next();
}

void checkDepartment(const Connection& c, const QString& name) {
    // Empty means every department and the marker means none, so neither is looked up.
    if (name.isEmpty() || name == noDepartment()) return;
    if (!c.run(QStringLiteral("Select DepartmentNo From DepartmentData Where DepartmentName = ?"),
               {name})
             .next())
        throw Error(QStringLiteral("UnknownDepartment"),
                    QStringLiteral("There is no department '%1'.").arg(name));
}

} // namespace gravo::db
