/*
 * Checks how leave and overtime hours are totalled against a shift's working periods, and how
 * saveEntry validates, plans, writes and audits leave and overtime records. The pure totals are
 * tested on tables where the expected text is either the total or the refusal key that outcome()
 * reports. The LeaveRecords fixture sets holder 0001's May 2004 roster and empties both record
 * tables. Each test drives saveEntry, setConfirm and deleteRecord, then reads rows back through
 * leaveRows() and the audit log. Refusals, including those found on a later day of a multi-day
 * entry, are expected to leave no row and no audit entry.
 */
#include "leave/LeaveRules.h"
#include "leave/AuditLog.h"
#include "leave/Confirmations.h"
#include "support/Fixture.h"
#include "support/Periods.h"
#include "support/TestDb.h"
#include "syslib/CivilTime.h"

#include <cmath>

using namespace gravo;
using gravo::test::periods;
using gravo::test::scalar;
using leave::Kind;

namespace {

// The total, or the refusal's message key.
QString outcome(const std::function<double()>& f) {
    // Any exception other than Refusal propagates and fails the test.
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
    // The night shift runs past midnight, so 23:00 to 05:30 is 6.5 hours, and 05:00 to 07:00 ends
    // outside it.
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
        {&day, "11:00", "09:00", "1", "22"},        // runs through midnight
        {&three, "10:00", "19:00", "1", "3"},       // the period between adds nothing
        {&night, "23:00", "05:30", "0.5", "6.5"},
        {&night, "05:00", "07:00", "1", "NotInSche"},
    };
    // 10:00-15:00 counts 2 + 2 = 4. With three periods, 10:00-19:00 counts only 10-12 and 18-19, 2
    // + 1 = 3. 10:30-15:00 is 3.5 hours, which unit 1 raises to 4 and unit 0.5 keeps.
    for (const Case& c : cases)
        EXPECT_EQ(outcome([&] { return leave::leaveTotal(*c.p, c.from, c.to, c.unit); }),
                  c.expected)
            << c.from << "-" << c.to << " unit " << c.unit;
}

TEST(OverTimeTotals, HoursOutsideWorkingPeriodsOrRefused) {
    const std::optional<leave::ShiftPeriods> day =
        periods({{"08:00", "12:00"}, {"13:00", "17:00"}});
    // With no shift that day, only the kinds GJ and JJ are accepted, and PJ is refused with
    // ShiftNotExists.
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
    // Overtime rounds down to the unit: 1 h 40 from 18:20 gives 1.5 at unit 0.5, 2 h 29 gives 2,
    // and 2 h 30 gives 2.5. At unit 1, 2.5 hours becomes 2.
    for (const Case& c : cases)
        EXPECT_EQ(outcome([&] { return leave::overTimeTotal(*c.p, c.kind, c.from, c.to, c.unit); }),
                  c.expected)
            << c.kind << " " << c.from << "-" << c.to << " unit " << c.unit;
}

// The small company's holder 0001 on shift A (08-12, 13-17) through May 2004,
// with the weekend of the 8th and 9th off and the night shift N on the 11th.
class LeaveRecords : public gravo::test::SchemaDbTest {
protected:
    void SetUp() override {
        SchemaDbTest::SetUp();
        if (IsSkipped()) return;
        gravo::test::fillSmallCompany(c);
        // Builds one Set clause for all 31 day columns: days 8 and 9 empty, day 11 the night shift
        // N, and the rest A.
        QStringList days;
        for (int d = 1; d <= 31; ++d)
            days << QStringLiteral("Day%1 = '%2'")
                        .arg(d)
                        .arg(d == 8 || d == 9 ? ""
                             : d == 11        ? "N"
                                              : "A");
        c.run("Update ArrangeData Set " + days.join(", ") + " Where HolderNo = '0001'");
        // The small company's records are removed, so each test starts with empty leave and
        // overtime tables.
        c.run("Delete From LeaveData");
        c.run("Delete From OverTimeData");
    }
    // The holder is given as code=name text, and the entry covers the given number of days
    // starting from day.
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
    // Returns each row as 'date time total' to the minute, adding ' confirmed' when Confirm is
    // nonzero, ordered by LeaveDate.
    QStringList leaveRows() {
        QSqlQuery q =
            c.run("Select LeaveDate, TotalTime, Confirm From LeaveData Order By LeaveDate");
        QStringList out;
        while (q.next())
            out << civilText(civilFromValue(q.value(0))).left(16) + " " +
                       QString::number(q.value(1).toDouble()) +
                       (q.value(2).toInt() ? " confirmed" : "");
        return out;
    }
};

