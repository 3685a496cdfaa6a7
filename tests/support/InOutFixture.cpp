/*
 * Writes SQLite files shaped like access-control In/Out databases, and the GRAVO.ini keys that
 * read one. The two small writers pass their statements to runAll, which opens its own connection
 * on the path. writeTrevikCompany first writes the small TREVIK file, then empties its Card and
 * InOut tables and refills them with a generated company in one transaction. writeTrevikSettings
 * only touches the profile file and names inout.db in the working directory.
 */
#include "support/InOutFixture.h"

#include "db/Connection.h"
#include "syslib/ProfileFile.h"

#include <QDate>
#include <QTime>

namespace gravo::test {

// Each statement runs separately in the order given, with no transaction around them.
static void runAll(const QString& path, const QStringList& statements) {
    db::Connection c;
    c.open(QStringLiteral("Provider=SQLite;Data Source=") + path, QString());
    for (const QString& s : statements)
        c.run(s);
}

// Gate 3's name is blank, one card number is empty (Nobody, H009) and Bob's name is padded. C001's
// 08:01 punch on 30 March is read twice, C999 has no card, one punch is at 02:30 on 29 March and
// one on 27 March; ControllerName is left null in every InOut row.
QString writeTrevikInOut(const QString& path) {
    runAll(path,
           {
               "Create Table ControllerUnit (ControllerID INTEGER, ControllerName TEXT)",
               "Insert Into ControllerUnit Values (1, 'Front'), (2, 'Back'), (3, '  ')",
               "Create Table Department (DepartmentNo TEXT, DepartmentName TEXT)",
               "Insert Into Department Values ('D1', 'Sales'), ('D2', 'Works')",
               "Create Table Card (CardNo TEXT, Holder TEXT, Staff TEXT, DepartmentNo TEXT)",
               "Insert Into Card Values ('C001', 'Ann', 'H001', 'D1'), ('C002', ' Bob ', 'H002', "
               "'D2'),"
               " ('C003', 'Cy', 'H003', 'D1'), ('', 'Nobody', 'H009', 'D1')",
               "Create Table InOut (ControllerID INTEGER, ControllerName TEXT, CardNo TEXT, IODate "
               "DATE,"
               " IOTime TIME, No1 TEXT, No2 TEXT)",
               "Insert Into InOut (ControllerID, CardNo, IODate, IOTime) Values"
               " (1, 'C001', '2026-03-30', '08:01:00'), (1, 'C001', '2026-03-30', '08:01:00'),"
               " (2, 'C001', '2026-03-30', '17:05:30'), (1, 'C001', '2026-03-29', '02:30:00'),"
               " (1, 'C002', '2026-03-30', '08:01:00'), (2, 'C002', '2026-03-31', '12:00:00'),"
               " (3, 'C002', '2026-03-31', '13:00:00'), (1, 'C999', '2026-03-30', '09:00:00'),"
               " (1, 'C001', '2026-03-27', '08:00:00'), (1, 'C003', '2026-03-28', '07:59:00')",
           });
    return path;
}

// Ann's card value is padded with spaces. Date and time are text; one time carries milliseconds
// (.250), the two 17:05 rows are identical, and the last two use a bare date and an HH:mm time.
QString writeQln47cInOut(const QString& path) {
    runAll(path,
           {
               "Create Table ControllerData (ControllerNo INTEGER, DoorName1 TEXT)",
               "Insert Into ControllerData Values (1, 'Door A'), (2, 'Door B'), (3, 'Door C')",
               "Create Table DepartmentData (DepartmentNo TEXT, DepartmentName TEXT)",
               "Insert Into DepartmentData Values ('D1', 'Sales'), ('D2', 'Works')",
               "Create Table HolderData (GetCardNo TEXT, HolderName TEXT, HolderNo TEXT, "
               "DepartmentNo TEXT)",
               "Insert Into HolderData Values (' X1001Z ', 'Ann', 'H001', 'D1'), ('X1002Z', 'Bob', "
               "'H002', 'D2'),"
               " ('X1003Z', 'Cy', 'H003', 'D1')",
               "Create Table IOData (IOGateNo TEXT, IOGateName TEXT, CardNo TEXT, IODate TEXT, "
               "IOTime TEXT,"
               " No1 TEXT, No2 TEXT)",
               "Insert Into IOData (IOGateNo, IOGateName, CardNo, IODate, IOTime) Values"
               " ('0102', 'Hall A', '1001', '2026-03-30 00:00:00', '1899-12-30 08:01:00.250'),"
               " ('0305', 'Hall C', '1001', '2026-03-30 00:00:00', '1899-12-30 17:05:00'),"
               " ('0305', 'Hall C', '1001', '2026-03-30 00:00:00', '1899-12-30 17:05:00'),"
               " ('0305', 'Hall C', '1002', '2026-03-31', '12:00'),"
               " ('0205', 'Hall B', '1002', '2026-03-31', '12:30')",
           });
    return path;
}

int writeTrevikCompany(const QString& path, int holders) {
    writeTrevikInOut(path);
    db::Connection c;
    c.open(QStringLiteral("Provider=SQLite;Data Source=") + path, QString());
    // Only the generated cards and punches remain; the Department and ControllerUnit rows of the
    // small file stay.
    c.run("Delete From Card");
    c.run("Delete From InOut");
    // One transaction around every insert, with both statements prepared once and run per row.
    db::Transaction t(c);
    int punches = 0;
    db::Prepared card(c, "Insert Into Card Values (?, ?, ?, ?)");
    db::Prepared punch(
        c, "Insert Into InOut (ControllerID, CardNo, IODate, IOTime) Values (?, ?, ?, ?)");
    for (int h = 1; h <= holders; ++h) {
        // %03d gives "001" to "999", so holder 7 gets card C007 and number H007.
        const QString no = QString::asprintf("%03d", h);
        // Odd holders go to D1, even ones to D2.
        card.exec({"C" + no, "Holder " + no, "H" + no, h % 2 ? "D1" : "D2"});
        // The loop ends when addDays reaches 1 April.
        for (QDate d(2026, 3, 1); d.month() == 3; d = d.addDays(1)) {
            // dayOfWeek 6 and 7 are Saturday and Sunday. March 2026 starts on a Sunday and has 22
            // weekdays.
            if (d.dayOfWeek() > 5) continue;
            // Late by 9 minutes when holder plus day is a multiple of 7, e.g. holder 1 on day 6.
            const int late = (h + d.day()) % 7 == 0 ? 9 : 0;
            const bool early = (h * d.day()) % 11 == 0;
            // The first punch is 07:50 plus h % 9 minutes plus any lateness: holder 1 on day 6
            // gives 07:50 + 1 + 9 = 08:00. Lunch punches are fixed. The last is 16:46 when h times
            // day is a multiple of 11 (holder 1 on day 11), otherwise 17:03 plus h % 20 minutes,
            // 17:04 for holder 1.
            const QStringList times{QTime(7, 50).addSecs(60 * (h % 9 + late)).toString("HH:mm:ss"),
                                    "12:02:00", "12:57:00",
                                    early
                                        ? QString("16:46:00")
                                        : QTime(17, 3).addSecs(60 * (h % 20)).toString("HH:mm:ss")};
            for (int i = 0; i < times.size(); ++i) {
                // The first punch of the day goes through gate 1, the other three through gate 2.
                punch.exec({i == 0 ? 1 : 2, "C" + no, d.toString(Qt::ISODate), times[i]});
                ++punches;
            }
        }
    }
    t.commit();
    // Four punches on each of 22 weekdays: 88 per holder.
    return punches;
}

// The attendance connection string is written only when given. The other keys map the TREVIK table
// and column names, the holder number coming from the Staff column.
void writeTrevikSettings(const QString& workDir, const QString& attendance) {
    ProfileFile ini(workDir + "/GRAVO.ini");
    if (!attendance.isEmpty()) ini.writeString("Database", "DBString", attendance);
    for (const auto& [section, key, value] :
         std::initializer_list<std::tuple<const char*, const char*, const char*>>{
             {"InOutData", "DBString", "Provider=SQLite;Data Source=inout.db"},
             {"InOutData", "TableName", "InOut"},
             {"InOutData", "ControllerID", "ControllerID"},
             {"InOutData", "ControllerName", "ControllerName"},
             {"CardData", "TableName", "Card"},
             {"CardData", "CardNo", "CardNo"},
             {"CardData", "Holder", "Holder"},
             {"CardData", "HolderNo", "Staff"},
             {"DepartmentData", "TableName", "Department"},
             {"System", "RemoteDatabase", "TREVIK"}})
        ini.writeString(section, key, value);
}

} // namespace gravo::test
