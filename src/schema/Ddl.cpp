#include "schema/Ddl.h"

namespace gravo::schema {

using db::Engine;

static QString columnLine(const Column& c, const db::Dialect& d) {
    const db::ColumnSql sql = d.column(c.type, c.name, c.width);
    QString line = QLatin1Char(' ') + c.name + QLatin1Char(' ') + sql.type;
    if (!c.defaultValue.isEmpty())
        line += QStringLiteral(" DEFAULT '") + c.defaultValue + QLatin1Char('\'');
    return line + sql.check + QLatin1Char(',');
}

QStringList createLines(const Table& t, Engine e) {
    const db::Dialect& d = db::Dialect::of(e);
    QStringList lines{QStringLiteral(" CREATE TABLE ") + t.name + QStringLiteral(" (")};
    bool identityKey = false;
    for (const Column& c : t.columns) {
        lines << columnLine(c, d);
        if (c.type == ColType::Identity && c.name == t.key) identityKey = true;
    }
    if (d.keyOnIdentityColumn() && identityKey) {
        // The auto-numbered key is declared on its column; close after the last one.
        lines.last().chop(1);
        lines.last() += QLatin1Char(')');
    } else {
        lines << QStringLiteral(" PRIMARY KEY (") + t.key + QStringLiteral("))");
    }
    return lines;
}

QString createStatement(const Table& t, Engine e) {
    return createLines(t, e).join(QLatin1Char('\n'));
}

const std::vector<Index>& indexes() {
    static const std::vector<Index> all{
        // The punches and events, by far the most rows, hold their card and
        // holder keys folded: the keys of every import and analysis run are
        // indexed, and the earlier indexes under the column's own comparison go.
        {QStringLiteral("AttendData_CardKey"),
         QStringLiteral("AttendData"),
         {QStringLiteral("CardNo"), QStringLiteral("RecDateTime")},
         true,
         {QStringLiteral("AttendData_Punch"), QStringLiteral("AttendData_CardTime")},
         true},
        {QStringLiteral("AttendData_HolderKey"),
         QStringLiteral("AttendData"),
         {QStringLiteral("HolderNo"), QStringLiteral("RecDateTime")},
         false,
         {QStringLiteral("AttendData_HolderTime")},
         true},
        {QStringLiteral("AbsentData_HolderKey"),
         QStringLiteral("AbsentData"),
         {QStringLiteral("HolderNo"), QStringLiteral("ScheDateTime")},
         false,
         {QStringLiteral("AbsentData_Holder")},
         true},
        // A month's analysis, reports and statistics read one month of these
        // tables: without these they would read every month ever stored.
        {QStringLiteral("AbsentData_ScheTime"),
         QStringLiteral("AbsentData"),
         {QStringLiteral("ScheDateTime")},
         false,
         {}},
        {QStringLiteral("ArrangeData_Month"),
         QStringLiteral("ArrangeData"),
         {QStringLiteral("YearStr"), QStringLiteral("MonthStr")},
         false,
         {}},
        {QStringLiteral("AttendResult_Month"),
         QStringLiteral("AttendResult"),
         {QStringLiteral("YearStr"), QStringLiteral("MonthStr")},
         false,
         {}},
        {QStringLiteral("LeaveData_Date"),
         QStringLiteral("LeaveData"),
         {QStringLiteral("LeaveDate")},
         false,
         {}},
        // One holder's month (the self-service pages) and the requests not yet
        // confirmed: read without going through every holder's rows.
        {QStringLiteral("ArrangeData_Holder"),
         QStringLiteral("ArrangeData"),
         {QStringLiteral("HolderNo"), QStringLiteral("YearStr"), QStringLiteral("MonthStr")},
         false,
         {}},
        {QStringLiteral("AttendResult_Holder"),
         QStringLiteral("AttendResult"),
         {QStringLiteral("HolderNo"), QStringLiteral("YearStr"), QStringLiteral("MonthStr")},
         false,
         {}},
        {QStringLiteral("LeaveData_Holder"),
         QStringLiteral("LeaveData"),
         {QStringLiteral("HolderNo"), QStringLiteral("LeaveDate")},
         false,
         {}},
        {QStringLiteral("OverTimeData_Holder"),
         QStringLiteral("OverTimeData"),
         {QStringLiteral("HolderNo"), QStringLiteral("OverTimeDate")},
         false,
         {}},
        {QStringLiteral("LeaveData_Confirm"),
         QStringLiteral("LeaveData"),
         {QStringLiteral("Confirm"), QStringLiteral("LeaveDate")},
         false,
         {}},
        {QStringLiteral("OverTimeData_Confirm"),
         QStringLiteral("OverTimeData"),
         {QStringLiteral("Confirm"), QStringLiteral("OverTimeDate")},
         false,
         {}},
        {QStringLiteral("RequestReject_Holder"),
         QStringLiteral("RequestReject"),
         {QStringLiteral("HolderNo"), QStringLiteral("RequestDate")},
         false,
         {}},
        // A supervisor's department: its holders' requests and absences are found
        // through them, not by reading the whole company's.
        {QStringLiteral("HolderData_Department"),
         QStringLiteral("HolderData"),
         {QStringLiteral("DepartmentNo")},
         false,
         {}},
    };
    return all;
}

QStringList indexedColumns(const Index& i, const db::Dialect& d) {
    QStringList columns = i.columns;
    if (i.folded) columns.first() = d.foldedKey(columns.first());
    return columns;
}

QString createIndexStatement(const Index& i, const db::Dialect& d) {
    return QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
        .arg(i.unique ? QStringLiteral("UNIQUE ") : QString(), i.name, i.table,
             indexedColumns(i, d).join(QStringLiteral(", ")));
}

QString keyColumn(const db::Dialect& d, const QString& table, const QString& column,
                  const QString& expression) {
    const QString e = expression.isEmpty() ? table + QLatin1Char('.') + column : expression;
    for (const Index& i : indexes())
        if (i.folded && i.table == table && i.columns.first() == column) return d.foldedKey(e);
    return e;
}

QString keyEquals(const db::Dialect& d, const QString& table, const QString& column,
                  const QString& expression) {
    return keyColumn(d, table, column, expression) + QStringLiteral(" = ") +
           keyColumn(d, table, column, QStringLiteral("?"));
}

} // namespace gravo::schema
