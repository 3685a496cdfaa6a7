#include "syslib/CivilTime.h"

#include <gtest/gtest.h>

using namespace gravo;

// A column's bytes read as a date-time give what its text gives through the
// general reader, for the stored form and for every other shape a program may
// have left in the column.
TEST(CivilTime, BytesReadAsTheirText) {
    const char* const texts[] = {
        "2026-03-29 02:30:00.000", // the hour the clocks skip here: still a punch
        "2026-03-01 08:05:59.123",
        "2026-03-01 08:05:59",
        "2026-03-01 08:05",
        "2026-03-01",
        "2026-03-01T08:05:00",
        "2026-03-01 08:05:00.5",
        "2026-03-01 08:05:00.123456",
        " 2026-03-01 08:05:00 ",
        "2026-03-01 08:05:00Z",
        "2024-02-29 23:59:59.999",
        "2026-02-29 08:00:00.000",
        "2026-03-01 24:00:00",
        "2026-13-01",
        "8:05",
        "",
        "garbage",
        "2026-03-01 08:05:00.",
        "2026-03-01 \xc3\xa908:05",
        "\xef\xbc\x92\xef\xbc\x90"};
    for (const char* t : texts) {
        const QByteArray bytes(t);
        const QDateTime fromBytes = civilFromUtf8(bytes.constData(), bytes.size());
        const QDateTime fromText = civilFromValue(QVariant(QString::fromUtf8(bytes)));
        EXPECT_EQ(fromBytes.isValid(), fromText.isValid()) << t;
        EXPECT_EQ(fromBytes, fromText) << t;
        EXPECT_EQ(civilText(fromBytes), civilText(fromText)) << t;
    }
    EXPECT_FALSE(civilFromUtf8(nullptr, 0).isValid());
}

// A civil date-time keeps its fields whatever the local zone does that night,
// and its text is the stored form.
TEST(CivilTime, FieldsAndTextSurviveTheSkippedHour) {
    const QDateTime t = civil(2026, 3, 29, 2, 30, 15, 7);
    ASSERT_TRUE(t.isValid());
    EXPECT_EQ(t.date(), QDate(2026, 3, 29));
    EXPECT_EQ(t.time(), QTime(2, 30, 15, 7));
    EXPECT_EQ(civilText(t), QStringLiteral("2026-03-29 02:30:15.007"));
    EXPECT_EQ(t, QDateTime(QDate(2026, 3, 29), QTime(2, 30, 15, 7), Qt::UTC));
    EXPECT_EQ(civil(QDate(1969, 12, 31), QTime(23, 59, 59, 999)).toMSecsSinceEpoch(), -1);
    EXPECT_FALSE(civil(QDate(), QTime(1, 0)).isValid());
    EXPECT_EQ(civilFromValue(QVariant(civilText(t))), t);
}
