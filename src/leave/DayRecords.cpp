/*
 * Lists one day's leave or overtime records with their holder's name, turning each row into a
 * column-to-value map through schema::rowOf; db::OpenSqlForDay gets the query with its :date1 and
 * :date2 bounds and the day.
 */
#include "leave/DayRecords.h"

#include "db/Statements.h"
#include "schema/Tables.h"

namespace gravo::leave {

QList<QVariantMap> recordsOfDay(const db::Connection& c, Kind k, const QDate& day) {
    QSqlQuery q = db::OpenSqlForDay(
        c,
        QStringLiteral("SELECT HolderData.HolderName, %1.* FROM HolderData INNER JOIN %1 ON "
                       "HolderData.HolderNo = %1.HolderNo Where %2 Between :date1 and :date2 "
                       "Order By %2, %1.DataNo")
            .arg(tableOf(k), dateColumnOf(k)),
        day);
    QList<QVariantMap> rows;
    while (db::next(q))
        rows.append(schema::rowOf(q));
    return rows;
}

} // namespace gravo::leave
