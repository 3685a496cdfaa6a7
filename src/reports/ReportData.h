#pragma once
#include <QList>
#include <QMap>
#include <QSqlQuery>
#include <QStringList>

namespace gravo::reports {

// The rows of one report data set, as the texts a report prints.
struct DataSet {
    QString name;        // frDBShift, frDBAttendMonth …
    QStringList columns; // in the statement's order
    QStringList captions; // the columns' captions in the language in force (may be empty)
    QList<QStringList> rows;

    int column(const QString& name) const; // -1 when missing (case-insensitive)
    // Reads every row of an executed query. Date-times print as "yyyy-MM-dd HH:mm:ss",
    // numbers without trailing zeros, NULL as empty text.
    static DataSet fromQuery(const QString& name, QSqlQuery& q);
};

// Everything a template sees: the ReportTitle row, the comment text, the print date
// and the data sets.
struct ReportInput {
    QMap<QString, QString> title; // ReportCorp, ReportName, ReportField1 … as stored
    QString comment;
    QMap<QString, QString> texts; // the request's own texts for the template
    QString printDate; // the date the report was prepared
    QList<DataSet> dataSets;
    QString mainDataSet; // the one the CSV export holds; the first when empty
    QString imageDir;    // the Image folder: the only place pictures are read from
};

// The text a value prints as.
QString printable(const QVariant& v);

} // namespace gravo::reports
