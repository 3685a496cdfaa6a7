/*
 * Builds the fixed table of reports once and looks reports up in it by name. Small helpers turn
 * keys into caption lists: a report's own keys, Common fields, attendance codes and code columns,
 * with people() putting the holder's three columns first. The SQL text of the statements is
 * assembled from literals, and most of it shares the department LEFT JOIN. definitions() fills
 * every field by designated initializers, so fields left out keep the struct's defaults.
 * reportDefinitions() keeps the result in a function-local static, and findReport() returns
 * pointers into that one list.
 */
#include "reports/ReportDefinitions.h"

namespace gravo::reports {

namespace {

using From = ReportCaption::From;

// A key of the report's own section.
ReportCaption own(const char* key) {
    // The section is left empty; other() is the only helper that fills it, to read a key from a
    // different report's section.
    return {From::Manager, QString::fromLatin1(key)};
}
ReportCaption common(const char* key) {
    return {From::Common, QString::fromLatin1(key)};
}
ReportCaption code(const char* key) {
    return {From::Code, QString::fromLatin1(key)};
}
// Example: other("repAttendDay", "Remark") lets AttendMonth reuse the day report's Remark text
// under its own ReportField1.
ReportCaption other(const char* section, const char* key) {
    return {From::Manager, QString::fromLatin1(key), QString::fromLatin1(section)};
}

// Keys of the report's own section.
QList<ReportCaption> manager(std::initializer_list<const char*> keys) {
    // Keys keep the order given, so the n-th key becomes the n-th caption and so the n-th
    // ReportFieldN after any captions placed before it.
    QList<ReportCaption> out;
    for (const char* k : keys)
        out.append(own(k));
    return out;
}

// The holder's number, name and department, as most reports start, then the rest.
QList<ReportCaption> people(const QList<ReportCaption>& rest) {
    // Example: people(manager({"Remark"})) gives four captions: HolderNo, HolderName and
    // DepartmentName from Common, then Remark from the report's own section.
    return QList<ReportCaption>{common("HolderNo"), common("HolderName"),
                                common("DepartmentName")} +
           rest;
}

// The captions of code columns, each naming the code its ReportFieldN key holds.
QList<ReportCaption> codeKeys(int count) {
    // Every caption is identical, with an empty key; only their count and their place in the list
    // matter. Example: Attendance has 3 + 1 + 20 = 24 captions.
    return QList<ReportCaption>(count, ReportCaption{From::CodeKey, QString()});
}

// A holder whose department was deleted has none; he stays in the reports, listed
// first (NULLS FIRST: both engines order him alike).
const char* const DeptJoin = "(HolderData LEFT JOIN DepartmentData ON DepartmentData.DepartmentNo "
                             "= HolderData.DepartmentNo)";

// The callers supply the brackets around the join. AttendDay's text ends in "FROM (" and its tail
// closes that bracket before the second INNER JOIN, while DeptJoin brings its own pair.
QString withDepartments(const char* before, const char* after) {
    return QString::fromLatin1(before) + QString::fromLatin1(DeptJoin) + QString::fromLatin1(after);
}

// The month listings of one table, with the holder's name and department.
QString monthListing(const char* table) {
    // arg() replaces every "%1" in each literal. For "PatchData" the result selects PatchData.*
    // and joins PatchData on HolderNo after the department join.
    return QStringLiteral("SELECT %1.*, HolderData.HolderName,DepartmentData.DepartmentName FROM ")
               .arg(QLatin1String(table)) +
           QString::fromLatin1(DeptJoin) +
           QStringLiteral(" INNER JOIN %1 ON HolderData.HolderNo = %1.HolderNo")
               .arg(QLatin1String(table));
}

// Shared by Attendance and LeaveSta. Neither selects HolderName here, and the two rows differ only
// in order, captions and code group.
const char* const LeaveTempSelect = "SELECT LeaveStaTemp.*,DepartmentData.DepartmentName FROM "
                                    "LeaveStaTemp INNER JOIN (HolderData LEFT JOIN "
                                    "DepartmentData ON HolderData.DepartmentNo = "
                                    "DepartmentData.DepartmentNo) ON LeaveStaTemp.HoldertNo = "
                                    "HolderData.HolderNo";

// Each statement's braces are positional: select, rows, date column, order. Shift gives only the
// select, so it gets All rows and the engine's order. LeaveView and OverTimeView give no select at
// all and rely on their records mode alone.
QList<ReportDefinition> definitions() {
    using R = ReportRows;
    using H = ReportHeading;
    // Built once and shared by LeaveView and OverTimeView: the three holder captions plus six own
    // keys, nine in all.
    const QList<ReportCaption> recordCaptions =
        people(manager({"AttendNo", "RecDateTime", "TotalTime", "Reason", "SubTotal", "Total"}));
    // Only AttendDay keeps an unfilled "%1", the day's column. The Range rows name the date column
    // the range applies to, and the Month and All rows leave it empty. Both occupation reports and
    // both LeaveStaTemp reports share a data set. Only the computed rows set codeGroup and
    // printTable, and Attendance's empty codeGroup stands for every group.
    return {
        {.name = "AttendDay",
         .dataSet = "frDBAttendDay",
         .section = "repAttendDay",
         .filters = {.day = true, .department = true},
         .statement =
             {withDepartments(
                  "SELECT DepartmentData.DepartmentName, AttendResult.HolderNo, "
                  "HolderData.HolderName, %1 as DayField, AttendType.AttendName FROM (",
                  " INNER JOIN AttendResult ON HolderData.HolderNo = AttendResult.HolderNo) "
                  "INNER JOIN AttendType ON %1 = AttendType.AttendNo"),
              R::Month,
              {},
              "DepartmentData.DepartmentNo NULLS FIRST,HolderData.HolderNo"},
         .captions = people(manager({"AttendNo", "AttendName", "Remark"})),
         .heading = H::Day},
        {.name = "AttendMonth",
         .dataSet = "frDBAttendMonth",
         .section = "repAttendMonth",
         .filters = {.department = true},
         .statement =
             {withDepartments(
                  "SELECT DepartmentData.DepartmentName,HolderData.HolderName, "
                  "AttendResult.* FROM ",
                  " INNER JOIN AttendResult ON HolderData.HolderNo = AttendResult.HolderNo"),
              R::Month,
              {},
              "DepartmentData.DepartmentNo NULLS FIRST,AttendResult.HolderNo"},
         // The month report takes its remark caption from the day report's section.
         .captions = people({other("repAttendDay", "Remark"), common("Month")}),
         .heading = H::Period,
         .dayTitles = true},
        {.name = "AbsentView",
         .dataSet = "frDBAbsentView",
         .section = "repAbsentView",
         .filters = {.range = true, .department = true},
         .statement =
             {withDepartments(
                  "SELECT DepartmentData.DepartmentName, AbsentData.*, HolderData.HolderName, "
                  "AttendType.AttendName FROM (",
                  " INNER JOIN AbsentData ON HolderData.HolderNo = AbsentData.HolderNo) "
                  "INNER JOIN AttendType ON AbsentData.AttendNo = AttendType.AttendNo"),
              R::Range, "ScheDateTime",
              "DepartmentData.DepartmentName NULLS FIRST,AbsentData.ScheDateTime "
              "DESC,AbsentData.DataNo"},
         .captions = people(manager({"RecDateTime", "ScheDateTime", "Reason", "Confirm"})),
         .heading = H::Period},
        {.name = "ArrangeData",
         .dataSet = "frDBArrange",
         .section = "repArrange",
         .filters = {.department = true},
         .statement = {withDepartments(
                           "SELECT DepartmentData.DepartmentName,HolderData.HolderName, "
                           "ArrangeData.* FROM ",
                           " INNER JOIN ArrangeData ON HolderData.HolderNo = ArrangeData.HolderNo"),
                       R::Month,
                       {},
                       "DepartmentData.DepartmentNo NULLS FIRST,ArrangeData.HolderNo"},
         .captions = people({own("Remark"), common("Month")}),
         .heading = H::Period,
         .dayTitles = true},
        {.name = "Attendance",
         .dataSet = "frDBLeaveTemp",
         .section = "repAttendance",
         .filters = {.department = true},
         .statement = {LeaveTempSelect,
                       R::All,
                       {},
                       "DepartmentData.DepartmentNo NULLS FIRST,LeaveStaTemp.HoldertNo"},
         .captions = people(QList<ReportCaption>{common("Month")} + codeKeys(20)),
         .heading = H::Period,
         .computed = true,
         .codeGroup = {},
         .printTable = "LeaveStaTemp"},
        {.name = "Holder",
         .dataSet = "frDBHolder",
         .section = "repHolder",
         .statement =
             {"SELECT DepartmentData.DepartmentName, HolderData.*, OccupationType.TypeName, "
              "OccupationTitle.TitleName FROM ((DepartmentData RIGHT JOIN HolderData ON "
              "DepartmentData.DepartmentNo = HolderData.DepartmentNo) LEFT JOIN OccupationType "
              "ON HolderData.TypeNo = OccupationType.TypeNo) LEFT JOIN OccupationTitle ON "
              "HolderData.TitleNo = OccupationTitle.TitleNo",
              R::All,
              {},
              "HolderData.DepartmentNo NULLS FIRST,HolderData.HolderNo"},
         .captions = people(manager({"CardNo", "OccuType", "OccuTitle", "CardCheck"}))},
        {.name = "Department",
         .dataSet = "frDBDepartment",
         .section = "repDepartment",
         .statement = {"select * from DepartmentData", R::All, {}, "DepartmentNo"},
         .captions = manager({"DepartmentNo", "DepartmentName", "Remark"})},
        {.name = "InOutView",
         .dataSet = "frDBInOutView",
         .section = "repInOut",
         .filters = {.range = true, .department = true},
         .statement =
             {"SELECT DepartmentData.DepartmentName,AttendData.HolderNo, AttendData.RecDateTime, "
              "HolderData.HolderName, CASE WHEN AttendData.ControllerID = :manualGate THEN "
              ":manualName ELSE ControllerData.StationName END AS StationName FROM "
              "((ControllerData "
              "INNER JOIN "
              "AttendData ON ControllerData.ControllerID = AttendData.ControllerID) INNER JOIN "
              "HolderData ON AttendData.HolderNo = HolderData.HolderNo) LEFT JOIN DepartmentData "
              "ON "
              "HolderData.DepartmentNo = DepartmentData.DepartmentNo",
              R::Range, "RecDateTime",
              "DepartmentData.DepartmentNo NULLS FIRST,AttendData.HolderNo,AttendData.RecDateTime"},
         .captions = people(manager({"Remark", "RecDateTime", "StationName"}))},
        {.name = "LeaveSta",
         .dataSet = "frDBLeaveTemp",
         .section = "repLeaveSta",
         .filters = {.range = true, .department = true},
         .statement = {LeaveTempSelect, R::All, {}, "LeaveStaTemp.HoldertNo"},
         .captions = people(QList<ReportCaption>{common("Month")} + codeKeys(17)),
         .heading = H::Period,
         .computed = true,
         .codeGroup = "3",
         .printTable = "LeaveStaTemp"},
        {.name = "LeaveView",
         .dataSet = "frDBLeaveView",
         .section = "repLeave",
         .filters = {.range = true, .department = true},
         .statement = {{}, R::LeaveRecords},
         .captions = recordCaptions,
         .heading = H::Records},
        {.name = "OccuType",
         .dataSet = "frDBOccuType",
         .section = "repOccuType",
         .statement = {"select * from OccupationType", R::All, {}, "TypeNo"},
         .captions = manager({"TypeNo", "TypeName"})},
        // Both occupation lists print through the one occupation data set.
        {.name = "OccuTitle",
         .dataSet = "frDBOccuType",
         .section = "repOccuTitle",
         .statement = {"select * from OccupationTitle", R::All, {}, "TitleNo"},
         .captions = manager({"TitleNo", "TitleName"})},
        {.name = "OverTimeSta",
         .dataSet = "frDBOverTimeSta",
         .section = "repOverTimeSta",
         .filters = {.range = true, .department = true},
         .statement = {"Select * From OverTimeStaTemp", R::All, {}, "DepartmentName, HolderNo"},
         .captions = people(
             {code("PJ"), code("JJ"), code("GJ"), own("Total"), common("Month"), own("SubTotal")}),
         .heading = H::Period,
         .computed = true,
         .codeGroup = "1",
         .printTable = "OverTimeStaTemp"},
        {.name = "OverTimeView",
         .dataSet = "frDBOverTimeView",
         .section = "repOverTime",
         .filters = {.range = true, .department = true},
         .statement = {{}, R::OverTimeRecords},
         .captions = recordCaptions,
         .heading = H::Records},
        {.name = "PatchSta",
         .dataSet = "frDBPatchSta",
         .section = "repPatch",
         .filters = {.department = true},
         .statement = {monthListing("PatchData"),
                       R::Month,
                       {},
                       "DepartmentData.DepartmentNo NULLS FIRST,PatchData.HolderNo"},
         .captions = people(manager({"Remain", "Remark"}) + QList<ReportCaption>{common("Month")} +
                            manager({"SubTotal", "Total"})),
         .heading = H::MonthNumber,
         .computed = true},
        {.name = "Shift",
         .dataSet = "frDBShift",
         .section = "repShift",
         .statement = {"Select * From ShiftType"},
         .captions = manager({"ShiftNo", "ShiftName", "Section1", "Section2", "Section3",
                              "Section4", "Section5", "Section6", "StartCheck", "WorkTime"})},
        {.name = "WorkTime",
         .dataSet = "frDBWorkTime",
         .section = "repWorkTime",
         .filters = {.department = true},
         .statement = {monthListing("WorkTimeData"),
                       R::Month,
                       {},
                       "DepartmentData.DepartmentName NULLS FIRST,HolderData.HolderNo"},
         .captions = people(
             manager({"StandardTime", "ActualTime", "ArrangeTime", "Remark", "SubTotal", "Total"}) +
             QList<ReportCaption>{common("Month")}),
         .heading = H::MonthNumber,
         .computed = true},
    };
}

} // namespace

const QList<ReportDefinition>& reportDefinitions() {
    // A function-local static is built on the first call only, and C++11 makes that first build
    // thread-safe. The list lives until the program ends, so the pointers findReport() returns
    // stay valid.
    static const QList<ReportDefinition> table = definitions();
    return table;
}

const ReportDefinition* findReport(const QString& name) {
    // This is a linear scan in table order that returns the first match. The names in the table
    // are all distinct, so "shift" finds Shift, while an unknown or empty name ends in nullptr.
    for (const ReportDefinition& d : reportDefinitions())
        if (d.name.compare(name, Qt::CaseInsensitive) == 0) return &d;
    return nullptr;
}

} // namespace gravo::reports
