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
        {QStringLiteral("AttendData_Punch"),
         QStringLiteral("AttendData"),
         {QStringLiteral("CardNo"), QStringLiteral("RecDateTime")},
         true,
         QStringLiteral("AttendData_CardTime")},
        {QStringLiteral("AttendData_HolderTime"),
         QStringLiteral("AttendData"),
         {QStringLiteral("HolderNo"), QStringLiteral("RecDateTime")},
         false,
         QString()},
        // A month's analysis, reports and statistics read one month of these
        // tables: without these they would read every month ever stored.
        {QStringLiteral("AbsentData_ScheTime"),
         QStringLiteral("AbsentData"),
         {QStringLiteral("ScheDateTime")},
         false,
         QString()},
        {QStringLiteral("ArrangeData_Month"),
         QStringLiteral("ArrangeData"),
         {QStringLiteral("YearStr"), QStringLiteral("MonthStr")},
         false,
         QString()},
        {QStringLiteral("AttendResult_Month"),
         QStringLiteral("AttendResult"),
         {QStringLiteral("YearStr"), QStringLiteral("MonthStr")},
         false,
         QString()},
        {QStringLiteral("LeaveData_Date"),
         QStringLiteral("LeaveData"),
         {QStringLiteral("LeaveDate")},
         false,
         QString()},
        // One holder's month (the self-service pages) and the requests not yet
        // confirmed: read without going through every holder's rows.
        {QStringLiteral("ArrangeData_Holder"),
         QStringLiteral("ArrangeData"),
         {QStringLiteral("HolderNo"), QStringLiteral("YearStr"), QStringLiteral("MonthStr")},
         false,
         QString()},
        {QStringLiteral("AttendResult_Holder"),
         QStringLiteral("AttendResult"),
         {QStringLiteral("HolderNo"), QStringLiteral("YearStr"), QStringLiteral("MonthStr")},
         false,
         QString()},
        {QStringLiteral("AbsentData_Holder"),
         QStringLiteral("AbsentData"),
         {QStringLiteral("HolderNo"), QStringLiteral("ScheDateTime")},
         false,
         QString()},
        {QStringLiteral("LeaveData_Holder"),
         QStringLiteral("LeaveData"),
         {QStringLiteral("HolderNo"), QStringLiteral("LeaveDate")},
         false,
         QString()},
        {QStringLiteral("OverTimeData_Holder"),
         QStringLiteral("OverTimeData"),
         {QStringLiteral("HolderNo"), QStringLiteral("OverTimeDate")},
         false,
         QString()},
        {QStringLiteral("LeaveData_Confirm"),
         QStringLiteral("LeaveData"),
         {QStringLiteral("Confirm"), QStringLiteral("LeaveDate")},
         false,
         QString()},
        {QStringLiteral("OverTimeData_Confirm"),
         QStringLiteral("OverTimeData"),
         {QStringLiteral("Confirm"), QStringLiteral("OverTimeDate")},
         false,
         QString()},
        {QStringLiteral("RequestReject_Holder"),
         QStringLiteral("RequestReject"),
         {QStringLiteral("HolderNo"), QStringLiteral("RequestDate")},
         false,
         QString()},
        // A supervisor's department: its holders' requests and absences are found
        // through them, not by reading the whole company's.
        {QStringLiteral("HolderData_Department"),
         QStringLiteral("HolderData"),
         {QStringLiteral("DepartmentNo")},
         false,
         QString()},
    };
    return all;
}

QString createIndexStatement(const Index& i) {
    return QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
        .arg(i.unique ? QStringLiteral("UNIQUE ") : QString(), i.name, i.table,
             i.columns.join(QStringLiteral(", ")));
}

} // namespace gravo::schema
