#pragma once
#include "db/Connection.h"

#include <functional>
#include <memory>
#include <QList>
#include <QMap>
#include <QSqlQuery>
#include <QStringList>

namespace gravo::reports {

// Rows read one after the other from the first, as often as they are needed (a
// statement run again, rows made as they are asked for), so that a long report
// never holds them all. Every pass must give the same rows.
class RowSource {
public:
    virtual ~RowSource() = default;
    // Back to before the first row.
    void start() {
        ++passes_;
        restart();
    }
    // The next row's texts, one per column; false after the last. Throws
    // gravo::Error when the rows cannot be read.
    virtual bool next(QStringList& row) = 0;
    // How often the rows were started: a reader that finds it changed since it
    // last read must start them again.
    quint64 passes() const { return passes_; }
    // The rows a pass read through to the end found; -1 before one did.
    qsizetype counted() const { return counted_; }

protected:
    virtual void restart() = 0;

private:
    friend struct DataSet;
    quint64 passes_ = 0;
    qsizetype counted_ = -1;
};

// The rows of one report data set, as the texts a report prints.
struct DataSet {
    QString name;         // frDBShift, frDBAttendMonth …
    QStringList columns;  // in the statement's order
    QStringList captions; // the columns' captions in the language in force (may be empty)
    QList<QStringList> rows;
    // When set, the rows are read from here each time they are needed, and `rows`
    // stays empty.
    std::shared_ptr<RowSource> source = nullptr;

    int column(const QString& name) const; // -1 when missing (case-insensitive)
    // Each row in turn, from the source when there is one.
    void forEachRow(const std::function<void(const QStringList&)>& f) const;
    // The number of rows (a source is read through to count them).
    qsizetype rowCount() const;
    // The same data set with its rows held in `rows`.
    DataSet held() const;
    // The header line and the rows, ';'-separated, each field as csvField writes it.
    QString csv() const;
    // Reads every row of an executed query. Date-times print as "yyyy-MM-dd HH:mm:ss",
    // numbers without trailing zeros, NULL as empty text.
    static DataSet fromQuery(const QString& name, QSqlQuery& q);
    // The same rows read as they are needed: the statement runs now for its
    // columns, its rows are read by the first pass over them, and each further
    // pass runs it again. `fix` changes each row as it is read. The connection
    // must outlive the data set and run nothing else while a pass reads.
    static DataSet fromStatement(const QString& name, const db::Connection& c, const QString& sql,
                                 const db::NamedValues& values,
                                 std::function<void(QStringList&)> fix = {});
};

// An attendance code that a statistics print gives a column of its own: the data
// set's column named by the code, titled with the code's name.
struct CodeColumn {
    QString no, name;
};

// The code columns of a statistics print: the codes the window's grid shows, in its
// order, then the spare codes that print only when a row holds a total for them (a
// code that is not shown but was totalled). Codes beyond what fits across a page
// print in further bands of the body; the notes say so (%1 the codes that follow,
// %2 .. %3 the codes of a band that continues, %4 their number in all).
struct CodeColumns {
    QList<CodeColumn> shown, spare;
    QString nextBandNote, continuedNote;
};

// Everything a template sees: the ReportTitle row, the comment text, the print date
// and the data sets.
struct ReportInput {
    QMap<QString, QString> title; // ReportCorp, ReportName, ReportField1 … as stored
    QString comment;
    QMap<QString, QString> texts; // the request's own texts for the template
    QString printDate;            // the date the report was prepared
    QList<DataSet> dataSets;
    QString mainDataSet; // the one the CSV export holds; the first when empty
    QString imageDir;    // the Image folder: the only place pictures are read from
    CodeColumns codes;   // statistics prints: what {{#codes}} repeats over
};

// The text a value prints as.
QString printable(const QVariant& v);

} // namespace gravo::reports
