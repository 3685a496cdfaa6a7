/*
 * Exercises InOutImport against SQLite source files written by test fixtures, once for each
 * database engine from gravo::test::engines(). Each test gets a source from trevik() or qln47c();
 * these write the file, apply the matching mapping preset and open it. cardsAndDepartments imports
 * departments and cards first, so that punches have holders to go to. punches() runs importPunches
 * over the fixed From..To range and collects its log lines, and stored() reads AttendData back as
 * strings for order-free comparison. The tests cover counting, duplicates, closed months, shared
 * cards, chunking, cancellation, unreadable values and unusable names.
 */
#include "db/Statements.h"
#include "inout/ImportSummary.h"
#include "leave/MonthClose.h"
#include "schema/SchemaCheck.h"
#include "support/InOutFixture.h"
#include "support/TestDb.h"
#include "support/WindowFixture.h"
#include "syslib/CivilTime.h"

#include <QDir>
#include <QFile>
#include <set>

using namespace gravo;
using namespace gravo::inout;
using gravo::test::scalar;

namespace {

// Every punch import through punches() uses this four-day range; tests that need another range
// call importPunches directly.
const QDate From(2026, 3, 28), To(2026, 3, 31);

} // namespace

// Uses the connection c and the directory tdb that the tests reach through SchemaDbTest;
// sourcePath, mapping and log are per-test state that the helpers below read and write.
class InOutImportTest : public gravo::test::SchemaDbTest {
protected:
    void SetUp() override {
        SchemaDbTest::SetUp();
        // When the base SetUp skipped the test, returning early keeps the shift-type inserts and
        // the path setup from running.
        if (IsSkipped()) return;
        // Two shift types exist before any import; a newly added department gets one
        // DepartmentShift row for each, which a later test counts as 2.
        c.run("Insert Into ShiftType (ShiftNo, ShiftName) Values ('A', 'Day')");
        c.run("Insert Into ShiftType (ShiftNo, ShiftName) Values ('B', 'Night')");
        sourcePath = tdb->dir.filePath("inout.db");
    }
    // Rewrites the source file and switches the mapping to the KindTrevik preset before opening
    // it, so the mapping and the file describe the same layout.
    std::unique_ptr<InOutSource> trevik() {
        gravo::test::writeTrevikInOut(sourcePath);
        mapping.applyPreset(KindTrevik);
        return openInOutSource("Provider=SQLite;Data Source=" + sourcePath, QString());
    }
    std::unique_ptr<InOutSource> qln47c() {
        gravo::test::writeQln47cInOut(sourcePath);
        mapping.applyPreset(KindQln47c);
        return openInOutSource("Provider=SQLite;Data Source=" + sourcePath, QString());
    }
    void cardsAndDepartments(InOutSource& src) {
        InOutImport imp(c, src, mapping);
        NullProgress p;
        imp.importDepartments(p, [](const QString&) {});
        imp.importCards(2026, 3, p, [](const QString&) {});
    }
    // log is cleared on each call, so afterwards it holds only the lines of this run, one per
    // holder in the form "holder  name --> count".
    PunchImportResult punches(InOutSource& src, const QStringList& gates, Progress& p) {
        InOutImport imp(c, src, mapping);
        log.clear();
        return imp.importPunches(gates, From, To, p, [&](const QString& l) { log << l; });
    }
    PunchImportResult punches(InOutSource& src, const QStringList& gates) {
        NullProgress p;
        return punches(src, gates, p);
    }
    // The TREVIK source with more punch rows ("(gate, card, date, time), ..."), opened anew.
    std::unique_ptr<InOutSource> withPunches(const QString& rows, const db::Values& values = {}) {
        {
            // The writer connection lives in its own block and is destroyed before the source is
            // opened again, so the new source is opened only after the insert is done.
            db::Connection w;
            w.open("Provider=SQLite;Data Source=" + sourcePath, QString());
            // rows is spliced into the statement text as written, and values binds any ?
            // placeholders it contains, in order.
            w.run("Insert Into InOut (ControllerID, CardNo, IODate, IOTime) Values " + rows,
                  values);
        }
        return openInOutSource("Provider=SQLite;Data Source=" + sourcePath, QString());
    }
    // Each stored punch becomes "holder card gate date-time" with milliseconds; a std::set makes
    // the comparisons ignore row order.
    std::set<std::string> stored() {
        std::set<std::string> rows;
        QSqlQuery q = c.run("Select HolderNo, CardNo, ControllerID, RecDateTime From AttendData");
        while (q.next())
            rows.insert((q.value(0).toString() + " " + q.value(1).toString() + " " +
                         q.value(2).toString() + " " + civilText(civilFromValue(q.value(3))))
                            .toStdString());
        return rows;
    }
    QString sourcePath;
    InOutMapping mapping;
    QStringList log;
};

