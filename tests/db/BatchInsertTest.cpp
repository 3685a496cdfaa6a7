#include "db/BatchInsert.h"
#include "support/TestDb.h"
#include "syslib/CivilTime.h"
#include "syslib/Error.h"

#include <optional>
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
// Inside a transaction a chunk that meets a stored key keeps the chunks before it.
// So too when chunks are sent on their way and told one chunk later; rows given up
// on their way go with the transaction's rollback, and the connection goes on.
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
    const std::set<std::string> expected{
        "C1 2026-03-30 08:00:00.000 1", "C1 2026-03-29 02:30:00.000 1",
        "C1 2026-03-30 08:00:00.001 3", "C2 2026-03-30 08:00:00.000 1",
        "C2 2026-03-30 09:00:00.000 9"};
    for (int chunk : {1, 3, 500})
        for (bool inTransaction : {false, true})
            for (bool sending : {false, true}) {
                c.run("Delete From AttendData Where ControllerID <> '9'");
                std::optional<Transaction> t;
                if (inTransaction) t.emplace(c);
                BatchInsert insert(c, "AttendData",
                                   {"ControllerID", "CardNo", "RecDateTime", "HolderNo"}, {1, 2},
                                   chunk);
                QList<bool> stored;
                for (const auto& r : rows) {
                    insert.add({r.gate, r.card, r.when, "H"});
                    if (!insert.full()) continue;
                    stored += sending ? insert.collect() + insert.send() : insert.flush();
                }
                stored += insert.flush();
                if (t) t->commit();
                EXPECT_EQ(insert.pending(), 0);
                EXPECT_EQ(insert.sent(), 0);
                const std::string how = "chunk " + std::to_string(chunk) + " transaction " +
                                        std::to_string(inTransaction) + " sending " +
                                        std::to_string(sending);
                ASSERT_EQ(stored.size(), qsizetype(std::size(rows))) << how;
                for (size_t i = 0; i < std::size(rows); ++i)
                    EXPECT_EQ(stored[qsizetype(i)], rows[i].stored) << how << " row " << i;
                EXPECT_EQ(punches(), expected) << how;
            }
    {
        Transaction t(c);
        BatchInsert insert(c, "AttendData", {"ControllerID", "CardNo", "RecDateTime", "HolderNo"},
                           {1, 2}, 2);
        insert.add({"5", "C5", eight, "H5"});
        insert.add({"5", "C6", eight, "H6"});
        insert.send();
        insert.abandon();
    }
    EXPECT_EQ(punches(), expected);
    EXPECT_EQ(scalar(c, "Select Count(*) From AttendData Where ControllerID = '5'").toInt(), 0);
}

// Values reach their columns as given whatever path the rows take (rows streamed
// in bulk on PostgreSQL): tabs, line ends, backslashes, quotes and Chinese text,
// an empty text apart from NULL. After a chunk that fails (a text too long) the
// next chunk stores only its own rows.
TEST_P(BatchInsertTest, ValuesArriveAsGivenAndAFailedChunkLeavesNothingBehind) {
    const QStringList columns{"ControllerID", "CardNo", "RecDateTime", "HolderNo", "Remarks"};
    const struct {
        QString card;
        QVariant remarks;
    } rows[] = {
        {"T1", "a\tb\\c"},     {"T2", "tab\there"},    {"T3", "two\nlines\r\n"},
        {"T4", "O'Brien \\N"}, {"T5", "\u8ab2\u9577"}, {"T6", ""},
        {"T7", QVariant()},    {"T8", QString()},
    };
    {
        BatchInsert bad(c, "AttendData", columns, {1, 2}, 10);
        bad.add({"1", "T1", civil(2026, 3, 2, 8, 0), "H1", "kept?"});
        bad.add({"1", "T9", civil(2026, 3, 2, 8, 0), "H1", QString(80, 'x')});
        EXPECT_THROW(bad.flush(), DbError);
    }
    c.run("Delete From AttendData");
    BatchInsert insert(c, "AttendData", columns, {1, 2}, 10);
    for (const auto& r : rows)
        insert.add({"1", r.card, civil(2026, 3, 2, 8, 0), "H1", r.remarks});
    const QList<bool> stored = insert.flush();
    EXPECT_EQ(stored, QList<bool>(qsizetype(std::size(rows)), true));
    EXPECT_EQ(scalar(c, "Select Count(*) From AttendData").toInt(), int(std::size(rows)));
    for (const auto& r : rows) {
        const QVariant v = scalar(c, "Select Remarks From AttendData Where CardNo = ?", {r.card});
        const bool null = !r.remarks.isValid() || r.remarks.toString().isNull();
        EXPECT_EQ(v.isNull(), null) << r.card.toStdString();
        if (!null) EXPECT_EQ(v.toString(), r.remarks.toString()) << r.card.toStdString();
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
