#pragma once
#include "db/Connection.h"

#include <QMap>

namespace gravo {
class Session;
}

namespace gravo::reports {

// Writes a report's texts into the ReportTitle row every print uses (the one with
// the lowest ReportNo, appended when the table is empty). Only the named columns
// are written; a text longer than its column is cut, never refused. Returns the
// texts as written (cut), which a print shows whatever another print writes into
// the shared row meanwhile.
QMap<QString, QString> writeReportTitle(const db::Connection& c,
                                        const QMap<QString, QString>& texts);

// The ReportTitle row as the templates see it.
QMap<QString, QString> readReportTitle(const db::Connection& c);

// The texts every report writes: the company line, the print date and page captions
// and the three signature boxes.
QMap<QString, QString> commonTitleTexts(const Session& s);

} // namespace gravo::reports
