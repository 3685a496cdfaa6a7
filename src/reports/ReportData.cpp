/*
 * Turns query results into the texts a report prints, and lets a data set either hold its rows in
 * `rows` or read them again from a RowSource whenever they are needed. fromQuery reads every row
 * at once. fromStatement wraps the statement in StatementRows, which runs it right away for the
 * column names and lets the first pass read that same run. forEachRow, rowCount, held and csv all
 * read through the source when one is set, and a pass that reaches the end records the count so
 * rowCount need not read again. Both ways drop the HolderPIN column and print each value through
 * printable.
 */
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
        // 'g' with 12 significant digits drops trailing zeros, so 2.50 prints as "2.5" and 3.0 as
        // "3".
        return QString::number(v.toDouble(), 'g', 12);
    case QMetaType::QDateTime:
    case QMetaType::QDate: {
        const QDateTime dt = civilFromValue(v);
        // A value at midnight is taken as a plain date and prints without its time.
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
    // The length test comes before the regex, so most texts skip the match; a matching text at
    // midnight keeps its first 10 characters (the date), any other keeps 19 and loses the
    // milliseconds.
    if (s.size() == 23 && civilText.match(s).hasMatch()) {
        if (s.endsWith(QLatin1String(" 00:00:00.000"))) return s.left(10);
        return s.left(19);
    }
    return s;
}

void DataSet::forEachRow(const std::function<void(const QStringList&)>& f) const {
    if (!source) {
        for (const QStringList& row : rows)
            f(row);
        return;
    }
    // start() counts a new pass and restarts the source, so every call reads from the first row.
    source->start();
    qsizetype n = 0;
    for (QStringList row; source->next(row); ++n)
        f(row);
    // Set only once the loop reaches the end; if `f` throws, the earlier count stays.
    source->counted_ = n;
}

qsizetype DataSet::rowCount() const {
    if (!source) return rows.size();
    if (source->counted() >= 0) return source->counted();
    qsizetype n = 0;
    forEachRow([&n](const QStringList&) { ++n; });
    return n;
}

DataSet DataSet::held() const {
    // With a source, `rows` is empty, so the copy starts empty and this pass fills it; the copy
    // has no source.
    DataSet d{name, columns, captions, rows, nullptr};
    if (source) forEachRow([&d](const QStringList& row) { d.rows << row; });
    return d;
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
    forEachRow(line);
    return out;
}

namespace {
// The columns a report may carry: a PIN hash is a secret, and no report, export
// or print carries it, whatever the query or a designed template selects.
QList<int> keptColumns(const QSqlRecord& r, QStringList& names) {
    QList<int> kept;
    for (int i = 0; i < r.count(); ++i) {
        const QString column = schema::canonicalName(r.fieldName(i));
        // The test uses the canonical name, so any spelling of the column is dropped; `kept` and
        // `names` stay index-aligned.
        if (column.compare(QLatin1String("HolderPIN"), Qt::CaseInsensitive) == 0) continue;
        kept << i;
        names << column;
    }
    return kept;
}

void readRow(QSqlQuery& q, const QList<int>& kept, QStringList& row) {
    row.clear();
    row.reserve(kept.size());
    for (int i : kept)
        row << printable(q.value(i));
}

class StatementRows : public RowSource {
public:
    StatementRows(const db::Connection& c, QString sql, db::NamedValues values,
                  std::function<void(QStringList&)> fix, QStringList& columns)
        : c_(c), sql_(std::move(sql)), values_(std::move(values)), fix_(std::move(fix)) {
        q_ = c_.runNamed(sql_, values_);
        fresh_ = true;
        kept_ = keptColumns(q_.record(), columns);
    }

    bool next(QStringList& row) override {
        if (!q_.isActive()) return false;
        if (!db::next(q_)) {
            // Once reset the query is inactive, so every later next() returns false until
            // restart() runs the statement again.
            q_ = QSqlQuery(); // its statement ends here, its locks with it
            return false;
        }
        readRow(q_, kept_, row);
        if (fix_) fix_(row);
        return true;
    }

protected:
    void restart() override {
        if (fresh_) {
            fresh_ = false; // the first pass reads the statement run for the columns
            return;
        }
        // The old query is released before the rerun, so the connection never holds two open
        // statements.
        q_ = QSqlQuery();
        q_ = c_.runNamed(sql_, values_);
    }

private:
    const db::Connection& c_;
    const QString sql_;
    const db::NamedValues values_;
    const std::function<void(QStringList&)> fix_;
    QSqlQuery q_;
    QList<int> kept_;
    bool fresh_ = false;
};
} // namespace

DataSet DataSet::fromQuery(const QString& name, QSqlQuery& q) {
    DataSet d;
    d.name = name;
    const QList<int> kept = keptColumns(q.record(), d.columns);
    while (db::next(q)) {
        QStringList row;
        readRow(q, kept, row);
        d.rows << row;
    }
    return d;
}

DataSet DataSet::fromStatement(const QString& name, const db::Connection& c, const QString& sql,
                               const db::NamedValues& values,
                               std::function<void(QStringList&)> fix) {
    DataSet d;
    d.name = name;
    // The constructor runs the statement and fills d.columns through the reference before this
    // returns.
    d.source = std::make_shared<StatementRows>(c, sql, values, std::move(fix), d.columns);
    return d;
}

} // namespace gravo::reports
