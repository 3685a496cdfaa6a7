/*
 * Keeps report captions in the ReportTitle table and gathers the captions every report shares. The
 * write path uses the row with the lowest ReportNo and creates it when the table is empty. It then
 * updates only the given columns, cutting each text to the width the schema gives its column. The
 * read path returns that same first row keyed by canonical column names.
 */
#include "reports/ReportTitle.h"

#include "schema/Tables.h"
#include "syslib/Session.h"

#include <QSqlRecord>

namespace gravo::reports {

QMap<QString, QString> writeReportTitle(const db::Connection& c,
                                        const QMap<QString, QString>& texts) {
    // Only the first row by ReportNo is used; any other rows are left as they are.
    QSqlQuery q = c.run(QStringLiteral("Select ReportNo From ReportTitle Order By ReportNo"));
    QVariant no;
    if (db::next(q)) no = q.value(0);
    q.finish();
    if (!no.isValid()) {
        // Inserts a blank row, then reads its number back with Min, because the number is not
        // supplied by this insert.
        c.run(QStringLiteral("Insert Into ReportTitle (ReportName) Values (?)"), {QString()});
        QSqlQuery m = c.run(QStringLiteral("Select Min(ReportNo) From ReportTitle"));
        db::next(m);
        no = m.value(0);
    }
    QMap<QString, QString> written;
    // The row is still created when there is nothing to write.
    if (texts.isEmpty()) return written;
    QStringList sets;
    db::Values values;
    for (auto it = texts.cbegin(); it != texts.cend(); ++it) {
        const int width = schema::charWidth(QStringLiteral("ReportTitle"), it.key());
        sets << c.identifier(it.key()) + QStringLiteral(" = ?");
        // Example: with a width of 20, a 30-character text is stored and reported as its first 20
        // characters. A width of 0 or less keeps the text whole.
        const QString text = width > 0 ? it.value().left(width) : it.value();
        values << text;
        written.insert(schema::canonicalName(it.key()), text);
    }
    // The row number is appended last to match the final "?" of the Where clause.
    values << no;
    c.run(QStringLiteral("Update ReportTitle Set ") + sets.join(QStringLiteral(", ")) +
              QStringLiteral(" Where ReportNo = ?"),
          values);
    return written;
}

QMap<QString, QString> readReportTitle(const db::Connection& c) {
    QMap<QString, QString> out;
    QSqlQuery q = c.run(QStringLiteral("SELECT * FROM ReportTitle Order By ReportNo"));
    // An empty table yields an empty map.
    if (!db::next(q)) return out;
    const QSqlRecord r = q.record();
    for (int i = 0; i < r.count(); ++i)
        out[schema::canonicalName(r.fieldName(i))] = q.value(i).toString();
    return out;
}

QMap<QString, QString> commonTitleTexts(const Session& s) {
    const QString field = QStringLiteral("Field");
    return {
        {QStringLiteral("ReportCorp"),
         s.ReadSetting(QStringLiteral("System"), QStringLiteral("CompanyName"),
                       QStringLiteral("DALVO Technology Corp."))},
        {QStringLiteral("PrintDate"), s.common(field, QStringLiteral("PrintDate"), QString())},
        {QStringLiteral("Page"), s.common(field, QStringLiteral("Page"), QString())},
        {QStringLiteral("PagefootField1"),
         s.common(field, QStringLiteral("DepartmentManager"), QString())},
        {QStringLiteral("PagefootField2"), s.common(field, QStringLiteral("Attender"), QString())},
        {QStringLiteral("PagefootField3"),
         s.common(field, QStringLiteral("Tabulation"), QString())}};
}

} // namespace gravo::reports
