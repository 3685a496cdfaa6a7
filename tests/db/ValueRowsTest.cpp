#include "db/ValueRows.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>

using namespace gravo;
using namespace gravo::db;

// Rows read from SQLite's own handle carry the values, and the types, that the Qt
// driver hands on: the In/Out import tells a numeric card from a text one by them.
// A text like the one before in its column is shared, never mistaken for it.
TEST(ValueRows, SqliteRowsCarryWhatTheDriverHandsOn) {
    QTemporaryDir dir;
    Connection c;
    c.open("Provider=SQLite;Data Source=" + dir.filePath("source.db"), QString());
    c.run("Create Table T (N INTEGER, R REAL, D DATE, X TEXT, B BLOB)");
    const QVariant null;
    const struct {
        QVariant n, r, d, x, b;
    } rows[] = {
        {7, 1234.0, "2026-03-02", "C0000001", QByteArray("\x01\x02", 2)},
        {7, 1234.5, "2026-03-02", "C0000001", null},
        {8, null, "2026-03-02", "C0000002", QByteArray()},
        {null, 2.0, "2026-03-03", QString::fromUtf8("M\u00fcller \u8ab2\u9577"), null},
        {9, 3.0, "2026-03-03", QString::fromUtf8("M\u00fcller \u8ab2\u9577"), null},
        {"text in a number column", 4.0, 20260304, "", null},
        {10, "5.5x", null, "", null},
        {11, 6.0, "2026-03-04", "C0000002", null},
    };
    for (const auto& r : rows)
        c.run("Insert Into T Values (?, ?, ?, ?, ?)", {r.n, r.r, r.d, r.x, r.b});
    const QString sql = "Select N, R, D, X, B From T Where rowid >= ? Order By rowid";
    QSqlQuery expected = c.run(sql, {1});
    ValueRows read(c, sql, {1});
    QVariantList row(5);
    int n = 0;
    while (read.next(row)) {
        ASSERT_TRUE(next(expected)) << n;
        for (int i = 0; i < 5; ++i) {
            const QVariant want = expected.value(i);
            EXPECT_EQ(row[i].metaType(), want.metaType()) << "row " << n << " column " << i;
            EXPECT_EQ(row[i].isNull(), want.isNull()) << "row " << n << " column " << i;
            EXPECT_EQ(row[i], want) << "row " << n << " column " << i;
        }
        ++n;
    }
    EXPECT_FALSE(next(expected));
    EXPECT_EQ(n, int(std::size(rows)));

    // Fewer values asked than the statement has: the first ones.
    ValueRows two(c, sql, {2});
    QVariantList pair(2);
    ASSERT_TRUE(two.next(pair));
    EXPECT_EQ(pair, QVariantList({qint64(7), 1234.5}));
}
