/*
 * Tests that SchemaCheck builds and keeps the database on each engine that engines() yields. The
 * engines are SQLite and PostgreSQL, told apart by isPg(). The first test compares every created
 * table with the Expected list. It brings both sides to the same "Name:Type=default" strings:
 * expand() unfolds the written list, and actualColumns() reads the engine's catalogue. The other
 * tests cover the seeded rows and column defaults, a second start that must not write, the rebuilt
 * LeaveStaTemp scratch table, the folding of duplicate punches under a unique key, the untouched
 * existing table, and a failed creation that leaves no new tables behind.
 */
#include "db/Statements.h"
#include "schema/Ddl.h"
#include "schema/SchemaCheck.h"
#include "support/TestDb.h"
#include "syslib/Error.h"

#include <QRegularExpression>
#include <QSqlRecord>

using namespace gravo;
using gravo::test::scalar;

namespace {

// The expected tables, written out independently of the program's own table list.
// Column: Name:Type[=default]; types I identity, Cn text of n, S smallint, F float,
// D date-time; "Day1..31:C10" stands for 31 columns. The key is marked with '*'.
const char* const Expected[] = {
    "AbsentData: *DataNo:I HolderNo:C10 RecDateTime:D ScheDateTime:D AttendNo:C10 DeltaTime:S=0 "
    "Confirm:S=0",
    "ArrangeData: *DataNo:I HolderNo:C10 YearStr:C10 MonthStr:C10 Day1..31:C10 Lock:S=0 "
    "Confirm:S=0 Cycle:S",
    "Attendance: *DataNo:I HolderNo:C10 AttendNo:C10 Summary:F=0",
    "AttendData: *DataNo:I ControllerID:C10 CardNo:C10 RecDateTime:D HolderNo:C10 AttendNo:C10 "
    "No1:C1 No2:C1 Remarks:C50",
    "AttendResult: *DataNo:I HolderNo:C10 YearStr:C10 MonthStr:C10 Day1..31:C10 Lock:S=0 "
    "Confirm:S=0",
    "AttendRule: *HolderNo:C10 LaterLate:S=5 LaterAbsent:S=10 AdvanceEarly:S=5 AdvanceAbsent:S=10 "
    "LaterTimes:S=3 AdvanceTimes:S=3 BothTimes:S=3 CountUnit:S=0 DeLateOneTimes:S=0 "
    "DeEarlyOneTimes:S=0 "
    "DeAbsentOneTimes:S=0 HoArrange:S=0 HoMonday:S=0 HoTuesday:S=0 HoWednesday:S=0 HoThursday:S=0 "
    "HoFriday:S=0 HoSaturday:S=0 HoSunday:S=0 OtNormal:S=0 OtHoliday:S=0 OtHoAct:S=0 "
    "OtHoActRat:S=0 "
    "OtPublicHo:S=0 OtPublicHoAct:S=0 OtPublicHoActRat:S=0 BecomePatch:S=0 SmallShiftAct:S=0 "
    "BigShiftAct:S=0 NtRule:S=0 NtUnit:S=0 RefreshSche:S=0 RefreshScheCycle:S=0 KeepSche:S=0 "
    "StartCtr:S=0 EffectiveTime:S=30 EarlyTime:S=30 MarryHo:S=0 MarryObt:S=0 MarryMale:S=0 "
    "MarryFemale:S=0 MournLin:S=0 MournCol:S=0 StandardTime:S=176",
    "AttendType: *AttendNo:C10 AttendName:C50 AttendIndex:S=0 AttendKind:C50 AttendUnit:C10 "
    "Visible:S=0 AttendGroup:C2 Remarks:C50 CheckMark:S=0",
    "ControllerData: *ControllerID:C10 StationName:C50 Remarks:C50",
    "DepartmentData: *DepartmentNo:C10 DepartmentName:C50 Remarks:C50",
    "DepartmentShift: *DataNo:I ShiftNo:C10 DepartmentNo:C10 ShiftSelect:S=0",
    "GroupData: *GroupNo:C10 GroupName:C50 DBSetup:S=0 InOutRead:S=0 InOutView:S=0 "
    "InOutDBSetup:S=0 "
    "IDSetup:S=0 Occupation:S=0 ShiftSetup:S=0 ShiftArrange:S=0 AttendRules:S=0 OTInput:S=0 "
    "OTView:S=0 "
    "HolderSetup:S=0 OTSta:S=0 PatchDays:S=0 LeaveInput:S=0 LeaveView:S=0 LeaveSta:S=0 "
    "GroupLevel:S=0 "
    "LanguageSelect:S=0 AttendType:S=0 HolidaySetup:S=0 AbsentView:S=0 WorkTime:S=0 "
    "AttendToday:S=0 "
    "AttendMonth:S=0 AttendSta:S=0 AttendAnalyze:S=0 Remarks:C50",
    "HolderData: *HolderNo:C10 HolderName:C50 Birthday:D DepartmentNo:C10 AttendNo:C10 "
    "PhotoPath:C50 "
    "HolderPIN:C128 GroupNo:C10 CardNo:C10 PunchCard:S=0 TitleNo:C10 TypeNo:C10 Remarks:C50 "
    "CheckMark:S=0",
    "HolidayData: *DataNo:I ShiftNo:C10 YearStr:C10 MonthStr:C10 Day1..31:S=0 DayType:C30",
    "HolidayType: *DataNo:I HolidayName:C50 HolidayMonth:C10 HolidayDay:C10 Remarks:C50",
    "LeaveData: *DataNo:I HolderNo:C10 Reason:C50 AttendNo:C10 Unit:F=0 LeaveDate:D FromTime:C5 "
    "ToTime:C5 TotalTime:F=0 Confirm:S=0",
    "OccupationTitle: *TitleNo:C10 TitleName:C50",
    "OccupationType: *TypeNo:C10 TypeName:C50",
    "OverTimeData: *DataNo:I HolderNo:C10 Reason:C50 AttendNo:C10 Unit:F=0 OverTimeDate:D "
    "FromTime:C5 ToTime:C5 TotalTime:F=0 Confirm:S=0",
    "PatchData: *DataNo:I HolderNo:C10 YearStr:C10 MonthStr:C10 PatchDays:F=0",
    "ShiftType: *ShiftNo:C10 ShiftName:C50 CycleTime:S=24 StartTime1..6:C5 StartCheck1..6:S=0 "
    "EndTime1..6:C5 EndCheck1..6:S=0 MonthStr:C10 PatchDays:F=0",
    "WorkTimeData: *DataNo:I HolderNo:C10 YearStr:C10 MonthStr:C10 StandardTime:F=0 ActualTime:F=0 "
    "ArrangeTime:F=0 StandardDay:S=0 ActualDay:S=0",
    "ReportTitle: *ReportNo:I ReportCorp:C40 ReportName:C40 ReportField1..40:C20 "
    "PagefootField1..5:C20 "
    "Description:C20 PrintDate:C20 Page:C20 Range:C20",
    "LeaveStaTemp: *DataNo:I HoldertNo:C10 HolderName:C50 FP:F=0 XL:F=0 SL:F=0 BX:F=0 BT:F=0 "
    "SS:F=0 O:F=0 "
    "HL:F=0 AL:F=0 WL:F=0 ML:F=0 GL:F=0 OJ:F=0 BA:F=0 RS:F=0 NG:F=0 MS:F=0 EA:F=0 LA:F=0 PJ:F=0 "
    "JJ:F=0 "
    "GJ:F=0 NS:F=0 DY:F=0 X:F=0 D1:F=0 D2:F=0 D3:F=0 D4:F=0 D5:F=0 D6:F=0 D7:F=0 D8:F=0 D9:F=0 "
    "DA:F=0 "
    "DB:F=0 DC:F=0 DD:F=0 DE:F=0 DF:F=0 DG:F=0 DH:F=0 DI:F=0 DJ:F=0 DK:F=0",
    "OverTimeStaTemp: *DataNo:I DepartmentName:C50 HolderNo:C10 HolderName:C50 PJ:F=0 GJ:F=0 "
    "JJ:F=0",
    "PayCode: *AttendNo:C10 PayCode:C20 PayUnit:C10",
    "AuditLog: *DataNo:I AuditTime:D ChangedBy:C50 TableName:C30 RecordKey:C30 Action:C12 "
    "BeforeValue:C250 "
    "AfterValue:C250",
    "MonthClose: *YearStr:C10 *MonthStr:C10 ClosedAt:D ClosedBy:C50 Reason:C100",
    "GroupRight: *GroupNo:C10 *RightName:C30 Granted:S=0",
    "LeaveEntitlement: *DataNo:I HolderNo:C10 YearStr:C10 AttendNo:C10 Days:F=0 Source:C12 "
    "Note:C50 EntryDate:D",
    "LeaveCodeRule: *AttendNo:C10 Counted:S=0 YearDays:F=0 CarryCap:F=0 ExpiryDay:C5 ProRata:S=0 "
    "DayHours:F=8 RefuseOver:S=0",
    "HolderService: *HolderNo:C10 JoinDate:D LeaveDate:D",
    "RequestReject: *DataNo:I TableName:C30 RecordKey:C30 HolderNo:C10 AttendNo:C10 "
    "RequestDate:D FromTime:C5 ToTime:C5 TotalTime:F=0 RejectedBy:C50 RejectedAt:D Reason:C50",
};

// "Name:Type=default" per column, key marked "*", ranges expanded.
QStringList expand(const QString& columns) {
    QStringList out;
    // Captures an optional key mark, a letters-only prefix, the first and last numbers and the
    // type. "Day1..31:C10" thus becomes Day1:C10 through Day31:C10. Names such as "D1:F=0" have no
    // "..", so they pass through unchanged.
    static const QRegularExpression range(R"(^(\*?)([A-Za-z]+)(\d+)\.\.(\d+):(.*)$)");
    // SkipEmptyParts drops the empty pieces left by doubled spaces where the literal pieces are
    // joined.
    for (const QString& part : columns.split(' ', Qt::SkipEmptyParts)) {
        const auto m = range.match(part);
        if (!m.hasMatch()) {
            out << part;
            continue;
        }
        // Both bounds are inclusive, so "StartTime1..6" yields six columns.
        for (int i = m.captured(3).toInt(); i <= m.captured(4).toInt(); ++i)
            out << m.captured(1) + m.captured(2) + QString::number(i) + ":" + m.captured(5);
    }
    return out;
}

// The same description read back from the engine's catalogue.
QStringList actualColumns(const db::Connection& c, const QString& table, bool pg) {
    QStringList out;
    if (!pg) {
        QSqlQuery q = c.run("PRAGMA table_info(" + table + ")");
        while (q.next()) {
            const QString type = q.value("type").toString().toUpper();
            // "CHAR(10)" maps to "C10": mid(5) leaves "10)" and chopped(1) removes the bracket.
            // Any unlisted type keeps a "?" prefix, so it shows in the failure message.
            QString t = type == "INTEGER"          ? "I"
                        : type.startsWith("CHAR(") ? "C" + type.mid(5).chopped(1)
                        : type == "SMALLINT"       ? "S"
                        : type == "FLOAT"          ? "F"
                        : type == "DATETIME"       ? "D"
                                                   : "?" + type;
            // Quotes are stripped so a text default '0' compares equal to the written "=0". Every
            // column whose pk is nonzero gets a star, which marks both columns of a two-column
            // key.
            QString def = q.value("dflt_value").toString();
            def.remove('\'');
            out << (q.value("pk").toInt() ? "*" : "") + q.value("name").toString() + ":" + t +
                       (def.isEmpty() ? "" : "=" + def);
        }
        return out;
    }
    // PostgreSQL stores unquoted names in lower case, so the table is looked up by its lower-cased
    // name. Rows come in ordinal order to match the written order. The pk subquery counts the
    // primary-key index entries that name this column.
    QSqlQuery q =
        c.run("Select c.column_name, c.data_type, c.character_maximum_length, c.column_default, "
              "c.is_identity, (Select Count(*) From pg_index i Join pg_attribute a On a.attrelid = "
              "i.indrelid "
              "And a.attnum = Any(i.indkey) Where i.indrelid = to_regclass(c.table_name) And "
              "i.indisprimary "
              "And a.attname = c.column_name) As pk From information_schema.columns c "
              "Where c.table_schema = 'public' And c.table_name = ? Order By c.ordinal_position",
              {table.toLower()});
    while (q.next()) {
        const QString type = q.value(1).toString();
        // Identity is tested first, so an identity integer column reads as "I" whatever its
        // data_type.
        QString t = q.value(4).toString() == "YES" ? "I"
                    : type == "character varying"  ? "C" + q.value(2).toString()
                    : type == "smallint"           ? "S"
                    : type == "double precision"   ? "F"
                    : type.startsWith("timestamp") ? "D"
                                                   : "?" + type;
        QString def = q.value(3).toString();
        // A default such as "'x'::character varying" keeps only the part before the cast, then
        // loses its quotes.
        def = def.section("::", 0, 0).remove('\'');
        out << (q.value(5).toInt() ? "*" : "") + q.value(0).toString() + ":" + t +
                   (def.isEmpty() ? "" : "=" + def);
    }
    return out;
}

} // namespace

