#include "db/CrossTable.h"

#include <QHash>

#include "db/DepartmentFilter.h"
#include "schema/ScratchTables.h"
#include "schema/Tables.h"
#include "syslib/Error.h"

namespace gravo::db {

double CrossTable::total(const QString& code) const {
    double sum = 0;
    for (const CrossRow& r : rows)
        sum += r.totals.value(code);
    return sum;
}

QStringList visibleCodes(const Connection& c, const QString& group) {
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

CrossTable pivot(QSqlQuery& q, const QStringList& codes) {
    CrossTable t;
    t.codes = codes;
    QHash<QString, QString> spelled; // upper-case code → the column's spelling
    for (const QString& code : codes)
        spelled.insert(code.toUpper(), code);
    QString lastKey;
    bool first = true;
    while (q.next()) {
        const QString dept = q.value(0).toString().trimmed();
        const QString holder = q.value(1).toString().trimmed();
        // A department without holders comes as one line without holder.
        const QString key = dept + QLatin1Char('\x1f') + holder.toUpper();
        if (first || key != lastKey) {
            t.rows.append({dept, holder, q.value(2).toString().trimmed(), {}});
            lastKey = key;
            first = false;
        }
        const QString raw = q.value(3).toString().trimmed();
        if (raw.isEmpty() || q.value(4).isNull()) continue;
        QString code = spelled.value(raw.toUpper());
        if (code.isEmpty()) {
            code = raw;
            spelled.insert(raw.toUpper(), raw);
            t.extra << raw;
        }
        t.rows.last().totals[code] += q.value(4).toDouble();
    }
    return t;
}

void checkDepartment(const Connection& c, const QString& name) {
    if (name.isEmpty() || name == noDepartment()) return;
    if (!c.run(QStringLiteral("Select DepartmentNo From DepartmentData Where DepartmentName = ?"),
               {name})
             .next())
        throw Error(QStringLiteral("UnknownDepartment"),
                    QStringLiteral("There is no department '%1'.").arg(name));
}

void fillPrintTable(Connection& c, const QString& table, const QString& holderColumn,
                    bool withDepartment, const CrossTable& t, Progress& progress) {
    const schema::Table& def = schema::table(table);
    // The code columns are the number columns of the table.
    QStringList columns;
    QHash<QString, int> columnOf;
    for (const schema::Column& col : def.columns)
        if (col.type == schema::ColType::Float) {
            columnOf.insert(col.name.toUpper(), int(columns.size()));
            columns << col.name;
        }
    // Only codes with a total need a column.
    for (const CrossRow& r : t.rows)
        for (auto it = r.totals.cbegin(); it != r.totals.cend(); ++it)
            if (!columnOf.contains(it.key().toUpper()))
                throw Error(QStringLiteral("NoCodeColumn"),
                            QStringLiteral("The statistics table %1 has no column for the code "
                                           "'%2'; nothing was printed.")
                                .arg(table, it.key()));
    QStringList names{holderColumn, QStringLiteral("HolderName")};
    if (withDepartment) names.prepend(QStringLiteral("DepartmentName"));
    names += columns;
    QStringList marks;
    for (int i = 0; i < names.size(); ++i)
        marks << QStringLiteral("?");
    progress.setMaximum(int(t.rows.size()));
    schema::ensureScratchTable(c, table);
    Transaction tx(c);
    c.run(QStringLiteral("Delete From ") + c.identifier(table));
    Prepared insert(c, QStringLiteral("Insert Into %1 (%2) Values (%3)")
                           .arg(c.identifier(table), names.join(QLatin1Char(',')),
                                marks.join(QLatin1Char(','))));
    for (const CrossRow& r : t.rows) {
        if (r.holderNo.isEmpty()) {
            progress.step();
            continue; // a department without holders prints nothing
        }
        Values v;
        if (withDepartment) v << r.departmentName;
        v << r.holderNo << r.holderName;
        QVector<double> numbers(columns.size(), 0.0);
        for (auto it = r.totals.cbegin(); it != r.totals.cend(); ++it)
            numbers[columnOf.value(it.key().toUpper())] += it.value();
        for (double n : numbers)
            v << n;
        insert.exec(v);
        progress.step();
    }
    tx.commit();
}

} // namespace gravo::db