TEST_P(InOutImportTest, TrevikImportStoresEachPunchOfKnownCardsAndSelectedGatesOnce) {
    auto src = trevik();
    cardsAndDepartments(*src);
    InOutImport imp(c, *src, mapping);
    // Gate 2 comes back with flag 0, matching the pair passed in, while gate 1 has flag 1.
    const QList<Gate> gates = imp.gates({{"2", "0"}});
    ASSERT_EQ(gates.size(), 2); // gate 3 has no name
    EXPECT_EQ(gates[0].number + gates[0].name + gates[0].flag, "1Front1");
    EXPECT_EQ(gates[1].number + gates[1].name + gates[1].flag, "2Back0");

    const auto r = punches(*src, {"1", "2"});
    EXPECT_EQ(r.read, 9); // one punch lies before the range
    EXPECT_EQ(r.stored, 6);
    // One line per holder with the number of punches stored for it: Ann 3, Bob 2 and Cy 1 add up
    // to the 6 stored.
    EXPECT_EQ(log, QStringList({"H001  Ann --> 3", "H002  Bob --> 2", "H003  Cy --> 1"}));
    const std::set<std::string> expected{
        "H001 C001 1 2026-03-29 02:30:00.000", "H001 C001 1 2026-03-30 08:01:00.000",
        "H001 C001 2 2026-03-30 17:05:30.000", "H002 C002 1 2026-03-30 08:01:00.000",
        "H002 C002 2 2026-03-31 12:00:00.000", "H003 C003 1 2026-03-28 07:59:00.000"};
    EXPECT_EQ(stored(), expected);
    EXPECT_EQ(
        scalar(c, "Select StationName From ControllerData Where ControllerID = '2'").toString(),
        "Back");
    // Two rows, the same number as the gates selected.
    EXPECT_EQ(scalar(c, "Select Count(*) From ControllerData").toInt(), 2);

    // Again: nothing new, no log line.
    const auto again = punches(*src, {"1", "2"});
    EXPECT_EQ(again.stored, 0);
    EXPECT_TRUE(log.isEmpty());
    EXPECT_EQ(stored(), expected);

    // A deleted gate comes back with the next punch met of it.
    c.run("Delete From ControllerData Where ControllerID = '1'");
    // Deleting C003's stored punch leaves one new punch through gate 1, whose ControllerData row
    // was just deleted; storing it adds the gate again, so gatesAdded is 1.
    c.run("Delete From AttendData Where CardNo = 'C003'");
    EXPECT_EQ(punches(*src, {"1"}).gatesAdded, 1);
    EXPECT_EQ(
        scalar(c, "Select StationName From ControllerData Where ControllerID = '1'").toString(),
        "Front");
}

TEST_P(InOutImportTest, PunchesOfAClosedMonthAreStoredAndTheSummarySaysSo) {
    auto src = trevik();
    cardsAndDepartments(*src);
    // Closing March 2026 before the import puts all six in-range punches inside a closed month.
    leave::closeMonthLocked(c, 2026, 3, "os:payroll", "March paid");
    const auto r = punches(*src, {"1", "2"});
    EXPECT_EQ(r.stored, 6); // raw punches stay raw
    EXPECT_EQ(r.inClosedMonth, 6);
    EXPECT_EQ(scalar(c, "Select Count(*) From AttendData").toInt(), 6);
    EXPECT_TRUE(punchSummary(r).contains(
        "Stored in a closed month: 6; those days will not be analysed again"));
    // After reopening the month and clearing AttendData, the same six punches are stored again
    // outside any closed month, so inClosedMonth drops to 0.
    leave::reopenMonthLocked(c, 2026, 3, "0000", "late punches");
    c.run("Delete From AttendData");
    EXPECT_EQ(punches(*src, {"1", "2"}).inClosedMonth, 0);
}