TEST_P(LeaveRecords, MultiDayLeaveWritesOnlyTheDaysWithAShift) {
    // Five days from 6 May cover the 6th to the 10th. The empty 8th and 9th are skipped and
    // reported. The other three each get 10:00-15:00 = 4 hours, one key and one insert audit row.
    const auto r =
        leave::saveEntry(c, Kind::Leave, entry(QDate(2004, 5, 6), "10:00", "15:00", 5), {}, "0001");
    EXPECT_EQ(leaveRows(),
              (QStringList{"2004-05-06 10:00 4", "2004-05-07 10:00 4", "2004-05-10 10:00 4"}));
    EXPECT_EQ(r.plan.skipped, (QList<QDate>{QDate(2004, 5, 8), QDate(2004, 5, 9)}));
    EXPECT_EQ(r.keys.size(), 3);
    EXPECT_EQ(
        scalar(c, "Select Count(*) From AuditLog Where Action = 'insert' And ChangedBy = '0001'")
            .toInt(),
        3);
}

TEST_P(LeaveRecords, ADayWhoseShiftRefusesTheTimesRefusesTheWholeLeave) {
    // Two days from 10 May: the 10th's shift A holds 09:00-11:00 but the 11th's night shift does
    // not, and the refusal's detail names that date.
    try {
        leave::saveEntry(c, Kind::Leave, entry(QDate(2004, 5, 10), "09:00", "11:00", 2), {},
                         "0001");
        FAIL() << "the night shift of the 11th does not hold 09:00-11:00";
    } catch (const leave::Refusal& r) {
        EXPECT_EQ(r.key(), "NotInSche");
        EXPECT_EQ(r.detail(), "2004-05-11");
    }
    EXPECT_TRUE(leaveRows().isEmpty());
    EXPECT_EQ(scalar(c, "Select Count(*) From AuditLog").toInt(), 0);
}

TEST_P(LeaveRecords, ADatabaseFailureOnALaterDayWritesNoDay) {
    // A trigger, written for each engine, fails any insert dated 12 May, so the failure comes
    // after the entry's earlier days.
    if (isPg()) {
        c.run("Create Function refuse_leave() Returns trigger As $$ Begin If NEW.LeaveDate::date = "
              "'2004-05-12' Then "
              "Raise Exception 'disk trouble'; End If; Return NEW; End $$ Language plpgsql");
        c.run("Create Trigger refuse_leave Before Insert On LeaveData For Each Row Execute "
              "Function refuse_leave()");
    } else {
        c.run("Create Trigger refuse_leave Before Insert On LeaveData When NEW.LeaveDate Like "
              "'2004-05-12%' "
              "Begin Select Raise(Abort, 'disk trouble'); End");
    }
    EXPECT_THROW(
        leave::saveEntry(c, Kind::Leave, entry(QDate(2004, 5, 6), "08:00", "12:00", 7), {}, "0001"),
        Error);
    // Neither a day nor an audit row is left behind, so the entry's days are written together or
    // not at all.
    EXPECT_TRUE(leaveRows().isEmpty());
    EXPECT_EQ(scalar(c, "Select Count(*) From AuditLog").toInt(), 0);
}

// The night shift of the 11th runs 22:00-06:00: a leave at 05:00 on the 12th lies
// in it and is judged by it, although the 12th's own shift A starts at 08:00.
TEST_P(LeaveRecords, ALeaveInTheNightPartIsJudgedByThatNightsShift) {
    // 05:00-06:00 on the 12th counts 1 hour within the 11th's night, and 23:00-05:00 on the 11th
    // counts 6.
    leave::saveEntry(c, Kind::Leave, entry(QDate(2004, 5, 12), "05:00", "06:00"), {}, "0001");
    leave::saveEntry(c, Kind::Leave, entry(QDate(2004, 5, 11), "23:00", "05:00"), {}, "0001");
    EXPECT_EQ(leaveRows(), (QStringList{"2004-05-11 23:00 6", "2004-05-12 05:00 1"}));
    // 06:00 ends the night: from there on the 12th's own shift judges.
    EXPECT_THROW(
        leave::saveEntry(c, Kind::Leave, entry(QDate(2004, 5, 12), "06:00", "09:00"), {}, "0001"),
        leave::Refusal);
    // 08:00-09:00 lies in the 12th's own shift A and is saved.
    leave::saveEntry(c, Kind::Leave, entry(QDate(2004, 5, 12), "08:00", "09:00"), {}, "0001");
    EXPECT_EQ(leaveRows().size(), 3);
}

