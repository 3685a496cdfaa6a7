/*
 * Tests the import of a terminal's punch log through openInOutSource and InOutImport, once for
 * each database engine. The gate is taken from the file name or from a Gate= part of the
 * connection string, and damaged, repeated and overlong lines are reported with file and line. A
 * real export fixture is checked against counts taken from the file. The LogFileImport fixture
 * applies the AttLog preset. punches() imports the gates 1 and 3 with no progress or log output,
 * and holders() gives each card a holder so that its punches are not skipped as unknown.
 * SortedRows is tested on its own, comparing a sort held in memory with one spilled to disk in
 * runs.
 */
#include "inout/ImportSummary.h"
#include "inout/SortedRows.h"
#include "schema/SchemaCheck.h"
#include "support/TestDb.h"
#include "syslib/CivilTime.h"

#include "support/Paths.h"
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

using namespace gravo;
using namespace gravo::inout;
using gravo::test::scalar;

// A terminal's punch log as the import source: one row a line, the gate from the
// file's name, and dirty lines skipped with their line numbers.
class LogFileImport : public gravo::test::SchemaDbTest {
protected:
    void SetUp() override {
        SchemaDbTest::SetUp();
        // When the base fixture has skipped the test, the mapping is not set up.
        if (IsSkipped()) return;
        mapping.applyPreset(PresetAttLog);
    }
    PunchImportResult punches(InOutSource& src, const QDate& from, const QDate& to) {
        InOutImport imp(c, src, mapping);
        NullProgress p;
        // Only gates 1 and 3 are selected, so a log of any other gate would be skipped as not
        // selected.
        return imp.importPunches({"1", "3"}, from, to, p, [](const QString&) {});
    }
    // Each card gets holder number "H" plus the card and the card as its name, inserted in one
    // transaction.
    void holders(const QStringList& cards) {
        c.begin();
        for (const QString& card : cards)
            c.run("Insert Into HolderData (HolderNo, HolderName, CardNo) Values (?, ?, ?)",
                  {"H" + card, card, card});
        c.commit();
    }
    // Flattens the skipped rows into "where: why" strings so a whole list can be compared at once.
    static QStringList reasons(const PunchImportResult& r) {
        QStringList list;
        for (const SkippedRow& k : r.unreadable)
            list << k.where + ": " + k.why;
        return list;
    }
    InOutMapping mapping;
};

TEST_P(LogFileImport, SmallLogInAFolderKeepsEveryGoodLineOnceAndNamesTheBadOnes) {
    const QString folder = tdb->dir.filePath("usb");
    QDir().mkpath(folder);
    QFile f(folder + "/3_attlog.dat");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("   1\t2026-03-30 08:00:00\t1\t0\t1\t0\n"
            "   1\t2026-03-30 07:00:00\t1\t0\t1\t0\r\n" // out of order, Windows line end
            "   1\t2026-03-30 08:00:00\t1\t0\t1\t0\n"   // repeats line 1
            "\x01\x02\xff\t\x10garbage\n"
            "   2\t2026-02-30 08:00:00\t1\t0\t1\t0\n" // no such day
            "   2\t2026-03-31 09:00:00\t1\t0\t1\t0"); // no final newline
    f.close();
    holders({"1", "2"});
    // With a folder as the data source, the gate list holds one gate, 3, taken from the name of
    // the file in it.
    auto src = openInOutSource("Provider=LogFile;Data Source=" + folder, QString());
    EXPECT_EQ(readGates(*src, mapping, {}).size(), 1);
    EXPECT_EQ(readGates(*src, mapping, {}).first().number, "3");

    const auto r = punches(*src, QDate(2026, 3, 1), QDate(2026, 3, 31));
    // Three are stored: card 1 at 07:00 and 08:00, and card 2's line without a newline. The
    // out-of-order line and the Windows line end do not stop a line from being read.
    EXPECT_EQ(r.stored, 3);
    // The repeat is reported after the unreadable lines, although it comes before them in the
    // file.
    EXPECT_EQ(reasons(r), QStringList({"3_attlog.dat line 4: not a punch line",
                                       "3_attlog.dat line 5: not a date",
                                       "3_attlog.dat line 3: repeats 3_attlog.dat line 1"}));
    QStringList stored;
    QSqlQuery q = c.run("Select HolderNo, ControllerID, RecDateTime From AttendData Order By "
                        "HolderNo, RecDateTime");
    while (q.next())
        stored << q.value(0).toString() + " " + q.value(1).toString() + " " +
                      civilText(civilFromValue(q.value(2)));
    // Every stored row carries the gate from the file name as its ControllerID.
    EXPECT_EQ(stored, QStringList({"H1 3 2026-03-30 07:00:00.000", "H1 3 2026-03-30 08:00:00.000",
                                   "H2 3 2026-03-31 09:00:00.000"}));
    // A second import over the same range stores nothing and counts all three as already there.
    EXPECT_EQ(punches(*src, QDate(2026, 3, 1), QDate(2026, 3, 31)).already, 3);

    // A file named otherwise takes the gate of the connection string.
    QFile::rename(folder + "/3_attlog.dat", folder + "/export.dat");
    // A file without a gate number in its name takes the Gate=7 part of the connection string.
    auto named =
        openInOutSource("Provider=LogFile;Data Source=" + folder + "/export.dat;Gate=7", QString());
    EXPECT_EQ(readGates(*named, mapping, {}).first().number, "7");
    // Cards and departments are not in a log: a card read says so.
    InOutImport imp(c, *named, mapping);
    NullProgress p;
    try {
        imp.importCards(2026, 3, p, [](const QString&) {});
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.text(), "Field Name Error!");
    }
    // A data source that does not exist fails when the source is opened, with DbError, before any
    // import runs.
    EXPECT_THROW(
        openInOutSource("Provider=LogFile;Data Source=" + tdb->dir.filePath("none"), QString()),
        DbError);
}

