/*
 * Checks that each listed writer refuses to change a closed month, writes nothing while refusing,
 * and works again once the month is reopened. changes() gives each writer as a named lambda acting
 * on May 2004 of the small company's data. contents() snapshots the tables those writers touch as
 * sorted text, so a write that slipped through shows up as a difference between snapshots. The
 * tests close May (or April) with closeMonthLocked and reopen it with reopenMonthLocked. The last
 * test checks that saving a holder leaves a closed month's rows of him as they were.
 */
#include "analysis/AnalysisRun.h"
#include "analysis/Provisioning.h"
#include "leave/AuditLog.h"
#include "leave/Confirmations.h"
#include "leave/LeaveRules.h"
#include "leave/MonthClose.h"
#include "leave/PatchCredit.h"
#include "masterdata/Holders.h"
#include "masterdata/Holidays.h"
#include "masterdata/Roster.h"
#include "masterdata/Rules.h"
#include "reports/WorkTime.h"
#include "support/Fixture.h"
#include "support/TestDb.h"
#include "syslib/CivilTime.h"
#include "syslib/Error.h"
#include "syslib/Progress.h"

#include <functional>
#include <QSqlRecord>

using namespace gravo;
using gravo::test::scalar;

namespace {

// Every change a closed month refuses, made on the small company's May 2004.
struct Change {
    const char* name;
    std::function<void(db::Connection&)> make;
};

// Reads the first column of the first row as a key. Each lambda calls this when it runs, so keys
// are looked up against the rows as they are at that moment.
qint64 key(db::Connection& c, const char* sql) {
    return scalar(c, QString::fromLatin1(sql)).toLongLong();
}

// Builds an entry on the given day of May 2004 with the reason 'typed in'. The day count is left
// as the Entry default.
leave::Entry mayEntry(const char* holder, const char* attend, int day, const char* from,
                      const char* to) {
    leave::Entry e;
    e.holderNo = QString::fromLatin1(holder);
    e.attendNo = QString::fromLatin1(attend);
    e.reason = QStringLiteral("typed in");
    e.date = QDate(2004, 5, day);
    e.fromTime = QString::fromLatin1(from);
    e.toTime = QString::fromLatin1(to);
    return e;
}

// Returns the key of holder 0001's roster row for month 5; the query does not filter by year.
int rosterRow(db::Connection& c) {
    return int(key(c, "Select DataNo From ArrangeData Where HolderNo = '0001' And MonthStr = '5'"));
}

// Once the month is reopened the list runs in this order, and the order matters. The edit, confirm
// and delete of 0003's leave all find the same row, with the delete last.
std::vector<Change> changes() {
    // It is static so the capture-less lambdas below can use it; it is handed to the writers that
    // take a progress reporter.
    static NullProgress none;
    return {
        {"analysis of a day",
         [](db::Connection& c) {
             analysis::runAnalysis(c, {2004, 5, 3, 3}, none);
         }},
        {"leave insert",
         [](db::Connection& c) {
             leave::saveEntry(c, leave::Kind::Leave, mayEntry("0001", "SL", 3, "09:00", "11:00"),
                              std::nullopt, "0001");
         }},
        {"leave edit",
         [](db::Connection& c) {
             leave::saveEntry(c, leave::Kind::Leave, mayEntry("0003", "SL", 4, "09:00", "10:00"),
                              key(c, "Select DataNo From LeaveData Where HolderNo = '0003'"),
                              "0001");
         }},
        {"leave confirm",
         [](db::Connection& c) {
             // Confirms 0003's leave row, going from 0 to 1.
             leave::setConfirm(c, leave::Confirmable::Leave,
                               key(c, "Select DataNo From LeaveData Where HolderNo = '0003'"), 0, 1,
                               "0001");
         }},
        {"leave delete",
         [](db::Connection& c) {
             leave::deleteRecord(c, leave::Kind::Leave,
                                 key(c, "Select DataNo From LeaveData Where HolderNo = '0003'"),
                                 "0001");
         }},
        {"overtime insert",
         [](db::Connection& c) {
             leave::saveEntry(c, leave::Kind::OverTime, mayEntry("0001", "PJ", 3, "18:00", "20:00"),
                              std::nullopt, "0001");
         }},
        {"overtime unconfirm",
         [](db::Connection& c) {
             // Unconfirms 0002's overtime of 12 May by day.
             leave::confirmDay(c, leave::Confirmable::OverTime, "0002", QDate(2004, 5, 12), 0,
                               "0001");
         }},
        {"overtime delete",
         [](db::Connection& c) {
             leave::deleteRecord(c, leave::Kind::OverTime,
                                 key(c, "Select DataNo From OverTimeData"), "0001");
         }},
        {"event confirm",
         [](db::Connection& c) {
             leave::setConfirm(c, leave::Confirmable::Events,
                               key(c, "Select DataNo From AbsentData"), 0, 1, "0001");
         }},
        {"absent view's confirm of a day",
         [](db::Connection& c) {
             // Confirms 0003's events of 4 May by day.
             leave::confirmDay(c, leave::Confirmable::Events, "0003", QDate(2004, 5, 4), 1, "0001");
         }},
        {"roster cell",
         [](db::Connection& c) { masterdata::Roster(c).setCell(rosterRow(c), 6, "A"); }},
        {"roster paste",
         [](db::Connection& c) {
             masterdata::Roster(c).setDays(rosterRow(c), QStringList(31, QStringLiteral("N")));
         }},
        {"roster lock", [](db::Connection& c) { masterdata::Roster(c).toggleLock(rosterRow(c)); }},
        {"provisioning",
         [](db::Connection& c) { analysis::provisionCardHolders(c, 2004, 5, none); }},
        {"rule save with a new standard time",
         [](db::Connection& c) {
             masterdata::saveRules(c, {"0001"}, {{"StandardTime", 150}}, true, 2004, 5);
         }},
        {"patch credit", [](db::Connection& c) { leave::computePatchCredit(c, 2004, 5); }},
        {"working time",
         [](db::Connection& c) { reports::recomputeWorkTime(c, 2004, 5, QString(), none); }},
        {"holiday on a date",
         [](db::Connection& c) {
             masterdata::Holidays h(c);
             masterdata::HolidayCalendar cal = h.calendar("A", "2004");
             // Flips one entry of calendar A for 2004 and saves the whole calendar back.
             cal[4][0] = !cal[4][0];
             h.saveCalendar("A", "2004", cal);
         }},
    };
}

// The rows the changes could touch, as text.
QStringList contents(db::Connection& c) {
    QStringList out;
    for (const char* t :
         {"LeaveData", "OverTimeData", "AbsentData", "ArrangeData", "AttendResult", "WorkTimeData",
          "PatchData", "HolidayData", "AttendRule", "AttendData", "AuditLog"}) {
        QSqlQuery q = c.run(QStringLiteral("Select * From %1").arg(QString::fromLatin1(t)));
        QStringList rows;
        while (q.next()) {
            QStringList values;
            for (int i = 0; i < q.record().count(); ++i)
                values << q.value(i).toString();
            rows << values.join('|');
        }
        // Rows are sorted so the engine's row order cannot make two equal snapshots differ.
        // AuditLog is among the tables, so an audit row written by a refused change would also
        // show.
        rows.sort();
        out << QString::fromLatin1(t) + ": " + rows.join(" / ");
    }
    return out;
}

class ClosedMonthWriters : public gravo::test::SchemaDbTest {
protected:
    void SetUp() override {
        SchemaDbTest::SetUp();
        if (IsSkipped()) return;
        gravo::test::fillSmallCompany(c);
        c.run("Insert Into AttendRule (HolderNo) Values ('0001')");
        // A card holder with no month rows yet, for provisioning to add.
        c.run("Insert Into HolderData (HolderNo, HolderName, DepartmentNo, CardNo, PunchCard) "
              "Values ('0005', 'Eve Wu', 'D1', 'C05', 1)");
    }
};

TEST_P(ClosedMonthWriters, EachChangeIsRefusedWithTheMessageAndWritesNothingUntilReopened) {
    leave::closeMonthLocked(c, 2004, 5, "os:payroll", "salaries paid");
    // The refusal names who closed the month and when, to the minute, which is the first 16
    // characters of the close time.
    const QString at = civilText(leave::monthState(c, 2004, 5).closedAt).left(16);
    const QString refusal =
        "Month 2004-05 was closed by os:payroll on " + at + "; nothing was changed.";
    const QStringList before = contents(c);
    // Each change must throw MonthClosed with that exact text and leave every snapshot table
    // unchanged.
    for (const Change& change : changes()) {
        SCOPED_TRACE(change.name);
        try {
            change.make(c);
            ADD_FAILURE() << "not refused";
        } catch (const Error& e) {
            EXPECT_EQ(e.key(), "MonthClosed");
            EXPECT_EQ(e.text(), refusal);
        }
        EXPECT_EQ(contents(c), before);
    }

    // After reopening, every change runs in list order without throwing, and the snapshot must
    // then differ.
    leave::reopenMonthLocked(c, 2004, 5, "0001", "a leave was missing");
    for (const Change& change : changes()) {
        SCOPED_TRACE(change.name);
        EXPECT_NO_THROW(change.make(c));
    }
    EXPECT_NE(contents(c), before);
    QStringList trail;
    // Only MonthClose audit rows are kept: the single close and the single reopen, with their
    // reasons.
    for (const leave::AuditEntry& e : leave::auditEntries(c, {}, {}))
        if (e.table == "MonthClose") trail << e.action + ": " + e.after;
    EXPECT_EQ(trail,
              QStringList({"close: Reason=salaries paid", "reopen: Reason=a leave was missing"}));
}

TEST_P(ClosedMonthWriters, TheMonthsAroundAClosedOneStayOpen) {
    // Closing April leaves May open, so none of the May changes throws.
    leave::closeMonthLocked(c, 2004, 4, "os:payroll", "April paid");
    for (const Change& change : changes()) {
        SCOPED_TRACE(change.name);
        EXPECT_NO_THROW(change.make(c));
    }
}

// A holder's own record still saves in a closed working month, but the month's
// rows of him stay as they were: none added with Punch Card, none removed without.
TEST_P(ClosedMonthWriters, HolderSavesLeaveTheRowsOfAClosedMonthAsTheyWere) {
    // 0001 also has a roster row in June, an open month.
    c.run("Insert Into ArrangeData (HolderNo, YearStr, MonthStr) Values ('0001', '2004', '6')");
    const struct {
        const char *name, *holder;
        int punchCard;
    } cases[] = {{"punch card set", "0005", 1}, {"punch card cleared", "0001", 0}};
    const char* rowsOfMay = "Select Count(*) From %1 Where HolderNo = ? And YearStr = '2004' And "
                            "MonthStr = '5'";
    // Counts the holder's May 2004 rows in the roster, result and working-time tables, joined as
    // 'a,b,c'.
    auto mayRows = [&](const char* holder) {
        QStringList n;
        for (const char* t : {"ArrangeData", "AttendResult", "WorkTimeData"})
            n << scalar(c, QString(rowsOfMay).arg(t), {holder}).toString();
        return n.join(',');
    };
    // Saves the holder under a new name. The returned list names the closed months whose rows the
    // save left untouched.
    auto save = [&](const char* holder, int punchCard, const QString& name) {
        masterdata::Record r{{"HolderNo", holder}, {"HolderName", name}, {"PunchCard", punchCard}};
        return masterdata::Holders(c, 2004, 5, "0001").saveHolder(r, false, holder);
    };
    leave::closeMonthLocked(c, 2004, 5, "os:payroll", "salaries paid");
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        const QString before = mayRows(k.holder);
        // Each save reports 2004-05, keeps the May counts and still stores the new name.
        EXPECT_EQ(save(k.holder, k.punchCard, "Renamed"), QStringList{"2004-05"});
        EXPECT_EQ(mayRows(k.holder), before);
        EXPECT_EQ(scalar(c, "Select HolderName From HolderData Where HolderNo = ?", {k.holder}),
                  "Renamed");
    }
    EXPECT_EQ(scalar(c, "Select Count(*) From ArrangeData Where HolderNo = '0001' And MonthStr = "
                        "'6'")
                  .toInt(),
              0); // the open month after it loses his row
    // While May is closed, clearing 0001's punch card reports no month as lost; after reopening,
    // May is reported.
    EXPECT_TRUE(masterdata::Holders(c, 2004, 5).monthsLostWithoutPunchCard("0001").isEmpty());

    leave::reopenMonthLocked(c, 2004, 5, "0001", "card holders changed");
    EXPECT_EQ(masterdata::Holders(c, 2004, 5).monthsLostWithoutPunchCard("0001"),
              QStringList{"2004-05"});
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        // Once reopened, the saves report no closed month and change the May rows. 0005 gets all
        // three rows, and 0001 keeps only the WorkTimeData row.
        EXPECT_TRUE(save(k.holder, k.punchCard, "Again").isEmpty());
        EXPECT_EQ(mayRows(k.holder), k.punchCard ? "1,1,1" : "0,0,1");
    }
}

// Every ClosedMonthWriters test runs once for each engine the support code lists.
INSTANTIATE_TEST_SUITE_P(Engines, ClosedMonthWriters, ::testing::ValuesIn(gravo::test::engines()),
                         gravo::test::engineName);

} // namespace