TEST_P(LeaveRecords, AMonthWithoutRosterTakesTheFirstDaysTotal) {
    // Three days from 30 May run into June, and each day, 1 June included, counts the same 4 hours
    // as the first.
    leave::saveEntry(c, Kind::Leave, entry(QDate(2004, 5, 30), "10:30", "15:00", 3), {}, "0001");
    EXPECT_EQ(leaveRows(),
              (QStringList{"2004-05-30 10:30 4", "2004-05-31 10:30 4", "2004-06-01 10:30 4"}));
}

TEST_P(LeaveRecords, RefusalsWriteNothing) {
    struct Case {
        const char *holder, *from, *to, *key, *detail;
        QDate day;
        // Cases that name no unit get '1' from this default member initializer.
        const char* unit = "1";
    } cases[] = {
        {"0001", "  :  ", "12:00", "FieldEmpty", "FromTime", QDate(2004, 5, 6)},
        {"", "08:00", "12:00", "FieldEmpty", "HolderNo", QDate(2004, 5, 6)},
        {"0001", "25:00", "12:00", "InvalidTime", "FromTime", QDate(2004, 5, 6)},
        {"0001", "08:00", "11:75", "InvalidTime", "ToTime", QDate(2004, 5, 6)},
        {"0001", "08:00", "12:00", "ShiftNotExists", "", QDate(2004, 5, 8)}, // a day off
        {"0002", "08:00", "12:00", "ShiftNotExists", "", QDate(2004, 5, 6)}, // no shift on that day
        {"0001", "12:15", "12:45", "NotInSche", "", QDate(2004, 5, 6)},
    };
    // Each case must be refused with its key and its detail, which is a field name or an empty
    // text.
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
    // On the day off, 8 May, only the kind JJ saves 09:00-13:00 = 4 hours. PJ is refused, and GJ
    // for an unknown holder fails on the holder.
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
    const auto r =
        leave::saveEntry(c, Kind::Leave, entry(QDate(2004, 5, 6), "08:00", "12:00"), {}, "0001");
    const qint64 key = r.keys.value(0);
    // 0002 confirms the row from 0 to 1. 0003 then edits it to 7 May 13:00-17:00, and the row
    // keeps Confirm set.
    ASSERT_EQ(leave::setConfirm(c, leave::Confirmable::Leave, key, 0, 1, "0002"),
              leave::ConfirmOutcome::Done);
    leave::saveEntry(c, Kind::Leave, entry(QDate(2004, 5, 7), "13:00", "17:00"), key, "0003");
    EXPECT_EQ(leaveRows(), QStringList{"2004-05-07 13:00 4 confirmed"});
    EXPECT_TRUE(leave::deleteRecord(c, Kind::Leave, key, "0004"));
    // A second delete finds no row, returns false and audits nothing.
    EXPECT_FALSE(leave::deleteRecord(c, Kind::Leave, key, "0004"));
    QStringList trail;
    for (const leave::AuditEntry& a : leave::auditEntries(c, {}, {}))
        trail << a.changedBy + " " + a.action + " " + a.recordKey;
    const QString k = QString::number(key);
    EXPECT_EQ(trail, (QStringList{"0001 insert " + k, "0002 confirm " + k, "0003 edit " + k,
                                  "0004 delete " + k}));
    const auto all = leave::auditEntries(c, {}, {});
    // The edit's audit entry holds the old date and time before and the new ones after.
    EXPECT_TRUE(all[2].before.contains("LeaveDate=2004-05-06 08:00"))
        << all[2].before.toStdString();
    EXPECT_TRUE(all[2].after.contains("LeaveDate=2004-05-07 13:00")) << all[2].after.toStdString();
}

