#pragma once
#include "reports/ReportData.h"

#include <QSet>

namespace gravo::reports {

// Writes a report's data set as an Excel workbook: a bold header row with the
// captions (the column names where a data set has none), frozen; typed cells
// (numbers as numbers, dates as dates, codes such as "0001" as text); columns as
// wide as their longest text. With a group column, one sheet per group in the
// order the rows come, named after the group; else one sheet named sheetName.
// Throws gravo::Error when the file cannot be written.
void exportXlsx(const DataSet& data, const QString& groupBy, const QString& sheetName,
                const QString& path);

// A group's sheet name as the format allows it: the characters []:*?/\ replaced,
// no apostrophe at either end, at most 31 characters, "-" when nothing is left, and
// unlike every name in used (ignoring case; a number is added): it is added there.
QString sheetNameFor(QString name, QSet<QString>& used);

// How a column is written, decided from the attendance schema where the column
// is one of its columns and from the values otherwise.
enum class CellKind { Text, Number, Date, DateTime };
CellKind columnKind(const DataSet& data, int column);

} // namespace gravo::reports