// Each test gets c and isPg() from DbTest and runs once per engine parameter.
class Schema : public gravo::test::DbTest {};

TEST_P(Schema, EmptyDatabaseGetsEveryTableWithItsColumnsDefaultsAndKeys) {
    // run() returns the names of the tables it created. The test requires them in exactly the
    // Expected order.
    const QStringList created = schema::SchemaCheck(c).run();
    ASSERT_EQ(created.size(), int(std::size(Expected)));
    int i = 0;
    for (const char* e : Expected) {
        const QString line = QString::fromLatin1(e);
        // The table name is the text before the first colon. The rest, still holding the
        // per-column colons, is the column list.
        const QString name = line.section(':', 0, 0);
        EXPECT_EQ(created[i++], name);
        const QStringList expected = expand(line.section(':', 1).trimmed());
        const QStringList actual = actualColumns(c, name, isPg());
        ASSERT_EQ(actual.size(), expected.size()) << name.toStdString();
        for (int k = 0; k < expected.size(); ++k)
            EXPECT_EQ(actual[k].toLower(), expected[k].toLower()) << name.toStdString();
    }
}

TEST_P(Schema, DefaultRowsAndColumnDefaults) {
    schema::SchemaCheck(c).run();
    QSqlQuery g = db::OpenTable(c, "GroupData");
    ASSERT_TRUE(g.next());
    EXPECT_EQ(g.value("GroupNo").toString(), "0000");
    EXPECT_EQ(g.value("GroupName").toString(), "admin");
    int flagsSet = 0;
    // Indices 2 to 28 are the 27 flag columns from DBSetup to AttendAnalyze, leaving out Remarks.
    // A sum of 2, with GroupLevel and LanguageSelect each 1, means every other flag is 0.
    for (int k = 2; k < 29; ++k)
        flagsSet += g.value(k).toInt();
    EXPECT_EQ(g.value("GroupLevel").toInt(), 1);
    EXPECT_EQ(g.value("LanguageSelect").toInt(), 1);
    EXPECT_EQ(flagsSet, 2);
    EXPECT_FALSE(g.next());

    QSqlQuery h = db::OpenTable(c, "HolderData");
    ASSERT_TRUE(h.next());
    EXPECT_EQ(h.value("HolderNo").toString(), "0000");
    EXPECT_EQ(h.value("GroupNo").toString(), "0000");
    EXPECT_EQ(h.value("HolderPIN").toString(), "");
    EXPECT_FALSE(h.next());

    // Rows appended with their key only take the defaults.
    c.run("Insert Into HolderData (HolderNo) Values ('H1')");
    c.run("Insert Into AttendRule (HolderNo) Values ('H1')");
    c.run("Insert Into ShiftType (ShiftNo) Values ('S1')");
    // Two defaults are packed into one number so a swap is caught. LaterLate 5 plus 100 times
    // LaterAbsent 10 gives 1005. The three Times columns give 3+3+3 = 9, and EffectiveTime plus
    // EarlyTime give 30+30 = 60.
    const std::pair<const char*, int> expected[] = {
        {"Select PunchCard From HolderData Where HolderNo = 'H1'", 0},
        {"Select CheckMark From HolderData Where HolderNo = 'H1'", 0},
        {"Select CycleTime From ShiftType", 24},
        {"Select LaterLate + 100 * LaterAbsent From AttendRule", 1005},
        {"Select AdvanceEarly + 100 * AdvanceAbsent From AttendRule", 1005},
        {"Select LaterTimes + AdvanceTimes + BothTimes From AttendRule", 9},
        {"Select EffectiveTime + EarlyTime From AttendRule", 60},
        {"Select CountUnit + HoArrange + OtNormal + MarryHo + MournCol + KeepSche From AttendRule",
         0},
    };
    for (const auto& [sql, value] : expected)
        EXPECT_EQ(scalar(c, sql).toInt(), value) << sql;
}

