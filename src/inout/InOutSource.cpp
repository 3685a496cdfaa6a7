/*
 * Turns In/Out column values into comparable text and civil date-times, and opens a source for a
 * connection string. A "LogFile" provider goes to the log-file source, a dialect that runs no
 * statements goes to the Access reader, and anything else becomes a SqlSource over QtSql.
 * SqlSource keeps one read-only connection with quoted identifiers. Every name passes name() and
 * every statement passes query() or the row reader, so a bad setting ends in "Field Name Error!".
 * readBetween probes the table's column spelling, reports the row count through total(), then
 * streams the rows in the engine's order.
 */
#include "inout/InOutSource.h"

#include "db/Connection.h"
#include "db/Dialect.h"
#include "db/ValueRows.h"
#include "inout/LogFileSource.h"
#include "inout/MdbSource.h"
#include "syslib/CivilTime.h"
#include "syslib/DetailedError.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlField>
#include <QSqlRecord>

namespace gravo::inout {

void fieldError(const QString& detail) {
    throw DetailedError(QStringLiteral("FieldError"), QStringLiteral("Field Name Error!"), detail);
}

QString valueText(const QVariant& v) {
    if (v.isNull()) return QString();
    switch (v.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = v.toDouble();
        // Only whole values below 1e15 in size go through qint64, so the cast is exact and in
        // range: 1234.0 gives "1234", while 12.5, NaN, infinity and 1e15 fall back to toString().
        if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e15)
            return QString::number(qint64(d));
        return v.toString();
    }
    default:
        return v.toString();
    }
}

namespace {

// "H:MM", "HH:MM:SS" or "HH:MM:SS.fff…" in ASCII digits, read by hand: a month's
// import reads hundreds of thousands of them. Nothing when the text has another
// shape (a date, or digits of another script, which the pattern below reads).
std::optional<QTime> plainClockTime(QStringView s) {
    qsizetype at = 0;
    // Reads between least and most ASCII digits at the cursor and advances it. It stops after most
    // digits, so with "123:45" the hours read "12", the next character is '3', not ':', and the
    // text is rejected.
    const auto number = [&](qsizetype least, qsizetype most, int& out) {
        qsizetype n = 0;
        out = 0;
        while (at < s.size() && n < most && s[at] >= u'0' && s[at] <= u'9') {
            out = out * 10 + (s[at].unicode() - u'0');
            ++at;
            ++n;
        }
        return n >= least;
    };
    int h = 0, m = 0, sec = 0, ms = 0;
    // The hours take one or two digits and must be followed by ':'; minutes take exactly two.
    if (!number(1, 2, h) || at >= s.size() || s[at] != u':') return std::nullopt;
    ++at;
    if (!number(2, 2, m)) return std::nullopt;
    // After the minutes the text either ends or goes on with ':' and exactly two digits of
    // seconds.
    if (at < s.size()) {
        if (s[at] != u':') return std::nullopt;
        ++at;
        if (!number(2, 2, sec)) return std::nullopt;
        if (at < s.size()) {
            if (s[at] != u'.') return std::nullopt;
            ++at;
            const qsizetype first = at;
            int scale = 100;
            // The first three fraction digits are weighted 100, 10 and 1, and later digits are
            // passed over. ".5" gives 500 ms and ".1234" gives 123 ms.
            for (; at < s.size() && s[at] >= u'0' && s[at] <= u'9'; ++at, scale /= 10)
                if (at - first < 3) ms += scale * (s[at].unicode() - u'0');
            if (at == first) return std::nullopt;
        }
    }
    // Any character left over, such as a date part, rejects the text so that the later readers see
    // it.
    if (at != s.size()) return std::nullopt;
    // The fields are not range-checked here. "25:00" builds an invalid QTime, and the caller then
    // returns an invalid date-time instead of trying the pattern.
    return QTime(h, m, sec, ms);
}

} // namespace

QDateTime inOutDateTime(const QVariant& v) {
    // A null or invalid value has no date-time.
    if (v.isNull() || !v.isValid()) return QDateTime();
    if (v.metaType().id() == QMetaType::QTime) {
        const QTime t = v.toTime();
        // A bare time lies on 1899-12-30, the day every time-only value is placed on.
        return t.isValid() ? civil(QDate(1899, 12, 30), t) : QDateTime();
    }
    if (v.metaType().id() == QMetaType::QString) {
        const QString s = v.toString().trimmed();
        if (const std::optional<QTime> t = plainClockTime(s))
            return t->isValid() ? civil(QDate(1899, 12, 30), *t) : QDateTime();
        // This is built once and shared across calls. It only sees text that the hand parser
        // turned down, such as digits of another script.
        static const QRegularExpression timeOnly(
            QStringLiteral("^(\\d{1,2}):(\\d{2})(?::(\\d{2})(?:\\.(\\d{1,3})\\d*)?)?$"));
        const auto m = timeOnly.match(s);
        if (m.hasMatch()) {
            // The fraction is padded with "00" and cut to three characters, so "5" reads 500 ms
            // and "12" reads 120 ms.
            const QTime t(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(),
                          (m.captured(4) + QStringLiteral("00")).left(3).toInt());
            return t.isValid() ? civil(QDate(1899, 12, 30), t) : QDateTime();
        }
    }
    // Dates, timestamps and any other text go to civilFromValue.
    return civilFromValue(v);
}

QDateTime punchTime(const QVariant& date, const QVariant& time) {
    const QDateTime d = inOutDateTime(date);
    const QDateTime t = inOutDateTime(time);
    // Only the date part of the date column and the time part of the time column are kept.
    if (!d.isValid() || !t.isValid()) return QDateTime();
    return civil(d.date(), t.time());
}

