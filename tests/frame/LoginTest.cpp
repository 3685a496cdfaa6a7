#include "frame/Login.h"
#include "frame/MainGrids.h"
#include "schema/SchemaCheck.h"
#include "support/TestDb.h"
#include "syslib/Pin.h"

using namespace gravo;
using gravo::test::scalar;

class Login : public gravo::test::SchemaDbTest {};

TEST_P(Login, AdminGroupGrantsOnlyGroupLevelAndLanguageSelect) {
    const auto enabled = frame::DecideBtn(frame::groupRow(c, "0000"));
    QStringList on;
    for (auto it = enabled.cbegin(); it != enabled.cend(); ++it)
        if (it.value())
            on << it.key();
    EXPECT_EQ(on, (QStringList{"mnuGroupLevel", "mnuLanguageSelect"}));
    EXPECT_EQ(enabled.size(), 27 + 3);

    c.run("Update GroupData Set AttendAnalyze = 2, HolderSetup = -1, GroupLevel = 0");
    const auto other = frame::DecideBtn(frame::groupRow(c, "0000"));
    EXPECT_TRUE(other["mnuAttendAnalyze"]);
    EXPECT_TRUE(other["btnAnalyze"]);
    EXPECT_TRUE(other["mnuHolder"]);
    EXPECT_FALSE(other["mnuGroupLevel"]);
}

TEST_P(Login, PlainPinIsAcceptedOnceAndStoredHashed) {
    EXPECT_TRUE(frame::verifyHolderPin(c, "0000", "")); // the admin starts without a PIN
    const QString stored = scalar(c, "Select HolderPIN From HolderData").toString();
    EXPECT_TRUE(isPinHash(stored));
    EXPECT_TRUE(frame::verifyHolderPin(c, "0000", ""));
    EXPECT_FALSE(frame::verifyHolderPin(c, "0000", "x"));

    c.run("Insert Into HolderData (HolderNo, HolderName, GroupNo, HolderPIN) Values ('7', 'Al', '0000', 'Ab12')");
    EXPECT_FALSE(frame::verifyHolderPin(c, "7", "ab12")); // compared with case
    EXPECT_EQ(scalar(c, "Select HolderPIN From HolderData Where HolderNo = '7'").toString(), "Ab12");
    EXPECT_TRUE(frame::verifyHolderPin(c, "7", "Ab12"));
    EXPECT_TRUE(frame::verifyHolderPin(c, "7", "Ab12"));
    EXPECT_FALSE(scalar(c, "Select HolderPIN From HolderData Where HolderNo = '7'").toString().contains("Ab12"));
    EXPECT_EQ(frame::loginHolders(c, "0000").size(), 2);
}

TEST_P(Login, GridFiltersByDepartmentTypeAndTitle) {
    c.run("Insert Into DepartmentData (DepartmentNo, DepartmentName) Values ('D1', 'O''Neil Works')");
    c.run("Insert Into DepartmentData (DepartmentNo, DepartmentName) Values ('D2', 'O''Neil Works')");
    c.run("Insert Into OccupationType (TypeNo, TypeName) Values ('T1', 'Driver')");
    const char* holders[][3] = {{"1", "D1", "T1"}, {"2", "D2", ""}, {"3", "D3", "T1"}};
    for (auto& h : holders) {
        c.run("Insert Into HolderData (HolderNo, HolderName, DepartmentNo, TypeNo) Values (?, ?, ?, ?)",
              {h[0], "N", h[1], h[2]});
        for (const char* t : {"ArrangeData", "AttendResult"})
            c.run(QString("Insert Into %1 (HolderNo, YearStr, MonthStr) Values (?, '2004', '2')").arg(t), {h[0]});
    }
    auto holdersOf = [&](frame::GridTable t, frame::GridFilter f, const QString& n) {
        const auto st = frame::gridStatement(t, f, "2004", "2", n);
        QSqlQuery q = c.run(st.sql, st.values);
        QStringList out;
        while (q.next())
            out << q.value("HolderNo").toString() + ":" + q.value("HolderName").toString();
        return out;
    };
    using F = frame::GridFilter;
    for (auto t : {frame::GridTable::Arrange, frame::GridTable::Attend}) {
        EXPECT_EQ(holdersOf(t, F::None, ""), (QStringList{"1:N", "2:N", "3:N"}));
        EXPECT_EQ(holdersOf(t, F::Department, "O'Neil Works"), (QStringList{"1:N", "2:N"}));
        EXPECT_EQ(holdersOf(t, F::OccupationType, "driver"), (QStringList{"1:N", "3:N"}));
        EXPECT_TRUE(holdersOf(t, F::OccupationTitle, "Boss").isEmpty());
    }
    EXPECT_TRUE(holdersOf(frame::GridTable::Attend, F::None, "").size() == 3);

    // the boxes at once: each filter narrows what the others left
    auto combined = [&](frame::GridTable t, const frame::GridFilters& f) {
        const auto st = frame::gridStatement(t, f, "2004", "2");
        QSqlQuery q = c.run(st.sql, st.values);
        QStringList out;
        while (q.next())
            out << q.value("HolderNo").toString();
        return out;
    };
    for (auto t : {frame::GridTable::Arrange, frame::GridTable::Attend}) {
        EXPECT_EQ(combined(t, {}), (QStringList{"1", "2", "3"}));
        EXPECT_EQ(combined(t, {"O'Neil Works", "", ""}), (QStringList{"1", "2"}));
        EXPECT_EQ(combined(t, {"O'Neil Works", "driver", ""}), (QStringList{"1"}));
        EXPECT_EQ(combined(t, {"", "Driver", ""}), (QStringList{"1", "3"}));
        EXPECT_TRUE(combined(t, {"", "Driver", "Boss"}).isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, Login, ::testing::ValuesIn(gravo::test::engines()),
                         gravo::test::engineName);
