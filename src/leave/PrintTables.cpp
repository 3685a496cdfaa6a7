/*
 * Fills a statistics table for printing from a cross table of per-holder totals by attendance
 * code, and lists the visible codes that become its columns. fillPrintTable maps each code to the
 * table's Float column of the same name, without regard to case. It refuses the fill before
 * touching the table when a total has no such column. Otherwise it empties the connection's
 * scratch copy and inserts one row per holder inside one transaction, stepping progress once per
 * cross-table row.
 */
#include "leave/PrintTables.h"

#include "schema/ScratchTables.h"
#include "schema/Tables.h"
#include "syslib/Error.h"

#include <QHash>

namespace gravo::leave {

QStringList visibleCodes(const db::Connection& c, const QString& group) {
    // With no group the codes of all groups come sorted by group, then by index within each group;
    // with a group only its own codes come, in index order.
    QSqlQuery q =
        group.isEmpty()
            ? c.run(QStringLiteral("Select AttendNo From AttendType Where Visible = 1 "
                                   "Order By AttendGroup, AttendIndex, AttendNo"))
            : c.run(QStringLiteral(
                        "Select AttendNo From AttendType Where AttendGroup = ? And Visible = 1 "
                        "Order By AttendIndex, AttendNo"),
                    {group});
    QStringList out;
    while (q.next())
        out << q.value(0).toString().trimmed();
    return out;
}

void fillPrintTable(db::Connection& c, const QString& table, const QString& holderColumn,
                    bool withDepartment, const db::CrossTable& t, Progress& progress) {
    const schema::Table& def = schema::table(table);
    // The code columns are the number columns of the table.
    QStringList columns;
    QHash<QString, int> columnOf;
    for (const schema::Column& col : def.columns)
        if (col.type == schema::ColType::Float) {
            // Keyed by upper-case name, so a code matches its column whatever its case.
            columnOf.insert(col.name.toUpper(), int(columns.size()));
            columns << col.name;
        }
    // Only codes with a total need a column.
    for (const db::CrossRow& r : t.rows)
        for (auto it = r.totals.cbegin(); it != r.totals.cend(); ++it)
            if (!columnOf.contains(it.key().toUpper()))
                throw Error(QStringLiteral("NoCodeColumn"),
                            QStringLiteral("The statistics table %1 has no column for the code "
                                           "'%2'; nothing was printed.")
                                .arg(table, it.key()));
    // The column order is the value order below: DepartmentName first when asked for, then the
    // holder column, HolderName and the code columns in schema order.
    QStringList names{holderColumn, QStringLiteral("HolderName")};
    if (withDepartment) names.prepend(QStringLiteral("DepartmentName"));
    names += columns;
    QStringList marks;
    for (int i = 0; i < names.size(); ++i)
        marks << QStringLiteral("?");
    // Rows skipped for having no holder still step, so progress ends at its maximum.
    progress.setMaximum(int(t.rows.size()));
    schema::ensureScratchTable(c, table);
    db::Transaction tx(c);
    // Emptied inside the same transaction as the inserts, which are committed together at the end.
    c.run(QStringLiteral("Delete From ") + c.identifier(table));
    db::Prepared insert(c, QStringLiteral("Insert Into %1 (%2) Values (%3)")
                               .arg(c.identifier(table), names.join(QLatin1Char(',')),
                                    marks.join(QLatin1Char(','))));
    for (const db::CrossRow& r : t.rows) {
        if (r.holderNo.isEmpty()) {
            progress.step();
            continue; // a department without holders prints nothing
        }
        db::Values v;
        if (withDepartment) v << r.departmentName;
        v << r.holderNo << r.holderName;
        QVector<double> numbers(columns.size(), 0.0);
        // Codes without a total stay 0; two codes that differ only in case add into one column.
        for (auto it = r.totals.cbegin(); it != r.totals.cend(); ++it)
            numbers[columnOf.value(it.key().toUpper())] += it.value();
        for (double n : numbers)
            v << n;
        insert.exec(v);
        progress.step();
    }
    tx.commit();
}

} // namespace gravo::leave