TEST_P(InOutImportTest, ACardSharedByHoldersGoesToTheLowestHolderNumber) {
    auto src = trevik();
    cardsAndDepartments(*src);
    // Added so that neither the stored order nor the card order puts H000 first.
    c.run("Insert Into HolderData (HolderNo, HolderName, CardNo, PunchCard) Values "
          "('h009', 'Late', 'c001', 1)");
    // Both new holders have card c001, which differs only in case from Ann's C001. H000 receives
    // all three of Ann's punches, so the card is matched without regard to case, and among the
    // three holders the lowest number wins.
    c.run("Insert Into HolderData (HolderNo, HolderName, CardNo, PunchCard) Values "
          "('H000', 'Early', 'c001', 1)");
    punches(*src, {"1", "2"});
    EXPECT_EQ(scalar(c, "Select Count(*) From AttendData Where HolderNo = 'H000'").toInt(), 3);
    EXPECT_EQ(log.first(), "H000  Early --> 3");
}

TEST_P(InOutImportTest, UnselectedGateIsNotStored) {
    auto src = trevik();
    cardsAndDepartments(*src);
    // Of the six punches stored when both gates are selected, four went through gate 1: two of
    // H001, one of H002 and one of H003.
    EXPECT_EQ(punches(*src, {"1"}).stored, 4);
    EXPECT_EQ(scalar(c, "Select Count(*) From AttendData Where ControllerID = '2'").toInt(), 0);
}

TEST_P(InOutImportTest, CardAndDepartmentReadsAddOnlyWhatIsNew) {
    // With a row 'd1' already present, the source's D1 is counted as already there, and its name
    // 'Old name' is not overwritten.
    c.run("Insert Into DepartmentData (DepartmentNo, DepartmentName) Values ('d1', 'Old name')");
    // Holder h002 already has card OLD; the import counts it as already there and keeps the name
    // Robert rather than the source's name.
    c.run("Insert Into HolderData (HolderNo, HolderName, CardNo) Values ('h002', 'Robert', 'OLD')");
    auto src = trevik();
    InOutImport imp(c, *src, mapping);
    NullProgress p;
    QStringList lines;
    const MasterImportResult deps = imp.importDepartments(p, [&](const QString& l) { lines << l; });
    EXPECT_EQ(deps.added, 1);
    EXPECT_EQ(deps.already, 1);
    EXPECT_EQ(lines, QStringList({"D2  Works"}));
    EXPECT_EQ(
        scalar(c, "Select DepartmentName From DepartmentData Where DepartmentNo = 'D1'").toString(),
        "Old name");
    // Only the newly added D2 gets DepartmentShift rows, one per shift type from SetUp; the
    // department that was already there gets none.
    EXPECT_EQ(scalar(c, "Select Count(*) From DepartmentShift Where DepartmentNo = 'D2'").toInt(),
              2);
    EXPECT_EQ(scalar(c, "Select Count(*) From DepartmentShift Where DepartmentNo = 'D1'").toInt(),
              0);

    lines.clear();
    const MasterImportResult cards =
        imp.importCards(2026, 3, p, [&](const QString& l) { lines << l; });
    EXPECT_EQ(cards.added, 2);
    EXPECT_EQ(lines, QStringList({"H001  Ann", "H003  Cy"}));
    // The card row without a card number is named with its reason; shift types exist.
    EXPECT_EQ(cardSummary(cards), QStringList({"Cards read: 4 (table Card)", "Added: 2",
                                               "Already there (never changed): 1", "Skipped: 1",
                                               "  \"H009  Nobody\" no card number"}));
    EXPECT_EQ(scalar(c, "Select HolderName From HolderData Where HolderNo = 'H002'").toString(),
              "Robert");
    EXPECT_EQ(scalar(c, "Select PunchCard From HolderData Where HolderNo = 'H001'").toInt(), 1);
    EXPECT_EQ(scalar(c, "Select CheckMark From HolderData Where HolderNo = 'H001'").toInt(), 0);
    EXPECT_EQ(
        scalar(c, "Select Count(*) From AttendRule Where HolderNo In ('H001', 'H003')").toInt(), 2);
    // Each card added for 2026-03 gets exactly one row for that year and month in each of these
    // four tables.
    for (const char* t : {"PatchData", "ArrangeData", "AttendResult", "WorkTimeData"})
        EXPECT_EQ(
            scalar(c,
                   QString("Select Count(*) From %1 Where HolderNo = 'H003' And YearStr = '2026' "
                           "And MonthStr = '3'")
                       .arg(t))
                .toInt(),
            1)
            << t;
    // Repeating the card import adds nothing, because every holder is now already there.
    EXPECT_EQ(imp.importCards(2026, 3, p, [](const QString&) {}).added, 0);
}

