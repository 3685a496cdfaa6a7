#include "reports/ReportData.h"

#include "db/Connection.h"
#include "schema/Tables.h"
#include "syslib/CivilTime.h"
#include "syslib/CsvField.h"

#include <QRegularExpression>
#include <QSqlField>
#include <QSqlRecord>

namespace gravo::reports {

int DataSet::column(const QString& n) const {
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].compare(n, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

QString printable(const QVariant& v) {
    if (v.isNull() || !v.isValid()) return QString();
    switch (v.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return QString::number(v.toDouble(), 'g', 12);
    case QMetaType::QDateTime:
    case QMetaType::QDate: {
        const QDateTime dt = civilFromValue(v);
        return dt.time() == QTime(0, 0) ? dt.date().toString(Qt::ISODate)
                                        : dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    default:
        break;
    }
    const QString s = v.toString();
    // Our SQLite date-times are text; print them without milliseconds.
    static const QRegularExpression civilText(
        QStringLiteral(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3}$)"));
    if (s.size() == 23 && civilText.match(s).hasMatch()) {
        if (s.endsWith(QLatin1String(" 00:00:00.000"))) return s.left(10);
        return s.left(19);
    }
    return s;
}

QString DataSet::csv() const {
    QString out;
    auto line = [&out](const QStringList& fields) {
        QStringList f;
        for (const QString& v : fields)
            f << csvField(v);
        out += f.join(QLatin1Char(';')) + QLatin1Char('\n');
    };
    line(columns);
    for (const QStringList& row : rows)
        line(row);
    return out;
}

DataSet DataSet::fromQuery(const QString& name, QSqlQuery& q) {
    DataSet d;
    d.name = name;
    const QSqlRecord r = q.record();
    // A PIN hash is a secret: no report, export or print carries it, whatever the
    // query or a designed template selects.
    QList<int> kept;
    for (int i = 0; i < r.count(); ++i) {
        const QString column = schema::canonicalName(r.fieldName(i));
        if (column.compare(QLatin1String("HolderPIN"), Qt::CaseInsensitive) == 0) continue;
        kept << i;
        d.columns << column;
    }
    while (db::next(q)) {
        QStringList row;
        row.reserve(kept.size());
        for (int i : kept)
            row << printable(q.value(i));
        d.rows << row;
    }
    return d;
}

} // namespace gravo::reports