// Many desktops start on one database: a start that finds everything in place
// must not write at all (it runs here on a connection that may not write), and
// keeps every row, the statistics tables' included.
TEST_P(Schema, SecondStartWritesNothingAndKeepsEveryRow) {
    schema::SchemaCheck(c).run();
    c.run("Insert Into LeaveStaTemp (HoldertNo) Values ('1')");
    c.run("Insert Into OverTimeStaTemp (HolderNo) Values ('1')");
    // With the seeded admin row deleted, a second start must not seed it again. The count of 0
    // below checks this.
    c.run("Delete From GroupData");
    // The connection is made read-only, so any write during the second run would throw.
    c.run(isPg() ? "SET default_transaction_read_only = on" : "PRAGMA query_only = 1");
    // An empty list means no table was created.
    EXPECT_TRUE(schema::SchemaCheck(c).run().isEmpty());
    c.run(isPg() ? "SET default_transaction_read_only = off" : "PRAGMA query_only = 0");
    EXPECT_EQ(scalar(c, "Select Count(*) From LeaveStaTemp").toInt(), 1);
    EXPECT_EQ(scalar(c, "Select Count(*) From OverTimeStaTemp").toInt(), 1);
    EXPECT_EQ(scalar(c, "Select Count(*) From GroupData").toInt(), 0);
    EXPECT_EQ(scalar(c, "Select Count(*) From HolderData").toInt(), 1);
}