// The terminal's real export: 10,942 lines of 2020-2021 with binary garbage,
// impossible dates and repeated garbage lines. The counts were taken from the file
// with other tools: 10,585 good punches of numeric users in 2020-2021, one line of
// a user "0.dat", 17 lines that are no punch and 329 with an impossible date.
TEST_P(LogFileImport, TerminalExportImportsEveryGoodLineOnce) {
    const QString file = gravo::test::fixturesDir() + QStringLiteral("/device-attlog/1_attlog.dat");
    // The test is skipped, not failed, when the export fixture is missing.
    if (!QFileInfo::exists(file)) GTEST_SKIP() << "no log fixture at " << file.toStdString();
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QSet<QString> users;
    // Collects every user that is a number followed by a tab. The line of user "0.dat" does not
    // match, so it has no holder and becomes the one unknown card.
    static const QRegularExpression numeric("^\\s*(\\d+)\\t");
    while (!f.atEnd()) {
        const auto m = numeric.match(QString::fromLatin1(f.readLine()));
        if (m.hasMatch()) users.insert(m.captured(1));
    }
    holders(users.values());

    auto src = openInOutSource("Provider=LogFile;Data Source=" + file, QString());
    const auto r = punches(*src, QDate(2020, 1, 1), QDate(2021, 12, 31));
    // The count read is 10585 stored plus 1 unknown card. The 346 unreadable lines are not counted
    // as read.
    EXPECT_EQ(r.read, 10586);
    EXPECT_EQ(r.stored, 10585);
    EXPECT_EQ(r.unknownCard, 1);
    EXPECT_EQ(r.unreadable.size(), 17 + 329);
    EXPECT_EQ(reasons(r).filter(QRegularExpression(": not a date$")).size(), 329);
    EXPECT_EQ(reasons(r).first(), "1_attlog.dat line 1859: not a date");
    EXPECT_EQ(scalar(c, "Select Count(*) From AttendData").toInt(), 10585);
    // The summary names only some of the skipped lines: 346 skipped less the 326 left over means
    // 20 are listed one by one.
    const QStringList summary = punchSummary(r);
    EXPECT_EQ(summary[0], "Punches read: 10586 (table ATTLOG, 2020-01-01 .. 2021-12-31)");
    EXPECT_TRUE(summary.contains("Skipped rows, each with its reason: 346"))
        << summary.join('\n').toStdString();
    EXPECT_TRUE(summary.contains("  not a date: 329, not a punch line: 17"))
        << summary.join('\n').toStdString();
    EXPECT_EQ(summary.last(), "  … and 326 more");

    // Importing the same range again stores nothing and counts every earlier punch as already
    // there.
    const auto again = punches(*src, QDate(2020, 1, 1), QDate(2021, 12, 31));
    EXPECT_EQ(again.stored, 0);
    EXPECT_EQ(again.already, 10585);
    EXPECT_EQ(scalar(c, "Select Count(*) From AttendData").toInt(), 10585);
}

