/*
 * Registers the filler that writes the initial attendance codes into AttendType; the check calls
 * it only in a start that creates that table.
 */
#include "schema/InitialData.h"

#include "schema/AttendCodes.h"
#include "schema/SchemaCheck.h"
#include "syslib/Session.h"

namespace gravo::schema {

// The filler keeps a reference to the session, so the session must still exist when the check
// runs.
void addInitialData(SchemaCheck& check, const Session& s) {
    // The attendance codes, named in the language in force.
    check.setFiller(QStringLiteral("AttendType"), [&s](db::Connection& c) {
        int index = 0;
        QString group;
        for (const InitialCode& code : initialCodes()) {
            // AttendIndex counts from 1 within each group and restarts when the group changes:
            // codes of groups 0, 0, 3 get 1, 2, 1.
            if (group != QLatin1String(code.group)) {
                group = QLatin1String(code.group);
                index = 0;
            }
            const QString name =
                s.manager(QStringLiteral("AttendType"), QString::fromLatin1(code.no),
                          QString::fromUtf8(code.english));
            c.run(
                QStringLiteral("Insert Into AttendType (AttendNo, AttendName, AttendIndex, "
                               "AttendKind, AttendUnit, "
                               "Visible, AttendGroup, CheckMark) Values (?, ?, ?, ?, ?, ?, ?, ?)"),
                {QString::fromLatin1(code.no), name.left(50), ++index, QStringLiteral("No"),
                 QStringLiteral("0"), code.visible, group, code.checkMark});
        }
    });
}

} // namespace gravo::schema