TEST_P(Schema, LeaveScratchTableWithOtherColumnsIsReplacedOthersAreNot) {
    // A scratch table with fewer columns, and a different HolderName length, than Expected.
    c.run("Create Table LeaveStaTemp (DataNo INTEGER, HoldertNo VARCHAR(10), HolderName "
          "VARCHAR(40), FP FLOAT)");
    c.run("Insert Into LeaveStaTemp (DataNo, HoldertNo) Values (1, 'old')");
    const QStringList created = schema::SchemaCheck(c).run();
    EXPECT_FALSE(created.contains("LeaveStaTemp"));
    // The table is rebuilt without being reported as created. Its 48 columns are DataNo,
    // HoldertNo, HolderName and 45 float columns. Its old row is gone.
    EXPECT_EQ(c.database().record(isPg() ? "leavestatemp" : "LeaveStaTemp").count(), 48);
    EXPECT_EQ(scalar(c, "Select Count(*) From LeaveStaTemp").toInt(), 0);
    c.run("Insert Into LeaveStaTemp (HoldertNo, DK) Values ('1', 2)");
    // Once the columns match, a further run keeps the table and its row.
    EXPECT_TRUE(schema::SchemaCheck(c).run().isEmpty());
    EXPECT_EQ(scalar(c, "Select DK From LeaveStaTemp").toInt(), 2);
}