TEST_P(InOutImportTest, Qln47cCutsCardsAndMatchesGatesByTheirFirstTwoDigits) {
    auto src = qln47c();
    cardsAndDepartments(*src);
    // For H001 the preset stores the card as 1001, and the punches below are matched on that form.
    EXPECT_EQ(scalar(c, "Select CardNo From HolderData Where HolderNo = 'H001'").toString(),
              "1001");
    // Selecting gate 3 stores the punches of gate 0305, whose first two digits are 03; the stored
    // ControllerID keeps all four digits.
    const auto r = punches(*src, {"3"});
    EXPECT_EQ(r.stored, 2);
    const std::set<std::string> expected{"H001 1001 0305 2026-03-30 17:05:00.000",
                                         "H002 1002 0305 2026-03-31 12:00:00.000"};
    EXPECT_EQ(stored(), expected);
    EXPECT_EQ(
        scalar(c, "Select StationName From ControllerData Where ControllerID = '0305'").toString(),
        "Hall C");
    // Gate 1 selected as well: the 1899-based time keeps its milliseconds.
    EXPECT_EQ(punches(*src, {"1", "3"}).stored, 1);
    // Gate 0102 (first two digits 01, so gate 1) adds its one punch with 250 milliseconds intact.
    EXPECT_EQ(stored().count("H001 1001 0102 2026-03-30 08:01:00.250"), 1u);
}

// Values the access-control program should never have written: each costs its
// row, listed with card, raw value and reason, and the rest of the range is stored.
TEST_P(InOutImportTest, UnreadableValuesSkipTheirRowOnlyAndAreListed) {
    auto src = trevik();
    cardsAndDepartments(*src);
    // Four bad rows: an impossible time, a malformed date, a null time and a gate bound as 200 G
    // characters through the ? placeholder.
    auto again =
        withPunches(" (1, 'C002', '2026-03-30', '25:61:00'), (1, 'C002', '2026-03-2x', '08:00'),"
                    " (1, 'C002', '2026-03-30', NULL), (?, 'C002', '2026-03-30', '09:00')",
                    {QString(200, 'G')});
    // The second run stores nothing, since the six good punches are already there, yet the same
    // four bad rows must be listed again.
    for (int run = 0; run < 2; ++run) {
        const auto r = punches(*again, {"1", "2"});
        EXPECT_EQ(r.stored, run == 0 ? 6 : 0);
        ASSERT_EQ(r.unreadable.size(), 4) << run;
        std::set<std::string> listed;
        for (const SkippedRow& k : r.unreadable)
            listed.insert((k.card + " [" + k.value + "] " + k.why).toStdString());
        const std::set<std::string> expected{
            "C002 [25:61:00] not a time", "C002 [2026-03-2x] not a date", "C002 [] no time",
            "C002 [" + std::string(200, 'G') + "] gate longer than 10 characters"};
        EXPECT_EQ(listed, expected);
    }
}

