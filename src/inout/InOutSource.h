#pragma once
#include <functional>
#include <memory>
#include <QDateTime>
#include <QStringList>
#include <QVariant>

namespace gravo::inout {

// One row of an In/Out table: the values of the asked columns, in their order.
using SourceRow = QVariantList;

// A row an import could not use and left out: where it is ("line 12" of a log
// file, empty for a database row), its card, the raw value and why.
struct SkippedRow {
    QString where, card, value, why;
};
using RowFn = std::function<void(const SourceRow&)>;
using CountFn = std::function<void(int)>;

// The access-control program's database, only ever read. Table and column names
// come from the settings: each is checked as an identifier and quoted, and an
// unusable or unknown name ends the read with "Field Name Error!".
class InOutSource {
public:
    virtual ~InOutSource() = default;
    // Every row of a table (the asked columns); returns the number of rows.
    virtual int readTable(const QString& table, const QStringList& columns, const RowFn& fn) = 0;
    // The rows whose dateColumn lies between from and to, ordered by the order
    // columns: first their number to total(), then each row to fn(), as the
    // source hands them on. A database source streams them (its engine sorts), so
    // a month of a large company is never held whole; a file source that sorts
    // itself collects them first. Returns the number of rows handed on.
    virtual int readBetween(const QString& table, const QStringList& columns,
                            const QString& dateColumn, const QDateTime& from, const QDateTime& to,
                            const QStringList& order, const CountFn& total, const RowFn& fn) = 0;
    // Rows the source itself could not read (a log file's garbage lines), met by
    // the last read.
    virtual QList<SkippedRow> unreadable() const { return {}; }
    // False for a source of punches alone (a terminal's log), which has no card
    // or department table to read.
    virtual bool holdsCardsAndDepartments() const { return true; }
};

// Opens the In/Out database of a connection string: an SQLite file (read-only;
// a wrong path fails), PostgreSQL, an ODBC data source or an Access file. baseDir
// resolves relative file names. Throws gravo::DbError when it cannot be opened.
std::unique_ptr<InOutSource> openInOutSource(const QString& connString, const QString& baseDir);

// The text of a value as the import compares it: numbers without a fraction are
// written as integers (a numeric card column reads "1234", not "1234.0").
QString valueText(const QVariant& v);

// A date or time column's value as a civil date-time: DATE, TIME, TIMESTAMP, or
// text "YYYY-MM-DD", "YYYY-MM-DD HH:MM[:SS[.zzz]]", "HH:MM[:SS]" (a bare time lies
// on 1899-12-30). Invalid when it is none of these.
QDateTime inOutDateTime(const QVariant& v);

// The punch time: the date of the date column with the time of the time column;
// invalid when either is not a date or time.
QDateTime punchTime(const QVariant& date, const QVariant& time);

// The error every unreadable table or column ends in ("Field Name Error!"), with
// what went wrong as its detail.
[[noreturn]] void fieldError(const QString& detail);

} // namespace gravo::inout
