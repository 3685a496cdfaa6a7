#include "db/AuditLog.h"
#include "leave/Confirmations.h"
#include "leave/LeaveRules.h"
#include "support/Fixture.h"
#include "support/TestDb.h"
#include "syslib/CivilTime.h"

#include <cmath>

using namespace gravo;
using gravo::test::scalar;
using leave::Kind;

namespace {

leave::ShiftPeriods periods(std::initializer_list<std::pair<const char*, const char*>> ps) {
    leave::ShiftPeriods p;
    for (const auto& [s, e] : ps) {
        p.starts << QString::fromLatin1(s);
        p.ends << QString::fromLatin1(e);
    }
    while (p.starts.size() < 6) {
        p.starts << QStringLiteral("  :  ");
        p.ends << QStringLiteral("  :  ");
    }
    return p;
}

// The total, or the refusal's message key.
QString outcome(const std::function<double()>& f) {
    try {
        return QString::number(f());
    } catch (const leave::Refusal& r) {
        return r.key();
    }
}

} // namespace

TEST(LeaveTotals, HoursInsideWorkingPeriodsOrRefused) {
    const auto day = periods({{"08:00", "12:00"}, {"13:00", "17:00"}});
    const auto three = periods({{"08:00", "12:00"}, {"13:00", "17:00"}, {"18:00", "21:00"}});
    const auto night = periods({{"22:00", "06:00"}});
    struct Case {
        const leave::ShiftPeriods* p;
        const char *from, *to, *unit, *expected;
    } cases[] = {
        {&day, "09:00", "11:00", "1", "2"},
        {&day, "10:00", "15:00", "1", "4"}, // the lunch break is not counted
        {&day, "10:30", "15:00", "1", "4"},
        {&day, "10:30", "15:00", "0.5", "3.5"},
        {&day, "08:00", "12:00", "1", "4"}, // both ends on period bounds
        {&day, "12:15", "12:45", "1", "NotInSche"},
        {&day, "07:00", "09:00", "1", "NotInSche"}, // the end lies in a period, the start does not
        {&day, "11:00", "09:00", "1", "22"},         // runs through midnight
        {&three, "10:00", "19:00", "1", "3"},        // the period between adds nothing
        {&night, "23:00", "05:30", "0.5", "6.5"},
        {&night, "05:00", "07:00", "1", "NotInSche"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(outcome([&] { return leave::leaveTotal(*c.p, c.from, c.to, c.unit); }), c.expected)
            << c.from << "-" << c.to << " unit " << c.unit;
}

TEST(OverTimeTotals, HoursOutsideWorkingPeriodsOrRefused) {
    const std::optional<leave::ShiftPeriods> day = periods({{"08:00", "12:00"}, {"13:00", "17:00"}});
    const std::optional<leave::ShiftPeriods> none;
    struct Case {
        const std::optional<leave::ShiftPeriods>* p;
        const char *kind, *from, *to, *unit, *expected;
    } cases[] = {
        {&day, "PJ", "17:00", "19:30", "0.5", "2.5"}, // a period's end is outside it
        {&day, "PJ", "17:00", "19:30", "1", "2"},
        {&day, "PJ", "16:30", "19:00", "1", "OverlappingSche"},
        {&day, "PJ", "12:00", "13:00", "1", "1"},  // the lunch break
        {&day, "PJ", "07:00", "18:00", "1", "11"}, // encloses the periods
        {&day, "PJ", "18:20", "20:00", "0.5", "1.5"},
        {&day, "PJ", "18:00", "20:29", "0.5", "2"},
        {&day, "PJ", "18:00", "20:30", "0.5", "2.5"},
        {&day, "PJ", "18:30", "20:00", "1", "1"}, // minutes borrow from the hours
        {&day, "PJ", "22:00", "02:00", "1", "4"},
        {&none, "GJ", "09:00", "17:00", "1", "8"},
        {&none, "JJ=Holiday Overtime", "09:00", "11:30", "0.5", "2.5"},
        {&none, "PJ", "09:00", "17:00", "1", "ShiftNotExists"},
        {&none, "gj", "09:00", "17:00", "1", "ShiftNotExists"}, // the kinds are compared exactly
    };
    for (const Case& c : cases)
        EXPECT_EQ(outcome([&] { return leave::overTimeTotal(*c.p, c.kind, c.from, c.to, c.unit); }), c.expected)
            << c.kind << " " << c.from << "-" << c.to << " unit " << c.unit;
}

// The small company's holder 0001 on shift A (08-12, 13-17) through May 2004,
// with the weekend of the 8th and 9th off and the night shift N on the 11th.
class LeaveRecords : public gravo::test::SchemaDbTest {
protected:
    void SetUp() override {
        SchemaDbTest::SetUp();
        if (IsSkipped())
            return;
        gravo::test::fillSmallCompany(c);
        QStringList days;
        for (int d = 1; d <= 31; ++d)
            days << QStringLiteral("Day%1 = '%2'").arg(d).arg(d == 8 || d == 9 ? "" : d == 11 ? "N" : "A");
        c.run("Update ArrangeData Set " + days.join(", ") + " Where HolderNo = '0001'");
        c.run("Delete From LeaveData");
        c.run("Delete From OverTimeData");
    }
    leave::Entry entry(const QDate& day, const char* from, const char* to, int days = 1) {
        leave::Entry e;
        e.holderNo = "0001=Ann Lee";
        e.attendNo = "SL";
        e.reason = "Flu";
        e.date = day;
        e.fromTime = from;
        e.toTime = to;
        e.days = days;
        return e;
    }
    QStringList leaveRows() {
        QSqlQuery q = c.run("Select LeaveDate, TotalTime, Confirm From LeaveData Order By LeaveDate");
        QStringList out;
        while (q.next())
            out << civilText(civilFromValue(q.value(0))).left(16) + " " + QString::number(q.value(1).toDouble()) +
                       (q.value(2).toInt() ? " confirmed" : "");
        return out;
    }
};

TEST_P(LeaveRecords, MultiDayLeaveWritesOnlyTheDaysWithAShift) {
    const auto r = leave::saveEntry(c, Kind::Leave, entry(QDate(2004, 5, 6), "10:00", "15:00", 5), {}, "0001");
    EXPECT_EQ(leaveRows(), (QStringList{"2004-05-06 10:00 4", "2004-05-07 10:00 4", "2004-05-10 10:00 4"}));
    EXPECT_EQ(r.plan.skipped, (QList<QDate>{QDate(2004, 5, 8), QDate(2004, 5, 9)}));
    EXPECT_EQ(r.keys.size(), 3);
    EXPECT_EQ(scalar(c, "Select Count(*) From AuditLog Where Action = 'insert' And ChangedBy = '0001'").toInt(), 3);
}

TEST_P(LeaveRecords, ADayWhoseShiftRefusesTheTimesRefusesTheWholeLeave) {
    try {
        leave::saveEntry(c, Kind::Leave, entry(QDate(2004, 5, 10), "09:00", "11:00", 2), {}, "0001");
        FAIL() << "the night shift of the 11th does not hold 09:00-11:00";
    } catch (const leave::Refusal& r) {
        EXPECT_EQ(r.key(), "NotInSche");
        EXPECT_EQ(r.detail(), "2004-05-11");
    }
    EXPECT_TRUE(leaveRows().isEmpty());
    EXPECT_EQ(scalar(c, "Select Count(*) From AuditLog").toInt(), 0);
}

TEST_P(LeaveRecords, ADatabaseFailureOnALaterDayWritesNoDay) {
    if (isPg()) {
        c.run("Create Function refuse_leave() Returns trigger As $$ Begin If NEW.LeaveDate::date = '2004-05-12' Then "
              "Raise Exception 'disk trouble'; End If; Return NEW; End $$ Language plpgsql");
        c.run("Create Trigger refuse_leave Before Insert On LeaveData For Each Row Execute Function refuse_leave()");
    } else {
        c.run("Create Trigger refuse_leave Before Insert On LeaveData When NEW.LeaveDate Like '2004-05-12%' "
              "Begin Select Raise(Abort, 'disk trouble'); End");
    }
    EXPECT_THROW(leave::saveEntry(c, Kind::Leave, entry(QDate(2004, 5, 6), "08:00", "12:00", 7), {}, "0001"), Error);
    EXPECT_TRUE(leaveRows().isEmpty());
    EXPECT_EQ(scalar(c, "Select Count(*) From AuditLog").toInt(), 0);
}

TEST_P(LeaveRecords, AMonthWithoutRosterTakesTheFirstDaysTotal) {
    leave::saveEntry(c, Kind::Leave, entry(QDate(2004, 5, 30), "10:30", "15:00", 3), {}, "0001");
    EXPECT_EQ(leaveRows(), (QStringList{"2004-05-30 10:30 4", "2004-05-31 10:30 4", "2004-06-01 10:30 4"}));
}

TEST_P(LeaveRecords, RefusalsWriteNothing) {
    struct Case {
        const char *holder, *from, *to, *key, *detail;
        QDate day;
        const char* unit = "1";
    } cases[] = {
        {"0001", "  :  ", "12:00", "FieldEmpty", "FromTime", QDate(2004, 5, 6)},
        {"", "08:00", "12:00", "FieldEmpty", "HolderNo", QDate(2004, 5, 6)},
        {"0001", "08:00", "12:00", "FieldEmpty", "Unit", QDate(2004, 5, 6), " "}, // not stored as unit 0
        {"0001", "25:00", "12:00", "InvalidTime", "FromTime", QDate(2004, 5, 6)},
        {"0001", "08:00", "11:75", "InvalidTime", "ToTime", QDate(2004, 5, 6)},
        {"0001", "08:00", "12:00", "ShiftNotExists", "", QDate(2004, 5, 8)}, // a day off
        {"0002", "08:00", "12:00", "ShiftNotExists", "", QDate(2004, 5, 6)}, // no shift on that day
        {"0001", "12:15", "12:45", "NotInSche", "", QDate(2004, 5, 6)},
    };
    for (const Case& k : cases) {
        leave::Entry e = entry(k.day, k.from, k.to);
        e.holderNo = k.holder;
        e.unit = k.unit;
        try {
            leave::saveEntry(c, Kind::Leave, e, {}, "0001");
            ADD_FAILURE() << k.key;
        } catch (const leave::Refusal& r) {
            EXPECT_EQ(r.key(), k.key);
            EXPECT_EQ(r.detail(), k.detail) << k.key;
        }
    }
    EXPECT_TRUE(leaveRows().isEmpty());
}

TEST_P(LeaveRecords, OvertimeChecksTheHolderAndItsKindOnADayOff) {
    leave::Entry e = entry(QDate(2004, 5, 8), "09:00", "13:00");
    e.attendNo = "JJ";
    leave::saveEntry(c, Kind::OverTime, e, {}, "0001");
    e.attendNo = "PJ";
    EXPECT_THROW(leave::saveEntry(c, Kind::OverTime, e, {}, "0001"), leave::Refusal);
    e.attendNo = "GJ";
    e.holderNo = "9999";
    try {
        leave::saveEntry(c, Kind::OverTime, e, {}, "0001");
        ADD_FAILURE();
    } catch (const leave::Refusal& r) {
        EXPECT_EQ(r.key(), "HolderNotExists");
    }
    EXPECT_EQ(scalar(c, "Select Count(*) From OverTimeData").toInt(), 1);
    EXPECT_EQ(scalar(c, "Select TotalTime From OverTimeData").toDouble(), 4.0);
}

TEST_P(LeaveRecords, EditKeepsConfirmAndDeleteIsAudited) {
    const auto r = leave::saveEntry(c, Kind::Leave, entry(QDate(2004, 5, 6), "08:00", "12:00"), {}, "0001");
    const qint64 key = r.keys.value(0);
    ASSERT_EQ(leave::setConfirm(c, leave::Confirmable::Leave, key, 0, 1, "0002"), leave::ConfirmOutcome::Done);
    leave::saveEntry(c, Kind::Leave, entry(QDate(2004, 5, 7), "13:00", "17:00"), key, "0003");
    EXPECT_EQ(leaveRows(), QStringList{"2004-05-07 13:00 4 confirmed"});
    EXPECT_TRUE(leave::deleteRecord(c, Kind::Leave, key, "0004"));
    EXPECT_FALSE(leave::deleteRecord(c, Kind::Leave, key, "0004"));
    QStringList trail;
    for (const db::AuditEntry& a : db::auditEntries(c, {}, {}))
        trail << a.changedBy + " " + a.action + " " + a.recordKey;
    const QString k = QString::number(key);
    EXPECT_EQ(trail, (QStringList{"0001 insert " + k, "0002 confirm " + k, "0003 edit " + k, "0004 delete " + k}));
    const auto all = db::auditEntries(c, {}, {});
    EXPECT_TRUE(all[2].before.contains("LeaveDate=2004-05-06 08:00")) << all[2].before.toStdString();
    EXPECT_TRUE(all[2].after.contains("LeaveDate=2004-05-07 13:00")) << all[2].after.toStdString();
}

TEST_P(LeaveRecords, AConfirmationChangedOrDeletedMeanwhileIsNotWritten) {
    const qint64 key =
        leave::saveEntry(c, Kind::Leave, entry(QDate(2004, 5, 6), "08:00", "12:00"), {}, "0001").keys.value(0);
    c.run("Update LeaveData Set Confirm = 1"); // another desktop confirmed it
    EXPECT_EQ(leave::setConfirm(c, leave::Confirmable::Leave, key, 0, 1, "0002"), leave::ConfirmOutcome::Changed);
    EXPECT_EQ(leave::setConfirm(c, leave::Confirmable::Leave, key, 1, 0, "0002"), leave::ConfirmOutcome::Done);
    c.run("Delete From LeaveData");
    EXPECT_EQ(leave::setConfirm(c, leave::Confirmable::Leave, key, 0, 1, "0002"), leave::ConfirmOutcome::Missing);
    EXPECT_EQ(scalar(c, "Select Count(*) From AuditLog Where Action In ('confirm', 'unconfirm')").toInt(), 1);
}

INSTANTIATE_TEST_SUITE_P(Engines, LeaveRecords, ::testing::ValuesIn(gravo::test::engines()),
                         gravo::test::engineName);
