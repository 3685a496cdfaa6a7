#include "support/InOutFixture.h"

#include "db/Connection.h"

namespace gravo::test {

static void runAll(const QString& path, const QStringList& statements) {
    db::Connection c;
    c.open(QStringLiteral("Provider=SQLite;Data Source=") + path, QString());
    for (const QString& s : statements)
        c.run(s);
}

QString writeTrevikInOut(const QString& path) {
    runAll(path, {
        "Create Table ControllerUnit (ControllerID INTEGER, ControllerName TEXT)",
        "Insert Into ControllerUnit Values (1, 'Front'), (2, 'Back'), (3, '  ')",
        "Create Table Department (DepartmentNo TEXT, DepartmentName TEXT)",
        "Insert Into Department Values ('D1', 'Sales'), ('D2', 'Works')",
        "Create Table Card (CardNo TEXT, Holder TEXT, Staff TEXT, DepartmentNo TEXT)",
        "Insert Into Card Values ('C001', 'Ann', 'H001', 'D1'), ('C002', ' Bob ', 'H002', 'D2'),"
        " ('C003', 'Cy', 'H003', 'D1'), ('', 'Nobody', 'H009', 'D1')",
        "Create Table InOut (ControllerID INTEGER, ControllerName TEXT, CardNo TEXT, IODate DATE,"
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

QString writeQln47cInOut(const QString& path) {
    runAll(path, {
        "Create Table ControllerData (ControllerNo INTEGER, DoorName1 TEXT)",
        "Insert Into ControllerData Values (1, 'Door A'), (2, 'Door B'), (3, 'Door C')",
        "Create Table DepartmentData (DepartmentNo TEXT, DepartmentName TEXT)",
        "Insert Into DepartmentData Values ('D1', 'Sales'), ('D2', 'Works')",
        "Create Table HolderData (GetCardNo TEXT, HolderName TEXT, HolderNo TEXT, DepartmentNo TEXT)",
        "Insert Into HolderData Values (' X1001Z ', 'Ann', 'H001', 'D1'), ('X1002Z', 'Bob', 'H002', 'D2'),"
        " ('X1003Z', 'Cy', 'H003', 'D1')",
        "Create Table IOData (IOGateNo TEXT, IOGateName TEXT, CardNo TEXT, IODate TEXT, IOTime TEXT,"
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

} // namespace gravo::test
