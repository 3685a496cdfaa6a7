#pragma once
#include <QList>
#include <QMap>
#include <QSqlQuery>
#include <QStringList>

namespace gravo::reports {

// The rows of one report data set, as the texts a report prints.
struct DataSet {
    QString name;         // frDBShift, frDBAttendMonth …
    QStringList columns;  // in the statement's order
    QStringList captions; // the columns' captions in the language in force (may be empty)
    QList<QStringList> rows;

    int column(const QString& name) const; // -1 when missing (case-insensitive)
    // The header line and the rows, ';'-separated, each field as csvField writes it.
    QString csv() const;
    // Reads every row of an executed query. Date-times print as "yyyy-MM-dd HH:mm:ss",
    // numbers without trailing zeros, NULL as empty text.
    static DataSet fromQuery(const QString& name, QSqlQuery& q);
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
