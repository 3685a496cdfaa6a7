/*
 * Builds SELECT, DELETE and DROP statement texts and runs them through Connection::run, or
 * runNamed for the period openers. Each statement text is made only of fixed keywords and names
 * written by the connection's identifier(), while every value travels in the Values list that
 * matches its placeholders. Each opener passes its forwardOnly flag straight on to the connection.
 */
#include "db/Statements.h"

#include "syslib/CivilTime.h"

namespace gravo::db {

// This is the shared prefix of every table opener, with the table name written by the connection's
// identifier().
static QString selectFrom(const Connection& c, const QString& table) {
    return QStringLiteral("Select * From ") + c.identifier(table);
}

QSqlQuery OpenTable(const Connection& c, const QString& table, bool forwardOnly) {
    return c.run(selectFrom(c, table), {}, forwardOnly);
}

// For example, table Holder with column No gives "Select * From Holder Order By No", each name
// written in the connection's quoting.
QSqlQuery OpenTableOrdered(const Connection& c, const QString& table, const QString& column,
                           bool forwardOnly) {
    return c.run(selectFrom(c, table) + QStringLiteral(" Order By ") + c.identifier(column), {},
                 forwardOnly);
}

// The two sort columns are joined by a comma, so column1 decides first and column2 breaks ties.
QSqlQuery OpenTableOrdered2(const Connection& c, const QString& table, const QString& column1,
                            const QString& column2, bool forwardOnly) {
    return c.run(selectFrom(c, table) + QStringLiteral(" Order By ") + c.identifier(column1) +
                     QLatin1Char(',') + c.identifier(column2),
                 {}, forwardOnly);
}

// The int is bound to the single placeholder, so it compares as a number, not as text.
QSqlQuery OpenWhereNumber(const Connection& c, const QString& table, const QString& column, int n,
                          bool forwardOnly) {
    return c.run(selectFrom(c, table) + QStringLiteral(" Where ") + c.identifier(column) +
                     QStringLiteral(" = ?"),
                 {n}, forwardOnly);
}

QSqlQuery OpenWhereText(const Connection& c, const QString& table, const QString& column,
                        const QString& value, bool forwardOnly) {
    return c.run(selectFrom(c, table) + QStringLiteral(" Where ") + c.identifier(column) +
                     QStringLiteral(" = ?"),
                 {value}, forwardOnly);
}

// Values bind in order: value1 goes to column1's placeholder and value2 to column2's.
QSqlQuery OpenWhereText2(const Connection& c, const QString& table, const QString& column1,
                         const QString& value1, const QString& column2, const QString& value2,
                         bool forwardOnly) {
    return c.run(selectFrom(c, table) + QStringLiteral(" Where ") + c.identifier(column1) +
                     QStringLiteral(" = ? and ") + c.identifier(column2) + QStringLiteral(" = ?"),
                 {value1, value2}, forwardOnly);
}

// Filters on column and sorts by order; both names go through identifier(), while the value is
// bound.
QSqlQuery OpenWhereTextOrdered(const Connection& c, const QString& table, const QString& column,
                               const QString& value, const QString& order, bool forwardOnly) {
    return c.run(selectFrom(c, table) + QStringLiteral(" Where ") + c.identifier(column) +
                     QStringLiteral(" = ? Order By ") + c.identifier(order),
                 {value}, forwardOnly);
}

QSqlQuery OpenSql(const Connection& c, const QString& statement, const Values& values,
                  bool forwardOnly) {
    return c.run(statement, values, forwardOnly);
}

// A day becomes the period from dayStart(day) to dayEnd(day), and both bounds are then bound by
// name like any other period.
QSqlQuery OpenSqlForDay(const Connection& c, const QString& statement, const QDate& day,
                        bool forwardOnly) {
    return OpenSqlForPeriod(c, statement, dayStart(day), dayEnd(day), forwardOnly);
}

QSqlQuery OpenSqlForPeriod(const Connection& c, const QString& statement, const QDateTime& from,
                           const QDateTime& to, bool forwardOnly) {
    // Binding is by name here, so the statement must spell its placeholders exactly :date1 and
    // :date2.
    return c.runNamed(statement, {{QStringLiteral(":date1"), from}, {QStringLiteral(":date2"), to}},
                      forwardOnly);
}

void ExecSqlForPeriod(const Connection& c, const QString& statement, const QDateTime& from,
                      const QDateTime& to) {
    // The returned query is discarded, so only the statement's effect on the data matters; it runs
    // with the default forward-only setting.
    OpenSqlForPeriod(c, statement, from, to);
}

void DeleteAll(const Connection& c, const QString& table) {
    c.run(QStringLiteral("Delete From ") + c.identifier(table));
}

void DropTable(const Connection& c, const QString& table) {
    c.run(QStringLiteral("Drop Table ") + c.identifier(table));
}

QString MaxOfColumn(const Connection& c, const QString& table, const QString& column) {
    QSqlQuery q = c.run(QStringLiteral("Select Max(") + c.identifier(column) +
                        QStringLiteral(") as MaxStr From ") + c.identifier(table));
    // Max over an empty table still yields one row holding NULL, so both that case and a missing
    // row give an empty text.
    if (!db::next(q) || q.value(0).isNull()) return QString();
    return q.value(0).toString();
}

QStringList holidayDaysOfMonth(const Connection& c, int month) {
    QStringList days;
    // The month is compared as its decimal text; for example, month 3 is matched as "3" in
    // HolidayMonth.
    QSqlQuery q = OpenWhereText(c, QStringLiteral("HolidayType"), QStringLiteral("HolidayMonth"),
                                QString::number(month));
    // Each matching row adds its HolidayDay as text, in whatever order the query returns the rows,
    // since no Order By is given.
    while (db::next(q))
        days << q.value(QStringLiteral("HolidayDay")).toString();
    return days;
}

} // namespace gravo::db
