/*
 * Declares every table of the attendance database as data: each table's name, its columns in
 * creation order with type, width and default, and its key. build assembles the list once, using
 * small column constructors and shared layouts for the month, leave and rule tables, and tables()
 * keeps it for the life of the program. The Ddl code turns each entry into a CREATE TABLE, and the
 * start-up check creates the tables in this list's order. Lookups by table or column name ignore
 * case, and canonicalName gives result field names back the casing declared here.
 */
#include "schema/Tables.h"

#include "syslib/Error.h"

#include <QHash>
#include <QSqlRecord>

namespace gravo::schema {

namespace {

// Column is filled by position as name, type, width and default; an identity column has no width
// or default and, where the dialect allows, carries the table's key itself.
Column ident(const char* n) {
    return {QString::fromLatin1(n), ColType::Identity};
}
// The width is the most characters a text column accepts; charWidth below reports it back.
Column chr(const char* n, int w) {
    return {QString::fromLatin1(n), ColType::Char, w};
}
Column chr(const QString& n, int w) {
    return {n, ColType::Char, w};
}
// Without a default the column gets an empty default string, for which the CREATE statement writes
// no DEFAULT clause.
Column small(const char* n, const char* def = nullptr) {
    return {QString::fromLatin1(n), ColType::SmallInt, 0,
            def ? QString::fromLatin1(def) : QString()};
}
// Used by the numbered series, whose names are built at run time.
Column small(const QString& n, const char* def) {
    return {n, ColType::SmallInt, 0, QString::fromLatin1(def)};
}
Column flt(const char* n, const char* def = nullptr) {
    return {QString::fromLatin1(n), ColType::Float, 0, def ? QString::fromLatin1(def) : QString()};
}
Column dt(const char* n) {
    return {QString::fromLatin1(n), ColType::DateTime};
}

// Appends prefix1..prefixN made by make.
template <typename Make>
void series(std::vector<Column>& cols, const char* prefix, int from, int to, Make make) {
    // The range is inclusive at both ends: prefix Day with 1 to 31 appends Day1 through Day31, 31
    // columns.
    for (int i = from; i <= to; ++i)
        cols.push_back(make(QString::fromLatin1(prefix) + QString::number(i)));
}

// ArrangeData and AttendResult share this layout, a row per holder and month with a text column
// per day; only ArrangeData, built with result false, gets the trailing Cycle column, so it has 38
// columns against 37.
Table monthTable(const char* name, bool result) {
    std::vector<Column> c{ident("DataNo"), chr("HolderNo", 10), chr("YearStr", 10),
                          chr("MonthStr", 10)};
    series(c, "Day", 1, 31, [](const QString& n) { return chr(n, 10); });
    c.push_back(small("Lock", "0"));
    c.push_back(small("Confirm", "0"));
    if (!result) c.push_back(small("Cycle"));
    return {QString::fromLatin1(name), c, QStringLiteral("DataNo")};
}

// LeaveData and OverTimeData are built here and differ only in the name of the date column, which
// the indexes in Ddl name as LeaveDate and OverTimeDate.
Table leaveLike(const char* name, const char* dateColumn) {
    return {QString::fromLatin1(name),
            {ident("DataNo"), chr("HolderNo", 10), chr("Reason", 50), chr("AttendNo", 10),
             flt("Unit", "0"), dt(dateColumn), chr("FromTime", 5), chr("ToTime", 5),
             flt("TotalTime", "0"), small("Confirm", "0")},
            QStringLiteral("DataNo")};
}

// The tolerances and counting rules of a holder, with their defaults.
Table attendRule() {
    // HolderNo is the key, so a holder has at most one rule row; the rule columns follow in the
    // order of the list below.
    std::vector<Column> c{chr("HolderNo", 10)};
    const std::pair<const char*, const char*> rules[] = {
        {"LaterLate", "5"},       {"LaterAbsent", "10"},     {"AdvanceEarly", "5"},
        {"AdvanceAbsent", "10"},  {"LaterTimes", "3"},       {"AdvanceTimes", "3"},
        {"BothTimes", "3"},       {"CountUnit", "0"},        {"DeLateOneTimes", "0"},
        {"DeEarlyOneTimes", "0"}, {"DeAbsentOneTimes", "0"}, {"HoArrange", "0"},
        {"HoMonday", "0"},        {"HoTuesday", "0"},        {"HoWednesday", "0"},
        {"HoThursday", "0"},      {"HoFriday", "0"},         {"HoSaturday", "0"},
        {"HoSunday", "0"},        {"OtNormal", "0"},         {"OtHoliday", "0"},
        {"OtHoAct", "0"},         {"OtHoActRat", "0"},       {"OtPublicHo", "0"},
        {"OtPublicHoAct", "0"},   {"OtPublicHoActRat", "0"}, {"BecomePatch", "0"},
        {"SmallShiftAct", "0"},   {"BigShiftAct", "0"},      {"NtRule", "0"},
        {"NtUnit", "0"},          {"RefreshSche", "0"},      {"RefreshScheCycle", "0"},
        {"KeepSche", "0"},        {"StartCtr", "0"},         {"EffectiveTime", "30"},
        {"EarlyTime", "30"},      {"MarryHo", "0"},          {"MarryObt", "0"},
        {"MarryMale", "0"},       {"MarryFemale", "0"},      {"MournLin", "0"},
        {"MournCol", "0"}};
    // Each pair gives a small-integer column and its default, e.g. LaterLate starts at 5 and
    // EffectiveTime at 30.
    for (const auto& [n, d] : rules)
        c.push_back(small(n, d));
    // Standard working hours per month; a new rule starts at the rule window's 176.
    c.push_back(small("StandardTime", "176"));
    return {"AttendRule", c, "HolderNo"};
}

// One permission column per window or action a group may be granted.
Table groupData() {
    // Every permission flag defaults to 0; the admin group row inserted at creation explicitly
    // sets only GroupLevel and LanguageSelect to 1.
    std::vector<Column> c{chr("GroupNo", 10), chr("GroupName", 50)};
    for (const char* f :
         {"DBSetup",      "InOutRead",    "InOutView",    "InOutDBSetup",   "IDSetup",
          "Occupation",   "ShiftSetup",   "ShiftArrange", "AttendRules",    "OTInput",
          "OTView",       "HolderSetup",  "OTSta",        "PatchDays",      "LeaveInput",
          "LeaveView",    "LeaveSta",     "GroupLevel",   "LanguageSelect", "AttendType",
          "HolidaySetup", "AbsentView",   "WorkTime",     "AttendToday",    "AttendMonth",
          "AttendSta",    "AttendAnalyze"})
        c.push_back(small(f, "0"));
    c.push_back(chr("Remarks", 50));
    return {"GroupData", c, "GroupNo"};
}

// A shift's holidays of a month: a flag per day.
Table holidayData() {
    std::vector<Column> c{ident("DataNo"), chr("ShiftNo", 10), chr("YearStr", 10),
                          chr("MonthStr", 10)};
    // Unlike the month tables, whose day columns are text, a day here is a small integer
    // defaulting to 0.
    series(c, "Day", 1, 31, [](const QString& n) { return small(n, "0"); });
    c.push_back(chr("DayType", 30));
    return {"HolidayData", c, "DataNo"};
}

// Up to six sections a day, each with a start and end and whether they are checked.
Table shiftType() {
    std::vector<Column> c{chr("ShiftNo", 10), chr("ShiftName", 50), small("CycleTime", "24")};
    // Columns are grouped by kind, not by section: all six StartTime columns, then all six
    // StartCheck, then EndTime and EndCheck, so section 2 starts at StartTime2 and ends at
    // EndTime2.
    series(c, "StartTime", 1, 6, [](const QString& n) { return chr(n, 5); });
    series(c, "StartCheck", 1, 6, [](const QString& n) { return small(n, "0"); });
    series(c, "EndTime", 1, 6, [](const QString& n) { return chr(n, 5); });
    series(c, "EndCheck", 1, 6, [](const QString& n) { return small(n, "0"); });
    c.push_back(chr("MonthStr", 10));
    c.push_back(flt("PatchDays", "0"));
    return {"ShiftType", c, "ShiftNo"};
}

// The texts a print writes into its header and footer.
Table reportTitle() {
    std::vector<Column> c{ident("ReportNo"), chr("ReportCorp", 40), chr("ReportName", 40)};
    // Forty field texts and five footer texts, each at most 20 characters, then the four fixed
    // labels.
    series(c, "ReportField", 1, 40, [](const QString& n) { return chr(n, 20); });
    series(c, "PagefootField", 1, 5, [](const QString& n) { return chr(n, 20); });
    for (const char* n : {"Description", "PrintDate", "Page", "Range"})
        c.push_back(chr(n, 20));
    return {"ReportTitle", c, "ReportNo"};
}

// The leave statistics print table: a number column per code.
Table leaveStaTemp() {
    // The copied columns are as wide as in the master tables (HolderName as in HolderData).
    std::vector<Column> c{ident("DataNo"), chr("HoldertNo", 10), chr("HolderName", 50)};
    // LeaveStaTemp is the scratch table that the start-up check compares by column names and
    // order; any change to this list makes an existing database drop and re-create it at the next
    // start, losing its rows.
    for (const char* n :
         {"FP", "XL", "SL", "BX", "BT", "SS", "O",  "HL", "AL", "WL", "ML", "GL", "OJ", "BA", "RS",
          "NG", "MS", "EA", "LA", "PJ", "JJ", "GJ", "NS", "DY", "X",  "D1", "D2", "D3", "D4", "D5",
          "D6", "D7", "D8", "D9", "DA", "DB", "DC", "DD", "DE", "DF", "DG", "DH", "DI", "DJ", "DK"})
        c.push_back(flt(n, "0"));
    return {"LeaveStaTemp", c, "DataNo"};
}

// The order of this list is the order in which the start-up check looks for, creates and reports
// tables, and fills the default rows and initial codes.
std::vector<Table> build() {
    std::vector<Table> t;
    t.push_back({"AbsentData",
                 {ident("DataNo"), chr("HolderNo", 10), dt("RecDateTime"), dt("ScheDateTime"),
                  chr("AttendNo", 10), small("DeltaTime", "0"), small("Confirm", "0")},
                 "DataNo"});
    t.push_back(monthTable("ArrangeData", false));
    t.push_back({"Attendance",
                 {ident("DataNo"), chr("HolderNo", 10), chr("AttendNo", 10), flt("Summary", "0")},
                 "DataNo"});
    // The unique index on CardNo and RecDateTime guards this table; when the index is made, rows
    // that already repeat that pair are reduced to the one with the lowest DataNo.
    t.push_back({"AttendData",
                 {ident("DataNo"), chr("ControllerID", 10), chr("CardNo", 10), dt("RecDateTime"),
                  chr("HolderNo", 10), chr("AttendNo", 10), chr("No1", 1), chr("No2", 1),
                  chr("Remarks", 50)},
                 "DataNo"});
    t.push_back(monthTable("AttendResult", true));
    t.push_back(attendRule());
    // AttendName is 50 wide, which is why the initial code names are cut to 50 characters before
    // they are inserted.
    t.push_back({"AttendType",
                 {chr("AttendNo", 10), chr("AttendName", 50), small("AttendIndex", "0"),
                  chr("AttendKind", 50), chr("AttendUnit", 10), small("Visible", "0"),
                  chr("AttendGroup", 2), chr("Remarks", 50), small("CheckMark", "0")},
                 "AttendNo"});
    t.push_back({"ControllerData",
                 {chr("ControllerID", 10), chr("StationName", 50), chr("Remarks", 50)},
                 "ControllerID"});
    t.push_back({"DepartmentData",
                 {chr("DepartmentNo", 10), chr("DepartmentName", 50), chr("Remarks", 50)},
                 "DepartmentNo"});
    t.push_back(
        {"DepartmentShift",
         {ident("DataNo"), chr("ShiftNo", 10), chr("DepartmentNo", 10), small("ShiftSelect", "0")},
         "DataNo"});
    t.push_back(groupData());
    // HolderPIN holds an Argon2id hash string, hence wider than a plain PIN.
    t.push_back(
        {"HolderData",
         {chr("HolderNo", 10), chr("HolderName", 50), dt("Birthday"), chr("DepartmentNo", 10),
          chr("AttendNo", 10), chr("PhotoPath", 50), chr("HolderPIN", 128), chr("GroupNo", 10),
          chr("CardNo", 10), small("PunchCard", "0"), chr("TitleNo", 10), chr("TypeNo", 10),
          chr("Remarks", 50), small("CheckMark", "0")},
         "HolderNo"});
    t.push_back(holidayData());
    t.push_back({"HolidayType",
                 {ident("DataNo"), chr("HolidayName", 50), chr("HolidayMonth", 10),
                  chr("HolidayDay", 10), chr("Remarks", 50)},
                 "DataNo"});
    t.push_back(leaveLike("LeaveData", "LeaveDate"));
    t.push_back({"OccupationTitle", {chr("TitleNo", 10), chr("TitleName", 50)}, "TitleNo"});
    t.push_back({"OccupationType", {chr("TypeNo", 10), chr("TypeName", 50)}, "TypeNo"});
    t.push_back(leaveLike("OverTimeData", "OverTimeDate"));
    t.push_back({"PatchData",
                 {ident("DataNo"), chr("HolderNo", 10), chr("YearStr", 10), chr("MonthStr", 10),
                  flt("PatchDays", "0")},
                 "DataNo"});
    t.push_back(shiftType());
    t.push_back({"WorkTimeData",
                 {ident("DataNo"), chr("HolderNo", 10), chr("YearStr", 10), chr("MonthStr", 10),
                  flt("StandardTime", "0"), flt("ActualTime", "0"), flt("ArrangeTime", "0"),
                  small("StandardDay", "0"), small("ActualDay", "0")},
                 "DataNo"});
    t.push_back(reportTitle());
    t.push_back(leaveStaTemp());
    t.push_back({"OverTimeStaTemp",
                 {ident("DataNo"), chr("DepartmentName", 50), chr("HolderNo", 10),
                  chr("HolderName", 50), flt("PJ", "0"), flt("GJ", "0"), flt("JJ", "0")},
                 "DataNo"});
    // The payroll program's code of an attendance code and the unit it counts in
    // ("hours" or "days").
    t.push_back(
        {"PayCode", {chr("AttendNo", 10), chr("PayCode", 20), chr("PayUnit", 10)}, "AttendNo"});
    // Who changed leave, overtime and confirmations, and when (written with the change).
    t.push_back(
        {"AuditLog",
         {ident("DataNo"), dt("AuditTime"), chr("ChangedBy", 50), chr("TableName", 30),
          chr("RecordKey", 30), chr("Action", 12), chr("BeforeValue", 250), chr("AfterValue", 250)},
         "DataNo"});
    // Months whose figures payroll has used: no change dated in them is written.
    t.push_back({"MonthClose",
                 {chr("YearStr", 10), chr("MonthStr", 10), dt("ClosedAt"), chr("ClosedBy", 50),
                  chr("Reason", 100)},
                 "YearStr, MonthStr"});
    // Rights granted to a group beyond GroupData's flags, one row per group and right.
    t.push_back({"GroupRight",
                 {chr("GroupNo", 10), chr("RightName", 30), small("Granted", "0")},
                 "GroupNo, RightName"});
    // Leave days granted, carried over, adjusted and expired: rows are only added.
    t.push_back({"LeaveEntitlement",
                 {ident("DataNo"), chr("HolderNo", 10), chr("YearStr", 10), chr("AttendNo", 10),
                  flt("Days", "0"), chr("Source", 12), chr("Note", 50), dt("EntryDate")},
                 "DataNo"});
    // How a leave code is counted: balance or not, yearly days, carry-over and expiry.
    t.push_back({"LeaveCodeRule",
                 {chr("AttendNo", 10), small("Counted", "0"), flt("YearDays", "0"),
                  flt("CarryCap", "0"), chr("ExpiryDay", 5), small("ProRata", "0"),
                  flt("DayHours", "8"), small("RefuseOver", "0")},
                 "AttendNo"});
    // When a holder joined and left the company.
    t.push_back(
        {"HolderService", {chr("HolderNo", 10), dt("JoinDate"), dt("LeaveDate")}, "HolderNo"});
    // Leave and overtime requests a supervisor turned down: the request as it was,
    // who turned it down, when and why, for the holder to read.
    t.push_back(
        {"RequestReject",
         {ident("DataNo"), chr("TableName", 30), chr("RecordKey", 30), chr("HolderNo", 10),
          chr("AttendNo", 10), dt("RequestDate"), chr("FromTime", 5), chr("ToTime", 5),
          flt("TotalTime", "0"), chr("RejectedBy", 50), dt("RejectedAt"), chr("Reason", 50)},
         "DataNo"});
    return t;
}

} // namespace

// Names match ignoring case and the first match wins; a name not in the table gives nullptr rather
// than an error.
const Column* Table::column(const QString& n) const {
    for (const Column& c : columns)
        if (c.name.compare(n, Qt::CaseInsensitive) == 0) return &c;
    return nullptr;
}

const std::vector<Table>& tables() {
    // Built on the first call only, with the thread-safe initialisation of a local static, so
    // references into it stay valid until the program ends.
    static const std::vector<Table> all = build();
    return all;
}

const Table& table(const QString& name) {
    for (const Table& t : tables())
        if (t.name.compare(name, Qt::CaseInsensitive) == 0) return t;
    // Unlike Table::column and charWidth, an unknown name here is an error: callers get an Error
    // thrown instead of a null.
    throw Error(QStringLiteral("Unknown table %1").arg(name));
}

// Each field is keyed by its canonical name, so code can read r["HolderNo"] whether the engine
// returned the field as holderno or as HolderNo.
QVariantMap rowOf(const QSqlQuery& q) {
    QVariantMap r;
    const QSqlRecord rec = q.record();
    for (int i = 0; i < rec.count(); ++i)
        r[canonicalName(rec.fieldName(i))] = q.value(i);
    return r;
}

QString canonicalName(const QString& name) {
    // Built once: every declared column name keyed by its lower-case form, plus the aliases that
    // statements give to computed or joined fields.
    static const QHash<QString, QString> names = [] {
        QHash<QString, QString> h;
        for (const Table& t : tables())
            for (const Column& c : t.columns)
                h.insert(c.name.toLower(), c.name);
        // aliases used by statements of this system
        for (const char* a : {"DayField", "CountTime", "SumTotalTime", "MaxStr", "CountAttendNo",
                              "SumType", "AttendName", "ShiftName", "StationName", "TypeName",
                              "TitleName", "DepartmentName", "HolderName"})
            h.insert(QString::fromLatin1(a).toLower(), QString::fromLatin1(a));
        return h;
    }();
    // Only all-lower-case names are mapped: holderno becomes HolderNo, while HOLDERNO or HolderNo
    // already differ from their lower case and come back unchanged, as does any unknown lower-case
    // name.
    if (name != name.toLower()) return name;
    return names.value(name, name);
}

// Gives the declared width of a text column, and 0 for an unknown table, an unknown column or a
// column of another type; e.g. HolderData's HolderPIN gives 128 and its Birthday gives 0.
int charWidth(const QString& tableName, const QString& column) {
    for (const Table& t : tables()) {
        if (t.name.compare(tableName, Qt::CaseInsensitive) != 0) continue;
        const Column* c = t.column(column);
        return c && c->type == ColType::Char ? c->width : 0;
    }
    return 0;
}

} // namespace gravo::schema
