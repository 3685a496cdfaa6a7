#include "db/BatchInsert.h"
#include "support/TestDb.h"
#include "syslib/CivilTime.h"
#include "syslib/Error.h"

#include <set>

using namespace gravo;
using namespace gravo::db;
using gravo::test::scalar;

class BatchInsertTest : public gravo::test::SchemaDbTest {
protected:
    std::set<std::string> punches() {
        std::set<std::string> rows;
        QSqlQuery q = c.run("Select CardNo, RecDateTime, ControllerID From AttendData");
        while (next(q))
            rows.insert((q.value(0).toString() + " " + civilText(civilFromValue(q.value(1))) + " " +
                         q.value(2).toString())
                            .toStdString());
        return rows;
    }
};

// Each row is told stored or not, in the order added: a key stored before, a key
// repeated in the same chunk (also in another case), and a key repeated in the
// next chunk are not stored; a punch in the hour the clocks skip is kept as read.
TEST_P(BatchInsertTest, TellsForEveryRowWhetherItWasStored) {
    c.run(
        "Insert Into AttendData (ControllerID, CardNo, RecDateTime, HolderNo) Values (?, ?, ?, ?)",
        {"9", "C2", civil(2026, 3, 30, 9, 0), "H2"});
    const QDateTime eight = civil(2026, 3, 30, 8, 0), skipped = civil(2026, 3, 29, 2, 30);
    const struct {
        QString gate, card;
        QDateTime when;
        bool stored;
    } rows[] = {
        {"1", "C1", eight, true},
        {"2", "c1", eight, false},                    // the same punch, same chunk
        {"1", "C2", civil(2026, 3, 30, 9, 0), false}, // stored before
        {"1", "C1", skipped, true},
        {"3", "C1", civil(2026, 3, 30, 8, 0, 0, 1), true}, // a millisecond later
        {"3", "C1", skipped, false},                       // the next chunk repeats one
        {"1", "C2", eight, true},
    };
    for (int chunk : {3, 500}) {
        c.run("Delete From AttendData Where ControllerID <> '9'");
        BatchInsert insert(c, "AttendData", {"ControllerID", "CardNo", "RecDateTime", "HolderNo"},
                           {1, 2}, chunk);
        QList<bool> stored;
        for (const auto& r : rows) {
            insert.add({r.gate, r.card, r.when, "H"});
            if (insert.full()) stored += insert.flush();
        }
        stored += insert.flush();
        EXPECT_EQ(insert.pending(), 0);
        ASSERT_EQ(stored.size(), qsizetype(std::size(rows))) << chunk;
        for (size_t i = 0; i < std::size(rows); ++i)
            EXPECT_EQ(stored[qsizetype(i)], rows[i].stored) << "chunk " << chunk << " row " << i;
        const std::set<std::string> expected{
            "C1 2026-03-30 08:00:00.000 1", "C1 2026-03-29 02:30:00.000 1",
            "C1 2026-03-30 08:00:00.001 3", "C2 2026-03-30 08:00:00.000 1",
            "C2 2026-03-30 09:00:00.000 9"};
        EXPECT_EQ(punches(), expected) << chunk;
    }
}

// Inserts run through the connection are prepared once and run again; a run that
// fails (here a text too long for its column) does not spoil the next ones.
TEST_P(BatchInsertTest, RepeatedInsertsSurviveAFailedRun) {
    const QString sql = "Insert Into ControllerData (ControllerID, StationName) Values (?, ?)";
    c.run(sql, {"1", "One"});
    EXPECT_THROW(c.run(sql, {QString(50, '9'), "Too long"}), DbError);
    QSqlQuery q = c.run(sql, {"2", "Two"});
    EXPECT_EQ(q.numRowsAffected(), 1);
    c.run(sql, {"3", "O'Three"});
    EXPECT_EQ(scalar(c, "Select Count(*) From ControllerData").toInt(), 3);
    EXPECT_EQ(scalar(c, "Select StationName From ControllerData Where ControllerID = ?", {"3"})
                  .toString(),
              "O'Three");
}

INSTANTIATE_TEST_SUITE_P(Engines, BatchInsertTest, ::testing::ValuesIn(gravo::test::engines()),
                         gravo::test::engineName);
