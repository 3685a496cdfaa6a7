#include "reports/ReportCatalog.h"

#include "db/DepartmentFilter.h"
#include "db/CrossTable.h"
#include "leave/RecordQuery.h"
#include "reports/ReportTitle.h"
#include "schema/Tables.h"
#include "syslib/CivilTime.h"
#include "syslib/Error.h"
#include "syslib/Session.h"
#include "leave/PrintTables.h"

#include <QHash>
#include <QSet>

namespace gravo::reports {

namespace {

using Texts = QMap<QString, QString>;

struct Ctx {
    const Session& s;
    const db::Connection& c;
    const ReportParams& p;
    QString M(const QString& section, const QString& key) const { return s.manager(section, key, QString()); }
    QString C(const QString& key) const { return s.common(QStringLiteral("Field"), key, QString()); }
    QString Y() const { return QString::number(p.year); }
    QString Mo() const { return QString::number(p.month); }
    // The period a heading names, with its year: "2026-03".
    QString period() const { return QStringLiteral("%1-%2").arg(p.year, 4, 10, QLatin1Char('0')).arg(p.month, 2, 10, QLatin1Char('0')); }
    QDateTime d1() const { return dayStart(p.from.isValid() ? p.from : QDate(p.year, p.month, 1)); }
    QDateTime d2() const {
        return dayEnd(p.to.isValid() ? p.to : QDate(p.year, p.month, 1).addMonths(1).addDays(-1));
    }
    // Holder number, name and department captions, as most reports start.
    Texts people(const QString& section) const {
        return {{QStringLiteral("ReportName"), M(section, QStringLiteral("ReportName"))},
                {QStringLiteral("ReportField1"), C(QStringLiteral("HolderNo"))},
                {QStringLiteral("ReportField2"), C(QStringLiteral("HolderName"))},
                {QStringLiteral("ReportField3"), C(QStringLiteral("DepartmentName"))}};
    }
    void fields(Texts& t, int first, const QString& section, const QStringList& keys) const {
        for (int i = 0; i < keys.size(); ++i)
            t[QStringLiteral("ReportField%1").arg(first + i)] = M(section, keys[i]);
    }
};

// A holder whose department was deleted has none; he stays in the reports, listed
// first (NULLS FIRST: both engines order him alike).
const QString DeptJoin = QStringLiteral(
    "(HolderData LEFT JOIN DepartmentData ON DepartmentData.DepartmentNo = HolderData.DepartmentNo)");

// Restricts a listing to the chosen department: the condition goes first after Where.
ReportRequest byDepartment(const Ctx& x, ReportRequest r) {
    const QString chosen = db::departmentCondition(x.p.department, r.values);
    if (chosen.isEmpty())
        return r;
    const qsizetype at = r.sql.indexOf(QStringLiteral(" Where "), 0, Qt::CaseInsensitive);
    r.sql.insert(at + 7, chosen + QStringLiteral(" And "));
    return r;
}

// The condition of the chosen department followed by "And ", or nothing.
QString departmentAnd(const Ctx& x, db::NamedValues& v) {
    const QString chosen = db::departmentCondition(x.p.department, v);
    return chosen.isEmpty() ? chosen : chosen + QStringLiteral(" And ");
}

ReportRequest shift(const Ctx& x) {
    ReportRequest r{QStringLiteral("Shift.frf"), QStringLiteral("frDBShift"),
                    QStringLiteral("Select * From ShiftType"), {}, {}, {}};
    const QString sec = QStringLiteral("repShift");
    r.titleTexts[QStringLiteral("ReportName")] = x.M(sec, QStringLiteral("ReportName"));
    x.fields(r.titleTexts, 1, sec,
             {QStringLiteral("ShiftNo"), QStringLiteral("ShiftName"), QStringLiteral("Section1"),
              QStringLiteral("Section2"), QStringLiteral("Section3"), QStringLiteral("Section4"),
              QStringLiteral("Section5"), QStringLiteral("Section6"), QStringLiteral("StartCheck"),
              QStringLiteral("WorkTime")});
    return r;
}

ReportRequest holder(const Ctx& x) {
    ReportRequest r{QStringLiteral("Holder.frf"), QStringLiteral("frDBHolder"),
                    QStringLiteral("SELECT DepartmentData.DepartmentName, HolderData.*, OccupationType.TypeName, "
                                   "OccupationTitle.TitleName FROM ((DepartmentData RIGHT JOIN HolderData ON "
                                   "DepartmentData.DepartmentNo = HolderData.DepartmentNo) LEFT JOIN OccupationType "
                                   "ON HolderData.TypeNo = OccupationType.TypeNo) LEFT JOIN OccupationTitle ON "
                                   "HolderData.TitleNo = OccupationTitle.TitleNo Order BY "
                                   "HolderData.DepartmentNo NULLS FIRST,HolderData.HolderNo"),
                    {}, x.people(QStringLiteral("repHolder")), {}};
    x.fields(r.titleTexts, 4, QStringLiteral("repHolder"),
             {QStringLiteral("CardNo"), QStringLiteral("OccuType"), QStringLiteral("OccuTitle"),
              QStringLiteral("CardCheck")});
    return r;
}

ReportRequest department(const Ctx& x) {
    ReportRequest r{QStringLiteral("Department.frf"), QStringLiteral("frDBDepartment"),
                    QStringLiteral("select * from DepartmentData Order by DepartmentNo"), {}, {}, {}};
    const QString sec = QStringLiteral("repDepartment");
    r.titleTexts[QStringLiteral("ReportName")] = x.M(sec, QStringLiteral("ReportName"));
    x.fields(r.titleTexts, 1, sec,
             {QStringLiteral("DepartmentNo"), QStringLiteral("DepartmentName"), QStringLiteral("Remark")});
    return r;
}

ReportRequest occupation(const Ctx& x, bool titles) {
    const QString sec = titles ? QStringLiteral("repOccuTitle") : QStringLiteral("repOccuType");
    // Both lists print through the occupation data set.
    ReportRequest r{titles ? QStringLiteral("OccuTitle.frf") : QStringLiteral("OccuType.frf"),
                    QStringLiteral("frDBOccuType"),
                    titles ? QStringLiteral("select * from OccupationTitle order by TitleNo")
                           : QStringLiteral("select * from OccupationType order by TypeNo"),
                    {}, {}, {}};
    r.titleTexts[QStringLiteral("ReportName")] = x.M(sec, QStringLiteral("ReportName"));
    if (titles)
        x.fields(r.titleTexts, 1, sec, {QStringLiteral("TitleNo"), QStringLiteral("TitleName")});
    else
        x.fields(r.titleTexts, 1, sec, {QStringLiteral("TypeNo"), QStringLiteral("TypeName")});
    return r;
}

// The titles of the day columns 29 to 31 (Day29Title …), empty for days the month
// does not have, so that the template leaves those columns out.
void monthDays(const Ctx& x, ReportRequest& r) {
    const QDate first(x.p.year, x.p.month, 1);
    const int days = first.isValid() ? first.daysInMonth() : 31;
    for (int d = 29; d <= 31; ++d)
        r.texts[QStringLiteral("Day%1Title").arg(d)] = d <= days ? QString::number(d) : QString();
}

ReportRequest arrange(const Ctx& x) {
    ReportRequest r{QStringLiteral("ArrangeData.frf"), QStringLiteral("frDBArrange"),
                    QStringLiteral("SELECT DepartmentData.DepartmentName,HolderData.HolderName, ArrangeData.* FROM ") +
                        DeptJoin +
                        QStringLiteral(" INNER JOIN ArrangeData ON HolderData.HolderNo = ArrangeData.HolderNo "
                                       "where YearStr = :year and MonthStr = :month Order By "
                                       "DepartmentData.DepartmentNo NULLS FIRST,ArrangeData.HolderNo"),
                    {{QStringLiteral(":year"), x.Y()}, {QStringLiteral(":month"), x.Mo()}},
                    x.people(QStringLiteral("repArrange")), x.period()};
    r.titleTexts[QStringLiteral("ReportField4")] = x.M(QStringLiteral("repArrange"), QStringLiteral("Remark"));
    r.titleTexts[QStringLiteral("ReportField5")] = x.C(QStringLiteral("Month"));
    monthDays(x, r);
    return byDepartment(x, r);
}

ReportRequest inOut(const Ctx& x) {
    QString sql = QStringLiteral(
        "SELECT DepartmentData.DepartmentName,AttendData.HolderNo, AttendData.RecDateTime, HolderData.HolderName, "
        "ControllerData.StationName FROM ((ControllerData INNER JOIN AttendData ON ControllerData.ControllerID = "
        "AttendData.ControllerID) INNER JOIN HolderData ON AttendData.HolderNo = HolderData.HolderNo) LEFT JOIN "
        "DepartmentData ON HolderData.DepartmentNo = DepartmentData.DepartmentNo Where ");
    db::NamedValues v{{QStringLiteral(":date1"), x.d1()}, {QStringLiteral(":date2"), x.d2()}};
    sql += departmentAnd(x, v);
    sql += QStringLiteral("RecDateTime Between :date1 and :date2 Order By "
                          "DepartmentData.DepartmentNo NULLS FIRST,AttendData.HolderNo,AttendData.RecDateTime");
    ReportRequest r{QStringLiteral("InOutView.frf"), QStringLiteral("frDBInOutView"), sql, v,
                    x.people(QStringLiteral("repInOut")), {}};
    x.fields(r.titleTexts, 4, QStringLiteral("repInOut"),
             {QStringLiteral("Remark"), QStringLiteral("RecDateTime"), QStringLiteral("StationName")});
    return r;
}

ReportRequest leaveView(const Ctx& x, bool overtime) {
    const QString sec = overtime ? QStringLiteral("repOverTime") : QStringLiteral("repLeave");
    // A department (or every department) chosen in the tree lists all its records
    // whatever their dates; a search lists a range of days of every department.
    leave::RecordFilter f;
    f.department = x.p.department;
    f.departmentOrder = !x.p.department.isEmpty() || x.p.allDates;
    if (!f.departmentOrder) {
        f.from = x.d1().date();
        f.to = x.d2().date();
        f.confirm = x.p.confirm;
    }
    db::NamedValues v;
    const QString sql = leave::recordStatement(overtime ? leave::Kind::OverTime : leave::Kind::Leave, f, v);
    ReportRequest r{overtime ? QStringLiteral("OverTimeView.frf") : QStringLiteral("LeaveView.frf"),
                    overtime ? QStringLiteral("frDBOverTimeView") : QStringLiteral("frDBLeaveView"),
                    sql, v, x.people(sec), {}};
    // The heading names the period listed.
    r.comment = f.departmentOrder ? x.s.common(QStringLiteral("Message"), QStringLiteral("AllDates"),
                                               QStringLiteral("all dates"))
                                  : QStringLiteral("%1 ~ %2").arg(f.from.toString(Qt::ISODate),
                                                                  f.to.toString(Qt::ISODate));
    x.fields(r.titleTexts, 4, sec,
             {QStringLiteral("AttendNo"), QStringLiteral("RecDateTime"), QStringLiteral("TotalTime"),
              QStringLiteral("Reason"), QStringLiteral("SubTotal"), QStringLiteral("Total")});
    return r;
}

// Captions naming attendance codes: the Manager file's key names the code, the
// caption is the code's name in AttendType.
void codeCaptions(const Ctx& x, Texts& t, const QString& section, int first, int last) {
    for (int n = first; n <= last; ++n) {
        const QString code = x.M(section, QStringLiteral("ReportField%1").arg(n));
        t[QStringLiteral("ReportField%1").arg(n)] = code.isEmpty() ? QString() : attendName(x.c, code);
    }
}

// The code columns of a statistics print: the codes the window's grid shows (the
// visible codes of the group, of every group when empty, in the grid's order), then
// the other code columns of the print table, which print where a row has a total.
CodeColumns statisticsCodes(const Ctx& x, const QString& group, const QString& printTable) {
    QHash<QString, QString> names;
    for (QSqlQuery q = x.c.run(QStringLiteral("Select AttendNo, AttendName From AttendType")); db::next(q);)
        names.insert(q.value(0).toString().trimmed().toUpper(), q.value(1).toString().trimmed());
    CodeColumns out;
    QSet<QString> shown;
    for (const QString& code : leave::visibleCodes(x.c, group)) {
        out.shown.append({code, names.value(code.toUpper())});
        shown.insert(code.toUpper());
    }
    for (const schema::Column& col : schema::table(printTable).columns)
        if (col.type == schema::ColType::Float && !shown.contains(col.name.toUpper()))
            out.spare.append({col.name, names.value(col.name.toUpper())});
    out.nextBandNote = x.s.common(QStringLiteral("Field"), QStringLiteral("CodesNextBand"),
                                  QStringLiteral("%1 codes did not fit across the page; they are printed in "
                                                 "the next band."));
    out.continuedNote = x.s.common(QStringLiteral("Field"), QStringLiteral("CodesContinued"),
                                   QStringLiteral("Continued: codes %1 to %2 of %3"));
    return out;
}

const QString LeaveTempSql = QStringLiteral(
    "SELECT LeaveStaTemp.*,DepartmentData.DepartmentName FROM LeaveStaTemp INNER JOIN (HolderData LEFT JOIN "
    "DepartmentData ON HolderData.DepartmentNo = DepartmentData.DepartmentNo) ON LeaveStaTemp.HoldertNo = "
    "HolderData.HolderNo Order By ");

ReportRequest leaveSta(const Ctx& x) {
    ReportRequest r{QStringLiteral("LeaveSta.frf"), QStringLiteral("frDBLeaveTemp"),
                    LeaveTempSql + QStringLiteral("LeaveStaTemp.HoldertNo"), {},
                    x.people(QStringLiteral("repLeaveSta")), x.period()};
    r.titleTexts[QStringLiteral("ReportField4")] = x.C(QStringLiteral("Month"));
    codeCaptions(x, r.titleTexts, QStringLiteral("repLeaveSta"), 5, 21);
    r.codes = statisticsCodes(x, QStringLiteral("3"), QStringLiteral("LeaveStaTemp"));
    return r;
}

ReportRequest attendance(const Ctx& x) {
    ReportRequest r{QStringLiteral("Attendance.frf"), QStringLiteral("frDBLeaveTemp"),
                    LeaveTempSql + QStringLiteral("DepartmentData.DepartmentNo NULLS FIRST,LeaveStaTemp.HoldertNo"), {},
                    x.people(QStringLiteral("repAttendance")), x.period()};
    r.titleTexts[QStringLiteral("ReportField4")] = x.C(QStringLiteral("Month"));
    codeCaptions(x, r.titleTexts, QStringLiteral("repAttendance"), 5, 24);
    r.codes = statisticsCodes(x, QString(), QStringLiteral("LeaveStaTemp"));
    return r;
}

ReportRequest overTimeSta(const Ctx& x) {
    const QString sec = QStringLiteral("repOverTimeSta");
    ReportRequest r{QStringLiteral("OverTimeSta.frf"), QStringLiteral("frDBOverTimeSta"),
                    QStringLiteral("Select * From OverTimeStaTemp Order By DepartmentName, HolderNo"), {},
                    x.people(sec), x.period()};
    r.titleTexts[QStringLiteral("ReportField4")] = attendName(x.c, QStringLiteral("PJ"));
    r.titleTexts[QStringLiteral("ReportField5")] = attendName(x.c, QStringLiteral("JJ"));
    r.titleTexts[QStringLiteral("ReportField6")] = attendName(x.c, QStringLiteral("GJ"));
    r.titleTexts[QStringLiteral("ReportField7")] = x.M(sec, QStringLiteral("Total"));
    r.titleTexts[QStringLiteral("ReportField8")] = x.C(QStringLiteral("Month"));
    r.titleTexts[QStringLiteral("ReportField9")] = x.M(sec, QStringLiteral("SubTotal"));
    r.codes = statisticsCodes(x, QStringLiteral("1"), QStringLiteral("OverTimeStaTemp"));
    return r;
}

// Month listings of one table with the holder's name and department.
ReportRequest monthListing(const Ctx& x, const QString& table, const QString& order, ReportRequest r) {
    QString sql = QStringLiteral("SELECT %1.*, HolderData.HolderName,DepartmentData.DepartmentName FROM ").arg(table) +
                  DeptJoin + QStringLiteral(" INNER JOIN %1 ON HolderData.HolderNo = %1.HolderNo Where ").arg(table);
    db::NamedValues v;
    sql += departmentAnd(x, v);
    sql += QStringLiteral("YearStr = :year And MonthStr = :month Order By ") + order;
    v.append({QStringLiteral(":year"), x.Y()});
    v.append({QStringLiteral(":month"), x.Mo()});
    r.sql = sql;
    r.values = v;
    r.comment = x.Mo();
    return r;
}

ReportRequest patchSta(const Ctx& x) {
    ReportRequest r{QStringLiteral("PatchSta.frf"), QStringLiteral("frDBPatchSta"), {}, {},
                    x.people(QStringLiteral("repPatch")), {}};
    const QString sec = QStringLiteral("repPatch");
    r.titleTexts[QStringLiteral("ReportField4")] = x.M(sec, QStringLiteral("Remain"));
    r.titleTexts[QStringLiteral("ReportField5")] = x.M(sec, QStringLiteral("Remark"));
    r.titleTexts[QStringLiteral("ReportField6")] = x.C(QStringLiteral("Month"));
    r.titleTexts[QStringLiteral("ReportField7")] = x.M(sec, QStringLiteral("SubTotal"));
    r.titleTexts[QStringLiteral("ReportField8")] = x.M(sec, QStringLiteral("Total"));
    return monthListing(x, QStringLiteral("PatchData"),
                        QStringLiteral("DepartmentData.DepartmentNo NULLS FIRST,PatchData.HolderNo"), r);
}

ReportRequest workTime(const Ctx& x) {
    ReportRequest r{QStringLiteral("WorkTime.frf"), QStringLiteral("frDBWorkTime"), {}, {},
                    x.people(QStringLiteral("repWorkTime")), {}};
    x.fields(r.titleTexts, 4, QStringLiteral("repWorkTime"),
             {QStringLiteral("StandardTime"), QStringLiteral("ActualTime"), QStringLiteral("ArrangeTime"),
              QStringLiteral("Remark"), QStringLiteral("SubTotal"), QStringLiteral("Total")});
    r.titleTexts[QStringLiteral("ReportField10")] = x.C(QStringLiteral("Month"));
    return monthListing(x, QStringLiteral("WorkTimeData"),
                        QStringLiteral("DepartmentData.DepartmentName NULLS FIRST,HolderData.HolderNo"), r);
}

ReportRequest attendDay(const Ctx& x) {
    int day = x.p.day;
    if (!QDate(x.p.year, x.p.month, day).isValid())
        throw Error(QStringLiteral("Day %1 is not a day of %2-%3").arg(day).arg(x.p.year).arg(x.p.month));
    const QString col = QStringLiteral("AttendResult.Day%1").arg(day);
    ReportRequest r{QStringLiteral("AttendDay.frf"), QStringLiteral("frDBAttendDay"),
                    QStringLiteral("SELECT DepartmentData.DepartmentName, AttendResult.HolderNo, HolderData.HolderName, "
                                   "%1 as DayField, AttendType.AttendName FROM (") +
                        DeptJoin +
                        QStringLiteral(" INNER JOIN AttendResult ON HolderData.HolderNo = AttendResult.HolderNo) "
                                       "INNER JOIN AttendType ON %1 = AttendType.AttendNo Where YearStr = :year And "
                                       "MonthStr = :month Order By DepartmentData.DepartmentNo NULLS FIRST,HolderData.HolderNo"),
                    {{QStringLiteral(":year"), x.Y()}, {QStringLiteral(":month"), x.Mo()}},
                    x.people(QStringLiteral("repAttendDay")),
                    x.period() + QStringLiteral("-%1").arg(day, 2, 10, QLatin1Char('0'))};
    r.sql = r.sql.arg(col);
    x.fields(r.titleTexts, 4, QStringLiteral("repAttendDay"),
             {QStringLiteral("AttendNo"), QStringLiteral("AttendName"), QStringLiteral("Remark")});
    return byDepartment(x, r);
}

ReportRequest attendMonth(const Ctx& x) {
    ReportRequest r{QStringLiteral("AttendMonth.frf"), QStringLiteral("frDBAttendMonth"),
                    QStringLiteral("SELECT DepartmentData.DepartmentName,HolderData.HolderName, AttendResult.* FROM ") +
                        DeptJoin +
                        QStringLiteral(" INNER JOIN AttendResult ON HolderData.HolderNo = AttendResult.HolderNo Where "
                                       "YearStr = :year and MonthStr = :month order by "
                                       "DepartmentData.DepartmentNo NULLS FIRST,AttendResult.HolderNo"),
                    {{QStringLiteral(":year"), x.Y()}, {QStringLiteral(":month"), x.Mo()}},
                    x.people(QStringLiteral("repAttendMonth")), x.period()};
    // The month report takes its remark caption from the day report's section.
    r.titleTexts[QStringLiteral("ReportField4")] = x.M(QStringLiteral("repAttendDay"), QStringLiteral("Remark"));
    r.titleTexts[QStringLiteral("ReportField5")] = x.C(QStringLiteral("Month"));
    monthDays(x, r);
    return byDepartment(x, r);
}

ReportRequest absentView(const Ctx& x) {
    QString sql = QStringLiteral("SELECT DepartmentData.DepartmentName, AbsentData.*, HolderData.HolderName, "
                                 "AttendType.AttendName FROM (") +
                  DeptJoin +
                  QStringLiteral(" INNER JOIN AbsentData ON HolderData.HolderNo = AbsentData.HolderNo) INNER JOIN "
                                 "AttendType ON AbsentData.AttendNo = AttendType.AttendNo Where ");
    db::NamedValues v{{QStringLiteral(":date1"), x.d1()}, {QStringLiteral(":date2"), x.d2()}};
    sql += departmentAnd(x, v);
    sql += QStringLiteral("ScheDateTime Between :date1 and :date2 Order By "
                          "DepartmentData.DepartmentName NULLS FIRST,AbsentData.ScheDateTime DESC");
    ReportRequest r{QStringLiteral("AbsentView.frf"), QStringLiteral("frDBAbsentView"), sql, v,
                    x.people(QStringLiteral("repAbsentView")), x.period()};
    x.fields(r.titleTexts, 4, QStringLiteral("repAbsentView"),
             {QStringLiteral("RecDateTime"), QStringLiteral("ScheDateTime"), QStringLiteral("Reason"),
              QStringLiteral("Confirm")});
    return r;
}

using Builder = ReportRequest (*)(const Ctx&);
const QList<QPair<QString, Builder>>& builders() {
    static const QList<QPair<QString, Builder>> b = {
        {QStringLiteral("AttendDay"), attendDay},
        {QStringLiteral("AttendMonth"), attendMonth},
        {QStringLiteral("AbsentView"), absentView},
        {QStringLiteral("ArrangeData"), arrange},
        {QStringLiteral("Attendance"), attendance},
        {QStringLiteral("Holder"), holder},
        {QStringLiteral("Department"), department},
        {QStringLiteral("InOutView"), inOut},
        {QStringLiteral("LeaveSta"), leaveSta},
        {QStringLiteral("LeaveView"), [](const Ctx& x) { return leaveView(x, false); }},
        {QStringLiteral("OccuType"), [](const Ctx& x) { return occupation(x, false); }},
        {QStringLiteral("OccuTitle"), [](const Ctx& x) { return occupation(x, true); }},
        {QStringLiteral("OverTimeSta"), overTimeSta},
        {QStringLiteral("OverTimeView"), [](const Ctx& x) { return leaveView(x, true); }},
        {QStringLiteral("PatchSta"), patchSta},
        {QStringLiteral("Shift"), shift},
        {QStringLiteral("WorkTime"), workTime},
    };
    return b;
}

} // namespace

QStringList reportNames() {
    QStringList out;
    for (const auto& b : builders())
        out << b.first;
    return out;
}

ReportRequest buildReport(const QString& name, const Session& s, const db::Connection& c,
                          const ReportParams& p) {
    for (const auto& b : builders())
        if (b.first.compare(name, Qt::CaseInsensitive) == 0)
            return b.second(Ctx{s, c, p});
    throw Error(QStringLiteral("Unknown report '%1'; the reports are: %2")
                    .arg(name, reportNames().join(QStringLiteral(", "))));
}

bool takesDepartment(const QString& name) {
    for (const char* n : {"Shift", "Holder", "Department", "OccuType", "OccuTitle"})
        if (name.compare(QLatin1String(n), Qt::CaseInsensitive) == 0)
            return false;
    return true;
}

QString attendName(const db::Connection& c, const QString& code) {
    QSqlQuery q = c.run(QStringLiteral("Select AttendName From AttendType Where AttendNo = ?"), {code});
    return db::next(q) ? q.value(0).toString() : QString();
}

PreparedReport printReport(const ReportRequest& r, const Session& s, const db::Connection& c) {
    QSqlQuery q = c.runNamed(r.sql, r.values);
    DataSet data = DataSet::fromQuery(r.dataSetName, q);
    // Holders without a department print under a heading of their own.
    if (const int dept = data.column(QStringLiteral("DepartmentName")); dept >= 0)
        for (QStringList& row : data.rows)
            if (dept < row.size() && row[dept].trimmed().isEmpty())
                row[dept] = db::noDepartmentCaption(s);
    // Captions for the spreadsheet's header row: the field captions of the Common file.
    for (const QString& column : data.columns)
        data.captions << s.common(QStringLiteral("Field"), column, column);
    Texts texts = commonTitleTexts(s);
    for (auto it = r.titleTexts.cbegin(); it != r.titleTexts.cend(); ++it)
        texts[it.key()] = it.value();
    const Texts written = writeReportTitle(c, texts);
    const ReportTemplate t = ReportTemplate::load(resourceFile(s.sys.AppPath, QStringLiteral("Report"), r.templateFile));
    ReportInput in;
    // The row as read, with this print's own texts over it: a print at the same
    // time may have written the row since.
    in.title = readReportTitle(c);
    for (auto it = written.cbegin(); it != written.cend(); ++it)
        in.title[it.key()] = it.value();
    in.comment = r.comment;
    in.texts = r.texts;
    in.printDate = QDate::currentDate().toString(Qt::ISODate);
    in.dataSets << data;
    in.mainDataSet = r.dataSetName;
    in.imageDir = s.sys.ImagePath;
    in.codes = r.codes;
    return prepare(t, in);
}

} // namespace gravo::reports
