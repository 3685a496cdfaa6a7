#include "analysis/RunFixture.h"

#include "support/Paths.h"
#include <QFile>
#include <QSet>

using namespace gravo;

// A month of day shifts with punches of every kind (on time, late, absent, early,
// twice, late in the evening, early in the morning, on days off) and confirmed
// leave. Its codes and events were taken from the analysis before shifts could
// cross midnight and are kept in the golden file: day shifts must still give them.
// GRAVO_UPDATE_GOLDEN=1 renews the file.
class DayShiftMonth : public RunFixture {
protected:
    void SetUp() override {
        RunFixture::SetUp();
        if (IsSkipped()) return;
        quint32 seed = 20260301;
        const auto next = [&seed](int n) {
            seed = seed * 1103515245u + 12345u;
            return int((seed >> 16) % quint32(n));
        };
        // Each scheduled time is punched mostly, at an offset drawn from these
        // (minutes; around each edge of the tolerances), and stray punches are added.
        const QList<int> aroundStart{-40, -31, -30, -12, -1, 0, 3, 5, 6, 9, 10, 11, 25};
        const QList<int> aroundEnd{-15, -11, -10, -9, -6, -5,  -1,  0,
                                   2,   29,  30,  31, 90, 330, 361, 400};
        const QList<int> strays{
            0, 5 * 60, 7 * 60 + 20, 12 * 60 + 29, 22 * 60 + 59, 23 * 60 + 30, 23 * 60 + 59};
        const QMap<QString, QList<std::pair<int, int>>> sections{
            {"A", {{8 * 60, 12 * 60}, {13 * 60, 17 * 60}}}, {"B", {{9 * 60, 18 * 60}}}};
        for (int h = 1; h <= 6; ++h) {
            const QString no = QString("H%1").arg(h);
            holder(no);
            const QString shiftNo = h % 2 ? "A" : "B";
            weekdays(no, 2026, 3, shiftNo);
            for (QDate d(2026, 3, 1); d.month() == 3; d = d.addDays(1)) {
                QSet<int> minutes;
                for (const auto& [start, end] : sections[shiftNo]) {
                    if (next(8) > 0) minutes.insert(start + aroundStart[next(aroundStart.size())]);
                    if (next(8) > 0) minutes.insert(end + aroundEnd[next(aroundEnd.size())]);
                }
                for (int k = next(4) - 2; k > 0; --k)
                    minutes.insert(strays[next(strays.size())]);
                for (int m : minutes)
                    if (m < 24 * 60) punch(no, civil(d, QTime(m / 60, m % 60, next(60))));
            }
        }
        leave("H1", "SL", civil(2026, 3, 4), "08:00", "17:00");
        leave("H2", "SL", civil(2026, 3, 5), "13:00", "18:00");
        leave("H3", "XL", civil(2026, 3, 10), "13:00", "17:00");
        leave("H3", "SL", civil(2026, 3, 10), "16:00", "17:00");
        leave("H4", "XL", civil(2026, 3, 11), "09:00", "18:00", 0);
        leave("H5", "SL", civil(2026, 3, 14), "08:00", "17:00"); // a Saturday: no shift
    }

    QStringList snapshot() {
        QStringList out;
        for (int h = 1; h <= 6; ++h)
            out << QString("H%1 %2").arg(h).arg(codes(QString("H%1").arg(h), 2026, 3));
        return out + events();
    }
};

TEST_P(DayShiftMonth, GivesTheCodesAndEventsOfBeforeNightShifts) {
    analyze(2026, 3, 1, 31);
    QStringList got = snapshot();
    got << "-- days 9 to 13 again, with H1's punches of the 10th gone";
    c.run("Delete From AttendData Where HolderNo = 'H1' And RecDateTime Between ? And ?",
          {dayStart(QDate(2026, 3, 10)), dayEnd(QDate(2026, 3, 10))});
    analyze(2026, 3, 9, 13);
    got += snapshot();

    QFile file(gravo::test::goldenDir() + QStringLiteral("/DayShiftMonth.txt"));
    if (qEnvironmentVariableIsSet("GRAVO_UPDATE_GOLDEN")) {
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write((got.join('\n') + '\n').toUtf8());
        return;
    }
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "missing golden file";
    const QStringList expected = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(got.size(), expected.size());
    for (qsizetype i = 0; i < got.size(); ++i)
        EXPECT_EQ(got[i], expected[i]) << "line " << i + 1;
}

INSTANTIATE_TEST_SUITE_P(Engines, DayShiftMonth, ::testing::ValuesIn(gravo::test::engines()),
                         gravo::test::engineName);