// Runs every LogFileImport test once for each engine that gravo::test::engines returns.
INSTANTIATE_TEST_SUITE_P(Engines, LogFileImport, ::testing::ValuesIn(gravo::test::engines()),
                         gravo::test::engineName);

TEST_P(LogFileImport, AnOverlongLineIsSkippedWithoutBeingReadWholeAndTheRestIsImported) {
    const QString file = tdb->dir.filePath("1_attlog.dat");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("   1\t2026-03-30 08:00:00\t1\t0\t1\t0\n");
    f.write("   2\t2026-03-30 08:00:00\t1\t0\t1\t" + QByteArray(3 * 1024 * 1024, '7') + "\n");
    f.write(QByteArray(1025, 'x')); // too long, and no line end
    f.write("\n   2\t2026-03-30 09:00:00\t1\t0\t1\t0\n");
    f.write(QByteArray(2000, 'y')); // the last line, too long
    f.close();
    holders({"1", "2"});
    auto src = openInOutSource("Provider=LogFile;Data Source=" + file, QString());
    const auto r = punches(*src, QDate(2026, 3, 1), QDate(2026, 3, 31));
    EXPECT_EQ(r.stored, 2);
    EXPECT_EQ(reasons(r), QStringList({"1_attlog.dat line 2: longer than 1024 characters",
                                       "1_attlog.dat line 3: longer than 1024 characters",
                                       "1_attlog.dat line 5: longer than 1024 characters"}));
    EXPECT_EQ(r.unreadable[0].value, "   2?2026-03-30 08:00:00?1?0?1?" + QString(29, '7'));
}

TEST(SortedRows, RowsSortedInRunsOnDiskComeOutAsSortedInMemory) {
    // Keys with many ties, numbers and texts of either case: equal keys keep the order added.
    std::vector<std::pair<QStringList, SourceRow>> rows;
    for (int i = 0; i < 3000; ++i) {
        // Multiplying by 7919 modulo 97 spreads the 3000 rows over 97 key values, about 31 rows
        // each, which makes ties common. Every fifth value gives a negative number text.
        const int k = (i * 7919) % 97;
        rows.push_back(
            {{QString::number(k % 13), k % 2 ? "b" : "A", QString::number(k % 5 == 0 ? -k : k)},
             {i, QString("row %1").arg(i), QVariant(), QDateTime(QDate(2026, 3, 1), QTime(8, 0))}});
    }
    // Sorts all the rows under the given memory budget and returns them in the order handed on.
    // handOn first reports the total and then passes each row; it returns the count.
    const auto sorted = [&](qint64 budget, int& runs) {
        SortedRows s(budget);
        for (const auto& [key, row] : rows)
            s.add(key, row);
        runs = s.spilledRuns();
        QList<SourceRow> out;
        int total = -1;
        EXPECT_EQ(s.handOn([&](int n) { total = n; }, [&](const SourceRow& r) { out << r; }), 3000);
        EXPECT_EQ(total, 3000);
        return out;
    };
    int inMemory = 0, onDisk = 0;
    // The default budget holds all 3000 rows without a spill, while a budget of 20000 forces more
    // than ten runs onto disk.
    const QList<SourceRow> a = sorted(SortedRows::DefaultBudget, inMemory);
    const QList<SourceRow> b = sorted(20000, onDisk);
    EXPECT_EQ(inMemory, 0);
    EXPECT_GT(onDisk, 10);
    ASSERT_EQ(a.size(), 3000);
    EXPECT_EQ(a, b);
    EXPECT_EQ(b[0][3].toDateTime(), QDateTime(QDate(2026, 3, 1), QTime(8, 0)));
    // The date-time and the null column survive the round trip through disk.
    EXPECT_TRUE(b[0][2].isNull());
    // For each pair of neighbours with equal keys, the earlier row must have the smaller original
    // index, so ties keep the order in which they were added.
    for (int i = 1; i < a.size(); ++i) {
        const auto& prev = rows[a[i - 1][0].toInt()].first;
        const auto& cur = rows[a[i][0].toInt()].first;
        if (prev == cur) {
            EXPECT_LT(a[i - 1][0].toInt(), a[i][0].toInt()); // stable
        }
    }
}