// A database in which punches were stored twice before the punch key was unique
// still opens: the start keeps the first stored of each and says how many went.
// The older indexes of punches and events make way for those on the folded keys,
// and lookups written for those find rows whatever the case of the key.
TEST_P(Schema, DuplicatePunchesOfAnOlderDatabaseAreFoldedWhenThePunchKeyIsMade) {
    schema::SchemaCheck(c).run();
    // These three drops and the three creates after them leave the indexes that the check is
    // expected to replace.
    for (const char* index : {"AttendData_CardKey", "AttendData_HolderKey", "AbsentData_HolderKey"})
        c.run(QStringLiteral("Drop Index ") + QLatin1String(index));
    c.run("Create Index AttendData_CardTime On AttendData (CardNo, RecDateTime)");
    c.run("Create Index AttendData_HolderTime On AttendData (HolderNo, RecDateTime)");
    c.run("Create Index AbsentData_Holder On AbsentData (HolderNo, ScheDateTime)");
    const QString insert =
        "Insert Into AttendData (ControllerID, CardNo, RecDateTime, HolderNo) Values (?, ?, ?, ?)";
    const QDateTime t1(QDate(2026, 3, 2), QTime(8, 0)), t2(QDate(2026, 3, 2), QTime(17, 0));
    // C1 at t1 is stored three times (gates 1 and 2, and lower-case "c1"), and C2 at t1 twice.
    // Only C1 at t2 is unique.
    for (const auto& [gate, card, when] :
         std::initializer_list<std::tuple<const char*, const char*, QDateTime>>{{"1", "C1", t1},
                                                                                {"2", "C1", t1},
                                                                                {"1", "c1", t1},
                                                                                {"1", "C1", t2},
                                                                                {"1", "C2", t1},
                                                                                {"1", "C2", t1}})
        c.run(insert, {gate, card, when, "H1"});
    // Two punches with no card or holder. Both still stand after the fold.
    c.run("Insert Into AttendData (ControllerID, RecDateTime) Values ('1', ?)", {t1});
    c.run("Insert Into AttendData (ControllerID, RecDateTime) Values ('1', ?)", {t1});

    schema::SchemaCheck check(c);
    EXPECT_TRUE(check.run().isEmpty());
    ASSERT_EQ(check.notes().size(), 1);
    EXPECT_TRUE(check.notes()[0].contains("AttendData: 3 rows")) << check.notes()[0].toStdString();
    // Eight rows inserted minus three folded leaves 5. Two of the C1-at-t1 rows and one C2 row go.
    // The gate does not count toward the key, and the card-less rows are not folded.
    EXPECT_EQ(scalar(c, "Select Count(*) From AttendData").toInt(), 5);
    // Only the gate-1 "C1" row, stored first, survives for C1 at t1.
    EXPECT_EQ(scalar(c,
                     "Select ControllerID From AttendData Where CardNo = 'C1' And RecDateTime = ?",
                     {t1})
                  .toString(),
              "1"); // the first stored
    // The key now exists, so a second C1 punch at t2 from another gate is refused.
    EXPECT_THROW(c.run(insert, {"3", "C1", t2, "H1"}), DbError);
    EXPECT_EQ(c.run(insert + " On Conflict Do Nothing", {"3", "C1", t2, "H1"}).numRowsAffected(),
              0);
    // One second later is a different key and is stored.
    EXPECT_EQ(c.run(insert + " On Conflict Do Nothing", {"3", "C1", t2.addSecs(1), "H1"})
                  .numRowsAffected(),
              1);
    // A second check finds nothing left to fold and writes no note.
    schema::SchemaCheck again(c);
    again.run();
    EXPECT_TRUE(again.notes().isEmpty());

    const db::Dialect& d = c.dialect();
    for (const char* gone : {"AttendData_CardTime", "AttendData_HolderTime", "AbsentData_Holder"})
        EXPECT_FALSE(d.indexExists(c, QLatin1String(gone))) << gone;
    for (const char* made : {"AttendData_CardKey", "AttendData_HolderKey", "AbsentData_HolderKey"})
        EXPECT_TRUE(d.indexExists(c, QLatin1String(made))) << made;
    // keyEquals matches whatever the case. "c1" finds C1 at t1, C1 at t2 and the row stored at t2
    // plus one second, giving 3.
    EXPECT_EQ(scalar(c,
                     "Select Count(*) From AttendData Where " +
                         schema::keyEquals(d, "AttendData", "CardNo"),
                     {"c1"})
                  .toInt(),
              3);
    // H1 within t1..t2 covers C1 at t1, C1 at t2 and C2 at t1. The row at t2 plus one second falls
    // outside the range.
    EXPECT_EQ(scalar(c,
                     "Select Count(*) From AttendData Where " +
                         schema::keyEquals(d, "AttendData", "HolderNo") +
                         " And RecDateTime Between ? And ?",
                     {"h1", t1, t2})
                  .toInt(),
              3);
}

