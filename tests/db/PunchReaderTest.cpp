#include "db/PunchReader.h"
#include "db/BatchInsert.h"
#include "db/Statements.h"
#include "support/TestDb.h"
#include "syslib/CivilTime.h"

#include <map>

using namespace gravo;
using namespace gravo::db;
using gravo::test::scalar;

class PunchReaderTest : public gravo::test::SchemaDbTest {
protected:
    // Holder numbers a stream must carry as they are: a quote, a backslash, a
    // tab, a letter outside ASCII, and a plain one.
    const QStringList holders{"H'1", "H\\2", "H\t3", QString::fromUtf8("H\xC3\xA9") + "4", "H5"};
    static constexpr int PerHolder = 600;

    void SetUp() override {
        gravo::test::SchemaDbTest::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        BatchInsert insert(c, "AttendData", {"ControllerID", "CardNo", "RecDateTime", "HolderNo"},
                           {1, 2});
        for (int h = 0; h < holders.size(); ++h)
            for (int i = 0; i < PerHolder; ++i)
                insert.add({"1", QString("C%1").arg(h),
                            civil(2026, 3, 1 + i / 20, 6 + i % 20 / 2, (i % 2) * 30, h, 7),
                            holders[h]});
        insert.flush();
        // A time that is not there: read as no time.
        c.run("Insert Into AttendData (ControllerID, CardNo, HolderNo) Values ('1', 'C9', 'H5')");
    }

    // Every row the reader gives, by holder: the times in the order read.
    std::map<QString, QList<QDateTime>> readAll(PunchReader& r) {
        std::map<QString, QList<QDateTime>> out;
        while (r.next())
            out[r.holderNo()] << r.time();
        return out;
    }
};

// Every row arrives once, in order, with its holder number as stored; a value
// with a quote is compared as the value it is; a missing time is no time.
TEST_P(PunchReaderTest, GivesEveryRowAsStoredAndTakesValuesAsValues) {
    Transaction t(c);
    PunchReader r(c,
                  "Select HolderNo, Cast(RecDateTime As Text) From AttendData Where HolderNo <> ? "
                  "Order By HolderNo, RecDateTime",
                  {"H'1"});
    const auto rows = readAll(r);
    ASSERT_EQ(rows.size(), size_t(holders.size() - 1));
    EXPECT_EQ(rows.count("H'1"), 0u);
    for (int h = 1; h < holders.size(); ++h) {
        ASSERT_EQ(rows.count(holders[h]), 1u) << holders[h].toStdString();
        const QList<QDateTime>& times = rows.at(holders[h]);
        const int stored = PerHolder + (holders[h] == "H5" ? 1 : 0);
        ASSERT_EQ(times.size(), stored) << holders[h].toStdString();
        QList<QDateTime> valid;
        for (const QDateTime& at : times)
            if (at.isValid()) valid << at;
        ASSERT_EQ(valid.size(), PerHolder) << holders[h].toStdString();
        EXPECT_EQ(valid.first(), civil(2026, 3, 1, 6, 0, h, 7));
        EXPECT_TRUE(std::is_sorted(valid.begin(), valid.end()));
    }
    EXPECT_FALSE(r.next()); // and stays at the end
}

// A reader given up before its last row leaves the connection to the next
// statement, in the same transaction.
TEST_P(PunchReaderTest, AReaderLeftBeforeItsEndLeavesTheConnectionUsable) {
    Transaction t(c);
    {
        PunchReader r(c, "Select HolderNo, Cast(RecDateTime As Text) From AttendData", {});
        ASSERT_TRUE(r.next());
        ASSERT_TRUE(r.next());
    }
    EXPECT_EQ(scalar(c, "Select Count(*) From AttendData").toInt(), holders.size() * PerHolder + 1);
    c.run("Delete From AttendData Where HolderNo = ?", {"H5"});
    t.commit();
    EXPECT_EQ(scalar(c, "Select Count(*) From AttendData").toInt(),
              (holders.size() - 1) * PerHolder);
}

INSTANTIATE_TEST_SUITE_P(Engines, PunchReaderTest, ::testing::ValuesIn(gravo::test::engines()),
                         gravo::test::engineName);