TEST_P(LeaveRecords, AConfirmationChangedOrDeletedMeanwhileIsNotWritten) {
    const qint64 key =
        leave::saveEntry(c, Kind::Leave, entry(QDate(2004, 5, 6), "08:00", "12:00"), {}, "0001")
            .keys.value(0);
    // The row is confirmed outside setConfirm. A change from 0 to 1 then finds 1 and reports
    // Changed, while 1 to 0 matches and is Done. After the delete it reports Missing, and only the
    // Done change is audited.
    c.run("Update LeaveData Set Confirm = 1"); // another desktop confirmed it
    EXPECT_EQ(leave::setConfirm(c, leave::Confirmable::Leave, key, 0, 1, "0002"),
              leave::ConfirmOutcome::Changed);
    EXPECT_EQ(leave::setConfirm(c, leave::Confirmable::Leave, key, 1, 0, "0002"),
              leave::ConfirmOutcome::Done);
    c.run("Delete From LeaveData");
    EXPECT_EQ(leave::setConfirm(c, leave::Confirmable::Leave, key, 0, 1, "0002"),
              leave::ConfirmOutcome::Missing);
    EXPECT_EQ(
        scalar(c, "Select Count(*) From AuditLog Where Action In ('confirm', 'unconfirm')").toInt(),
        1);
}

// What could not be stored as entered, or would count twice, is refused with the
// system's message before anything is written.
TEST_P(LeaveRecords, ValuesThatCannotBeStoredAsEnteredAreRefused) {
    struct Case {
        Kind kind;
        const char *from, *to, *unit, *key;
        QString reason;
        QDate day;
    } cases[] = {
        {Kind::Leave, "08:00", "12:00", "abc", "InvalidUnit", "Flu", QDate(2004, 5, 6)},
        {Kind::Leave, "08:00", "12:00", "-1", "InvalidUnit", "Flu", QDate(2004, 5, 6)},
        {Kind::Leave, "08:00", "12:00", "0.25", "InvalidUnit", "Flu", QDate(2004, 5, 6)},
        {Kind::Leave, "08:00", "12:00", "1", "ReasonTooLong", QString(51, 'x'), QDate(2004, 5, 6)},
        {Kind::Leave, "08:00", "12:00", "1", "ReasonControl", "Flu\nand fever", QDate(2004, 5, 6)},
        {Kind::OverTime, "18:00", "18:00", "1", "NoHours", "Stock", QDate(2004, 5, 6)},
        {Kind::OverTime, "18:00", "18:20", "1", "NoHours", "Stock", QDate(2004, 5, 6)},
    };
    // Units 'abc', −1 and 0.25 are refused. So is a 51-character reason, a reason with a line
    // break, and overtime of 0 minutes or of 20 minutes, which rounds down to no hours at unit 1.
    for (const Case& k : cases) {
        leave::Entry e = entry(k.day, k.from, k.to);
        e.unit = k.unit;
        e.reason = k.reason;
        if (k.kind == Kind::OverTime) e.attendNo = "PJ";
        try {
            leave::saveEntry(c, k.kind, e, {}, "0001");
            ADD_FAILURE() << k.key << " " << k.unit;
        } catch (const leave::Refusal& r) {
            EXPECT_EQ(r.key(), k.key) << k.unit;
        }
    }
    EXPECT_EQ(scalar(c, "Select Count(*) From LeaveData").toInt() +
                  scalar(c, "Select Count(*) From OverTimeData").toInt(),
              0);
    // The message names the width, in the language in force as in English.
    try {
        // A 60-character reason gets the message that names the 50-character limit.
        leave::Entry e = entry(QDate(2004, 5, 6), "08:00", "12:00");
        e.reason = QString(60, 'x');
        leave::saveEntry(c, Kind::Leave, e, {}, "0001");
    } catch (const leave::Refusal& r) {
        EXPECT_EQ(r.text(), "The reason may hold at most 50 characters!");
    }
    // A unit written otherwise is stored as the number it is, and counted as such.
    leave::Entry half = entry(QDate(2004, 5, 6), "08:30", "12:00");
    // ' .5' is stored as 0.5, and 08:30-12:00 counts 3.5.
    half.unit = " .5";
    leave::saveEntry(c, Kind::Leave, half, {}, "0001");
    EXPECT_EQ(scalar(c, "Select Unit From LeaveData").toDouble(), 0.5);
    EXPECT_EQ(leaveRows(), QStringList{"2004-05-06 08:30 3.5"});
    leave::Entry blank =
        entry(QDate(2004, 5, 7), "08:30", "12:00"); // a blank unit is the default, 1
    // A blank unit counts as 1, so the same 3.5 hours count 4.
    blank.unit = " ";
    leave::saveEntry(c, Kind::Leave, blank, {}, "0001");
    EXPECT_EQ(leaveRows(), (QStringList{"2004-05-06 08:30 3.5", "2004-05-07 08:30 4"}));
}

