#pragma once
#include "db/Connection.h"

#include <QDate>
#include <QDateTime>

// The statement openers every window builds on. Table and column names come from
// the program and are checked as identifiers; every value is bound, so a name
// like O'Brien is just a value. Each returns the open query, positioned before its
// first row; errors are thrown as gravo::DbError.
namespace gravo::db {

QSqlQuery OpenTable(const Connection& c, const QString& table, bool forwardOnly = true);
QSqlQuery OpenTableOrdered(const Connection& c, const QString& table, const QString& column,
                           bool forwardOnly = true);
QSqlQuery OpenTableOrdered2(const Connection& c, const QString& table, const QString& column1,
                            const QString& column2, bool forwardOnly = true);
QSqlQuery OpenWhereNumber(const Connection& c, const QString& table, const QString& column, int n,
                          bool forwardOnly = true);
QSqlQuery OpenWhereText(const Connection& c, const QString& table, const QString& column,
                        const QString& value, bool forwardOnly = true);
QSqlQuery OpenWhereText2(const Connection& c, const QString& table, const QString& column1,
                         const QString& value1, const QString& column2, const QString& value2,
                         bool forwardOnly = true);
QSqlQuery OpenWhereTextOrdered(const Connection& c, const QString& table, const QString& column,
                               const QString& value, const QString& order, bool forwardOnly = true);
// A fixed statement with positional values.
QSqlQuery OpenSql(const Connection& c, const QString& statement, const Values& values = {},
                  bool forwardOnly = true);
// A statement holding :date1 and :date2, bound to the start and end of a day.
QSqlQuery OpenSqlForDay(const Connection& c, const QString& statement, const QDate& day,
                        bool forwardOnly = true);
// A statement holding :date1 and :date2, bound to from and to.
QSqlQuery OpenSqlForPeriod(const Connection& c, const QString& statement, const QDateTime& from,
                           const QDateTime& to, bool forwardOnly = true);
void ExecSqlForPeriod(const Connection& c, const QString& statement, const QDateTime& from,
                      const QDateTime& to);
void DeleteAll(const Connection& c, const QString& table);
void DropTable(const Connection& c, const QString& table);
// The greatest value of a column as text; empty when the table has no rows.
QString MaxOfColumn(const Connection& c, const QString& table, const QString& column);

// The HolidayDay texts of the named holidays of a month, for FormatDayColumns.
QStringList holidayDaysOfMonth(const Connection& c, int month);

} // namespace gravo::db