namespace {

// An SQLite file, PostgreSQL or ODBC data source read through QtSql.
class SqlSource final : public InOutSource {
public:
    // The connection is read-only, and quoting is switched on before any name() call, so every
    // table and column name is quoted.
    SqlSource(const QString& connString, const QString& baseDir) {
        c_.open(connString, baseDir, db::Connection::Mode::ReadOnly);
        c_.setQuoteIdentifiers(true);
    }

    int readTable(const QString& table, const QStringList& columns, const RowFn& fn) override {
        // This selects every column, then maps the asked ones to their positions; each row holds
        // them in the asked order.
        QSqlQuery q = query(QStringLiteral("Select * From ") + name(table), {}, table);
        const QList<int> at = positions(q, table, columns);
        int n = 0;
        while (db::next(q)) {
            fn(rowOf(q, at));
            ++n;
        }
        return n;
    }

    int readBetween(const QString& table, const QStringList& columns, const QString& dateColumn,
                    const QDateTime& from, const QDateTime& to, const QStringList& order,
                    const CountFn& total, const RowFn& fn) override {
        QStringList orderBy;
        for (const QString& o : order)
            orderBy << name(o);
        const QString where = QStringLiteral(" From ") + name(table) + QStringLiteral(" Where ") +
                              name(dateColumn) + QStringLiteral(" Between ? and ?");
        // A day's start is bound as the bare date: a date held as text "YYYY-MM-DD"
        // sorts before "YYYY-MM-DD 00:00:00.000" and would drop the first day.
        const QVariant start = from.time() == QTime(0, 0)
                                   ? QVariant(from.date().toString(QStringLiteral("yyyy-MM-dd")))
                                   : QVariant(from);
        // Only the asked columns are read: a driver turns every column it fetches
        // into a value. Their names as the table spells them come from a probe.
        QStringList picked;
        {
            // "Where 1=0" returns no rows but still gives the table's field names.
            QSqlQuery probe =
                query(QStringLiteral("Select * From ") + name(table) + QStringLiteral(" Where 1=0"),
                      {}, table);
            const QSqlRecord rec = probe.record();
            for (int i : positions(probe, table, columns))
                picked << name(rec.fieldName(i));
        }
        // The count uses the same clause and bound values as the row query.
        QSqlQuery count = query(QStringLiteral("Select Count(*)") + where, {start, to}, table);
        total(db::next(count) ? count.value(0).toInt() : 0);
        // The count query's result is released before the row query is opened.
        count.finish();
        // Forward only: SQLite and ODBC step through the rows, PostgreSQL's driver
        // fetches them one at a time. One row is filled again and again.
        std::optional<db::ValueRows> rows;
        const QString sql = QStringLiteral("Select ") + picked.join(QLatin1Char(',')) + where +
                            QStringLiteral(" Order By ") + orderBy.join(QLatin1Char(','));
        // A failing row query becomes a field error; fieldError never returns, so rows is always
        // engaged below.
        try {
            rows.emplace(c_, sql, db::Values{start, to});
        } catch (const DbError& e) {
            fieldError(QStringLiteral("table %1: %2").arg(table, e.text()));
        }
        // One row, sized to the asked columns, is refilled by each next().
        SourceRow row(columns.size());
        int n = 0;
        while (rows->next(row)) {
            fn(row);
            ++n;
        }
        return n;
    }

private:
    // A name of the settings, checked and quoted.
    QString name(const QString& n) const {
        // identifier() throws for a name that is not plain. The noreturn fieldError stands in for
        // the missing return.
        try {
            return c_.identifier(n);
        } catch (const Error&) {
            fieldError(
                QStringLiteral("\"%1\" is not a plain table or column name (letters, digits, _)")
                    .arg(n));
        }
    }
    QSqlQuery query(const QString& sql, const db::Values& values, const QString& table) {
        try {
            return c_.run(sql, values);
        } catch (const DbError& e) {
            fieldError(QStringLiteral("table %1: %2").arg(table, e.text()));
        }
    }
    // Column positions, found ignoring case; an unknown column is a field error.
    static QList<int> positions(const QSqlQuery& q, const QString& table,
                                const QStringList& columns) {
        const QSqlRecord rec = q.record();
        QList<int> at;
        for (const QString& col : columns) {
            int i = -1;
            // The first field whose name matches, ignoring case, wins; the loop stops once one is
            // found.
            for (int k = 0; k < rec.count() && i < 0; ++k)
                if (rec.fieldName(k).compare(col, Qt::CaseInsensitive) == 0) i = k;
            if (i < 0) fieldError(QStringLiteral("table %1 has no column %2").arg(table, col));
            at << i;
        }
        return at;
    }
    static SourceRow rowOf(const QSqlQuery& q, const QList<int>& at) {
        SourceRow row;
        row.reserve(at.size());
        for (int i : at)
            row << q.value(i);
        return row;
    }
    db::Connection c_;
};

} // namespace

std::unique_ptr<InOutSource> openInOutSource(const QString& connString, const QString& baseDir) {
    const db::ConnectionString cs(connString);
    // The LogFile provider is checked before any dialect lookup, since it reads files, not a
    // database.
    if (cs.value({"Provider"}).compare(QLatin1String(LogFileProvider), Qt::CaseInsensitive) == 0)
        return openLogFileSource(connString, baseDir);
    const db::Dialect& dialect = db::Dialect::of(cs.engine());
    dialect.checkReadable(cs, baseDir);
    // A dialect that runs no statements is read as an Access file, named by its "Data Source".
    if (!dialect.runsStatements()) return openMdbSource(cs.value({"Data Source"}), baseDir);
    return std::make_unique<SqlSource>(connString, baseDir);
}

} // namespace gravo::inout
