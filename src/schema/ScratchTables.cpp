/*
 * Creates this connection's temporary copy of a declared table, if it has none yet, from the same
 * lines as the shared table's CREATE.
 */
#include "schema/ScratchTables.h"

#include "schema/Ddl.h"
#include "schema/Tables.h"

namespace gravo::schema {

void ensureScratchTable(db::Connection& c, const QString& name) {
    const Table& t = table(name);
    QStringList lines = createLines(t, c.engine());
    lines.first() =
        QStringLiteral(" CREATE TEMPORARY TABLE IF NOT EXISTS ") + t.name + QStringLiteral(" (");
    c.run(lines.join(QLatin1Char('\n')));
}

} // namespace gravo::schema