TEST_P(InOutImportTest, CardsKeptByACancelHaveTheirMonthRows) {
    auto src = trevik();
    InOutImport imp(c, *src, mapping);
    // A batch size of 1 lets the cancel come part-way through the cards; the assertion below makes
    // sure some cards were added before Cancelled was thrown.
    imp.batchSize = 1;
    NullProgress p;
    imp.importDepartments(p, [](const QString&) {});
    gravo::test::CancelAfter cancel(3);
    QStringList added;
    EXPECT_THROW(imp.importCards(2026, 3, cancel, [&](const QString& l) { added << l; }),
                 Cancelled);
    ASSERT_FALSE(added.isEmpty());
    // Every card reported as added before the cancel has its March 2026 row in each table, so each
    // count equals added.size().
    for (const char* t : {"PatchData", "ArrangeData", "AttendResult", "WorkTimeData"})
        EXPECT_EQ(scalar(c, QString("Select Count(*) From %1 Where YearStr = '2026' And "
                                    "MonthStr = '3'")
                                .arg(t))
                      .toInt(),
                  added.size())
            << t;
}

TEST_P(InOutImportTest, CancelKeepsWhatWasStored) {
    auto src = trevik();
    cardsAndDepartments(*src);
    InOutImport imp(c, *src, mapping);
    imp.batchSize = 2;
    // The Cancelled exception leaves the punches written before it in AttendData; the count below
    // checks how many.
    gravo::test::CancelAfter cancel(3);
    EXPECT_THROW(imp.importPunches({"1", "2"}, From, To, cancel, [](const QString&) {}), Cancelled);
    const int kept = scalar(c, "Select Count(*) From AttendData").toInt();
    EXPECT_EQ(kept, 2); // the third row was the duplicate read; cancelled before the fourth
}

// Every row read is accounted for: stored, already there, or skipped for a cause
// that the summary names with its count.
TEST_P(InOutImportTest, SummaryCountsEverySkipCause) {
    auto src = trevik();
    cardsAndDepartments(*src);
    // The administrator's row has no card.
    if (scalar(c, "Select Count(*) From HolderData Where HolderNo = '0000'").toInt() == 0)
        c.run("Insert Into HolderData (HolderNo, HolderName) Values ('0000', 'admin')");
    // Holder 0000 gets an empty card, so the two blank-card rows below have a holder they could
    // wrongly match.
    c.run("Update HolderData Set CardNo = '' Where HolderNo = '0000'");
    // Six rows are added: two with a blank card, two with a blank gate, and two through gate 9,
    // which is not in the gate list.
    auto again =
        withPunches(" (1, '', '2026-03-30', '10:00'), (1, NULL, '2026-03-30', '10:01'),"
                    " (NULL, 'C003', '2026-03-30', '10:02'), (' ', 'C003', '2026-03-30', '10:03'),"
                    " (9, 'C003', '2026-03-30', '10:04'), (9, 'C003', '2026-03-30', '10:05')");
    const auto r = punches(*again, {"1"});
    // 15 rows are read: the fixture's 9 in range plus the 6 added here. The summary accounts for
    // all of them: 4 stored + 1 already there + 1 with no holder + 2 blank card + 2 blank gate + 2
    // unselected + 3 not listed = 15.
    EXPECT_EQ(
        punchSummary(r),
        QStringList(
            {"Punches read: 15 (table InOut, 2026-03-28 .. 2026-03-31)", "Stored: 4",
             "Already there: 1", "Skipped, no holder has the card: 1", "Skipped, blank card: 2",
             "Skipped, blank gate: 2", "Skipped, gate not selected: 2",
             "Skipped, gate not in the gate list: 3, gates 3 (1), 9 (2)",
             "  The gate list is read from table ControllerUnit and does not know these gates. "
             "Name the terminals' table in In/Out Database Setup (Gate Table, Gate No, Gate Name; "
             "GRAVO.ini [GateData] TableName, GateNo, GateName) or give the gates a name there."}));
    // A blank card never matches the holder whose card is empty.
    EXPECT_EQ(
        scalar(c, "Select Count(*) From AttendData Where HolderNo = '0000' Or CardNo = ''").toInt(),
        0);

    // Nothing new: the summary says where every row went.
    const QStringList again2 = punchSummary(punches(*again, {"1"}));
    // On the rerun the four punches stored before join the one duplicate as already there, giving
    // 0 stored and 5 already there.
    EXPECT_EQ(again2.mid(1, 2), QStringList({"Stored: 0", "Already there: 5"}));
    EXPECT_EQ(again2.last(), "Nothing stored: every punch read is counted above.");
    InOutImport imp(c, *again, mapping);
    NullProgress p;
    // A range with no source rows gives a different last line, which names the table and the two
    // dates.
    EXPECT_EQ(punchSummary(imp.importPunches({"1"}, QDate(2025, 1, 1), QDate(2025, 1, 2), p,
                                             [](const QString&) {}))
                  .last(),
              "Nothing stored: no punch of table InOut lies between 2025-01-01 and 2025-01-02.");
}