TEST_P(Schema, ExistingTableIsNeverAltered) {
    // Unlike LeaveStaTemp, this table keeps its two columns even though they differ from Expected.
    c.run("Create Table ShiftType (ShiftNo VARCHAR(3), Other INTEGER)");
    const QStringList created = schema::SchemaCheck(c).run();
    EXPECT_FALSE(created.contains("ShiftType"));
    EXPECT_EQ(c.database().record(isPg() ? "shifttype" : "ShiftType").count(), 2);
}

TEST_P(Schema, CreationErrorStopsTheCheckAndLeavesTheDatabaseAsItWas) {
    // An index named like a table: the table is missing, and cannot be created.
    c.run("Create Table Blocker (x INTEGER)");
    // The index takes the name ControllerData in the namespace shared with tables, so creating
    // that table fails.
    c.run("Create Index ControllerData On Blocker (x)");
    schema::SchemaCheck check(c);
    try {
        check.run();
        FAIL() << "no error";
    } catch (const DbError& e) {
        // The error text names the table that could not be made.
        EXPECT_TRUE(e.text().contains("ControllerData")) << e.text().toStdString();
    }
    // AttendType comes before ControllerData in Expected and DepartmentData after it. Neither
    // exists afterwards, while the earlier Blocker table is kept.
    EXPECT_FALSE(check.tableExists("AttendType"));
    EXPECT_FALSE(check.tableExists("DepartmentData"));
    EXPECT_TRUE(check.tableExists("Blocker"));
}

// Each test runs once per engine from engines(), named by engineName.
INSTANTIATE_TEST_SUITE_P(Engines, Schema, ::testing::ValuesIn(gravo::test::engines()),
                         gravo::test::engineName);