TEST_P(LeaveRecords, ALeaveOverlappingAnotherOfTheHolderIsRefused) {
    const qint64 key =
        leave::saveEntry(c, Kind::Leave, entry(QDate(2004, 5, 6), "08:00", "12:00"), {}, "0001")
            .keys.value(0);
    // A night leave 22:00-06:00 on the 11th, which the later cases overlap.
    leave::saveEntry(c, Kind::Leave, entry(QDate(2004, 5, 11), "22:00", "06:00"), {},
                     "0001"); // the night shift
    // Returns 'saved', or the refusal key followed by the overlapping record's date and times.
    const auto refused = [this](const leave::Entry& e, Kind k = Kind::Leave) {
        try {
            leave::saveEntry(c, k, e, {}, "0001");
            return QString("saved");
        } catch (const leave::Refusal& r) {
            return r.key() + ": " + r.value();
        }
    };
    EXPECT_EQ(refused(entry(QDate(2004, 5, 6), "08:00", "12:00")),
              "RecordOverlaps: 2004-05-06 08:00-12:00");
    EXPECT_EQ(refused(entry(QDate(2004, 5, 6), "11:00", "14:00")),
              "RecordOverlaps: 2004-05-06 08:00-12:00");
    // A two-day leave whose first day is free but whose second is not writes no day.
    EXPECT_EQ(refused(entry(QDate(2004, 5, 5), "09:00", "10:00", 2)),
              "RecordOverlaps: 2004-05-06 08:00-12:00");
    // The night of the 11th runs into the 12th.
    c.run("Update ArrangeData Set Day12 = 'N' Where HolderNo = '0001'");
    EXPECT_EQ(refused(entry(QDate(2004, 5, 12), "01:00", "05:00")),
              "RecordOverlaps: 2004-05-11 22:00-06:00");
    EXPECT_EQ(leaveRows().size(), 2);
    // Next to it, another holder, or the record itself edited: allowed.
    EXPECT_EQ(refused(entry(QDate(2004, 5, 6), "13:00", "14:00")), "saved");
    leave::Entry other = entry(QDate(2004, 5, 6), "08:00", "12:00");
    other.holderNo = "0003";
    // 0003 gets shift A on the 6th, so the same times save for another holder.
    c.run("Update ArrangeData Set Day6 = 'A' Where HolderNo = '0003'");
    EXPECT_EQ(refused(other), "saved");
    // Editing the record to 09:00-11:00 is not refused for overlapping itself.
    leave::saveEntry(c, Kind::Leave, entry(QDate(2004, 5, 6), "09:00", "11:00"), key, "0001");
    // Overtime is kept apart from leave, and checked against overtime alike.
    leave::Entry ot = entry(QDate(2004, 5, 6), "18:00", "20:00");
    ot.attendNo = "PJ";
    // Overtime 18:00-20:00 is checked only against overtime, so it saves next to the leave rows.
    // 19:00-21:00 then overlaps it.
    EXPECT_EQ(refused(ot, Kind::OverTime), "saved");
    ot.fromTime = "19:00";
    ot.toTime = "21:00";
    EXPECT_EQ(refused(ot, Kind::OverTime), "RecordOverlaps: 2004-05-06 18:00-20:00");
    // Four leave rows remain: the edited one, the night leave, 13:00-14:00, and 0003's.
    EXPECT_EQ(leaveRows().size(), 4);
}

// Every LeaveRecords test runs once for each engine the support code lists.
INSTANTIATE_TEST_SUITE_P(Engines, LeaveRecords, ::testing::ValuesIn(gravo::test::engines()),
                         gravo::test::engineName);