// Punches are written in chunks (one statement per chunk on PostgreSQL). Whatever
// the chunk size, the import stores and counts exactly what a row-by-row import
// does: punches read twice, punches stored before, a card met again after other
// cards (the source orders lower case after upper case), and every skip cause.
TEST_P(InOutImportTest, ChunkSizeChangesNothingStoredOrCounted) {
    auto src = trevik();
    cardsAndDepartments(*src);
    auto again = withPunches(
        " (1, 'c001', '2026-03-31', '07:00:00'), (2, 'c001', '2026-03-30', '08:01:00'),"
        " (1, 'C003', '2026-03-29', '08:00:00'), (2, 'C003', '2026-03-29', '17:00:00'),"
        " (1, 'C003', '2026-03-30', '08:00:00'), (1, 'C003', '2026-03-30', '08:00:00'),"
        " (2, 'C003', '2026-03-30', '17:00:00'), (1, 'C003', '2026-03-31', '08:00:00'),"
        " (1, 'C003', '2026-03-31', '25:00:00'), (NULL, 'C003', '2026-03-31', '09:00:00')");
    struct Outcome {
        QStringList summary, log;
        std::set<std::string> rows;
    };
    // Each run starts from the same state: ControllerData empty and one H003 punch already in
    // AttendData. It then imports with batchSize 3 and the given chunk size.
    const auto importWith = [&](int chunkRows) {
        c.run("Delete From AttendData");
        c.run("Delete From ControllerData");
        // Stored before: met again as "already there".
        c.run("Insert Into AttendData (ControllerID, CardNo, RecDateTime, HolderNo) Values (?, ?, "
              "?, ?)",
              {"1", "C003", civil(2026, 3, 30, 17, 0), "H003"});
        InOutImport imp(c, *again, mapping);
        imp.chunkRows = chunkRows;
        imp.batchSize = 3;
        NullProgress p;
        Outcome o;
        o.summary = punchSummary(
            imp.importPunches({"1", "2"}, From, To, p, [&](const QString& l) { o.log << l; }));
        o.rows = stored();
        return o;
    };
    // chunkRows 1 is the row-by-row reference; the other sizes must match its summary, log and
    // stored rows exactly.
    const Outcome rowByRow = importWith(1);
    // 19 rows are read: the fixture's 9 in range plus the 10 added here.
    EXPECT_EQ(rowByRow.summary.mid(0, 3),
              QStringList({"Punches read: 19 (table InOut, 2026-03-28 .. 2026-03-31)", "Stored: 11",
                           "Already there: 4"}));
    // H001 appears twice because its lower-case c001 rows are read after the other cards; the
    // second line reports the one punch stored then.
    EXPECT_EQ(rowByRow.log, QStringList({"H001  Ann --> 3", "H002  Bob --> 2", "H003  Cy --> 5",
                                         "H001  Ann --> 1"}));
    // The stored row keeps the card exactly as the source wrote it, in lower case.
    EXPECT_EQ(rowByRow.rows.count("H001 c001 1 2026-03-31 07:00:00.000"), 1u);
    EXPECT_EQ(rowByRow.rows.count("H001 c001 2 2026-03-30 08:01:00.000"), 0u);
    // Chunk sizes of 2, 3 and 500 give chunks smaller than, equal to and larger than the batch
    // size of 3.
    for (int chunk : {2, 3, 500}) {
        const Outcome o = importWith(chunk);
        EXPECT_EQ(o.summary, rowByRow.summary) << chunk;
        EXPECT_EQ(o.log, rowByRow.log) << chunk;
        EXPECT_EQ(o.rows, rowByRow.rows) << chunk;
    }
}

