/*
 * Turns a grouped query into holder rows with a total per code, and collects codes that match no
 * column into extra.
 */
#include "db/CrossTable.h"

#include <QHash>

namespace gravo::db {

double CrossTable::total(const QString& code) const {
    double sum = 0;
    for (const CrossRow& r : rows)
        sum += r.totals.value(code);
    return sum;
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
            // The first spelling seen of an unknown code is kept, and later rows in any case add
            // to it.
            t.extra << raw;
        }
        t.rows.last().totals[code] += q.value(4).toDouble();
    }
    return t;
}

} // namespace gravo::db