TEST_P(InOutImportTest, UnusableNamesGiveFieldNameError) {
    auto src = trevik();
    cardsAndDepartments(*src);
    // An unknown column, a name carrying a semicolon and a second statement, and a name with a
    // space must each end in Field Name Error.
    for (const QString bad : {"NoSuchColumn", "CardNo; Drop Table Card", "Card No"}) {
        InOutMapping m = mapping;
        m.punchCard = bad;
        InOutImport imp(c, *src, m);
        NullProgress p;
        try {
            imp.importPunches({"1"}, From, To, p, [](const QString&) {});
            ADD_FAILURE() << bad.toStdString();
        } catch (const Error& e) {
            EXPECT_EQ(e.text(), "Field Name Error!") << bad.toStdString();
        }
    }
    // None of the failed imports stored a punch, and the source file is still there.
    EXPECT_EQ(scalar(c, "Select Count(*) From AttendData").toInt(), 0);
    EXPECT_TRUE(QFile::exists(sourcePath));
}

TEST_P(InOutImportTest, SameFixtureThroughTheOdbcDriverImportsTheSameRows) {
    auto direct = trevik();
    cardsAndDepartments(*direct);
    punches(*direct, {"1", "2"});
    const auto viaSqlite = stored();
    // AttendData is emptied so the ODBC import has to store the same six rows again rather than
    // find them already there.
    c.run("Delete From AttendData");
    std::unique_ptr<InOutSource> odbc;
    try {
        // Without the SQLite ODBC driver the open throws DbError, and the test is skipped rather
        // than failed.
        odbc = openInOutSource("Provider=ODBC;Driver=SQLite3;Database=" + sourcePath, QString());
    } catch (const DbError& e) {
        GTEST_SKIP() << "SQLite ODBC driver not installed: " << e.text().toStdString();
    }
    EXPECT_EQ(punches(*odbc, {"1", "2"}).stored, 6);
    EXPECT_EQ(stored(), viaSqlite);
}

INSTANTIATE_TEST_SUITE_P(Engines, InOutImportTest, ::testing::ValuesIn(gravo::test::engines()),
                         gravo::test::engineName);

TEST(InOutSource, MissingSqliteFileFailsInsteadOfCreatingOne) {
    QTemporaryDir dir;
    const QString path = dir.filePath("missing.db");
    // The failed open must also leave no new file behind at the path.
    EXPECT_THROW(openInOutSource("Provider=SQLite;Data Source=" + path, QString()), DbError);
    EXPECT_FALSE(QFile::exists(path));
}

TEST(InOutSource, DateAndTimeValuesInEveryUsualForm) {
    const struct {
        QVariant value;
        QString expected; // empty: not a date or time
    } cases[] = {
        {QString("2026-03-29"), "2026-03-29 00:00:00.000"},
        {QString("2026-03-29 02:30"), "2026-03-29 02:30:00.000"},
        {QString("2026-03-29T02:30:15.5"), "2026-03-29 02:30:15.500"},
        {QString("8:05"), "1899-12-30 08:05:00.000"},
        {QString("17:05:30"), "1899-12-30 17:05:30.000"},
        {QString("1899-12-30 17:05:30"), "1899-12-30 17:05:30.000"},
        {QTime(6, 7, 8), "1899-12-30 06:07:08.000"},
        {QDate(2026, 1, 2), "2026-01-02 00:00:00.000"},
        {QString("noon"), ""},
        {QString("25:00"), ""},
        {QString("2026-02-30"), ""},
        {QVariant(), ""},
    };
    for (const auto& k : cases)
        EXPECT_EQ(civilText(inOutDateTime(k.value)), k.expected)
            << k.value.toString().toStdString();
    // A double holding a whole number is written without a decimal part.
    EXPECT_EQ(valueText(QVariant(1234.0)), "1234");
}
