/*
 * Checks the stats commands, and the reports built on the same totals, against two holders of
 * department Works with leave and overtime in May 2004, some of it unconfirmed. Leave and overtime
 * totals listed by stats must match the LeaveSta report. Patch days come from confirmed overtime
 * of holders whose rule has BecomePatch set, and stats attendance counts leave whether it is
 * confirmed or not. The other tests check that unknown or inapplicable departments fail with exit
 * 1. They also check that names starting with =, - or @ reach each CSV with a leading apostrophe.
 */
#include "support/CliDb.h"
#include "support/TestDb.h"
#include "syslib/CivilTime.h"
#include "syslib/ProfileFile.h"

#include <QFile>

using namespace gravo;
using gravo::test::CliResult;
using gravo::test::runCli;
using gravo::test::scalar;

// A database made by `gravo-cli init`: two holders of Works, May 2004 provisioned,
// with confirmed and unconfirmed leave and overtime.
class StatsCommands : public gravo::test::CliDbTest {
protected:
    void SetUp() override {
        CliDbTest::SetUp();
        // When ready() is false the base fixture did not set up, so no rows are inserted.
        if (!ready()) return;
        c.run("Insert Into DepartmentData (DepartmentNo, DepartmentName) Values ('D1', 'Works')");
        c.run("Insert Into HolderData (HolderNo, HolderName, DepartmentNo, CardNo, PunchCard) "
              "Values ('H001', 'Ann Lee', 'D1', 'C001', 1)");
        c.run("Insert Into HolderData (HolderNo, HolderName, DepartmentNo, CardNo, PunchCard) "
              "Values ('H002', 'Bob Wu', 'D1', 'C002', 1)");
        ASSERT_EQ(cli({"provision", "--month", "2004-05"}).exitCode, 0);
        // H001 gets SL of 4 and 3.5 hours confirmed and 8 unconfirmed. H002 gets 8 hours of AL and
        // overtime PJ 2.5 and JJ 3, all confirmed. This gives the totals checked below: SL 7.5
        // confirmed, SL 15.5 in all, and 5.5 patch days.
        const struct {
            const char *table, *date, *holder, *code;
            double hours;
            int confirm;
        } rows[] = {{"LeaveData", "LeaveDate", "H001", "SL", 4, 1},
                    {"LeaveData", "LeaveDate", "H001", "SL", 3.5, 1},
                    {"LeaveData", "LeaveDate", "H001", "SL", 8, 0},
                    {"LeaveData", "LeaveDate", "H002", "AL", 8, 1},
                    {"OverTimeData", "OverTimeDate", "H002", "PJ", 2.5, 1},
                    {"OverTimeData", "OverTimeDate", "H002", "JJ", 3, 1}};
        // Each row gets its own day, 3 to 8 May, so no two rows share a date.
        int day = 3;
        for (const auto& r : rows)
            c.run(
                QStringLiteral(
                    "Insert Into %1 (HolderNo, AttendNo, %2, FromTime, ToTime, TotalTime, Confirm) "
                    "Values (?, ?, ?, '08:00', '12:00', ?, ?)")
                    .arg(r.table, r.date),
                {r.holder, r.code, civil(2004, 5, day++), r.hours, r.confirm});
        // Only H002's overtime can become patch days; H001 has no overtime and stays at 0.
        c.run("Update AttendRule Set BecomePatch = 1 Where HolderNo = 'H002'");
    }
    // The cells of the line holding the holder's number, by column name.
    static QMap<QString, QString> holderLine(const QString& csv, const QString& holder) {
        // The split on ';' ignores quotes, so a cell holding ';' shifts every column after it. A
        // line is taken when any of its cells equals holder exactly, and later matching lines
        // overwrite earlier cells. An unknown holder gives an empty map, whose operator[] then
        // yields an empty string.
        const QStringList lines = csv.trimmed().split('\n');
        const QStringList header = lines[0].split(';');
        QMap<QString, QString> out;
        for (const QString& l : lines.mid(1))
            if (const QStringList cells = l.split(';'); cells.contains(holder)) {
                // The loop stops at the shorter of header and cells, so a short line leaves its
                // trailing columns absent from the map.
                for (int i = 0; i < header.size() && i < cells.size(); ++i)
                    out[header[i]] = cells[i];
            }
        return out;
    }
};

TEST_P(StatsCommands, CrossTablesPatchCreditAndTheirReportsAgree) {
    const CliResult leave = cli({"stats", "leave", "--from", "2004-05-01", "--to", "2004-05-31"});
    ASSERT_EQ(leave.exitCode, 0) << leave.err.toStdString();
    EXPECT_TRUE(leave.out.startsWith("HolderNo;HolderName;DepartmentName;FP;XL;SL;"))
        << leave.out.toStdString();
    // That is 4 + 3.5 confirmed hours; the unconfirmed 8 is left out.
    EXPECT_EQ(holderLine(leave.out, "H001")["SL"], "7.5");
    EXPECT_EQ(holderLine(leave.out, "H001")["AL"], ""); // no total: empty
    EXPECT_TRUE(leave.out.contains("H002;Bob Wu;Works;"));

    // The printed statistics are those the command lists.
    const QString csv = tdb->dir.filePath("leave.csv");
    const CliResult report = cli({"report", "LeaveSta", "--month", "2004-05", "--out", csv});
    ASSERT_EQ(report.exitCode, 0) << report.err.toStdString();
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString printed = QString::fromUtf8(f.readAll());
    // The values are compared as numbers rather than text, so only their value has to agree with
    // the listing.
    EXPECT_EQ(holderLine(printed, "H001")["SL"].toDouble(), 7.5) << printed.toStdString();
    EXPECT_EQ(holderLine(printed, "H002")["AL"].toDouble(), 8);

    const CliResult overtime = cli({"stats", "overtime", "--from", "2004-05-01", "--to",
                                    "2004-05-31", "--out", tdb->dir.filePath("ot.csv")});
    ASSERT_EQ(overtime.exitCode, 0) << overtime.err.toStdString();
    QFile ot(tdb->dir.filePath("ot.csv"));
    ASSERT_TRUE(ot.open(QIODevice::ReadOnly));
    const auto bob = holderLine(QString::fromUtf8(ot.readAll()), "H002");
    EXPECT_EQ(bob["PJ"], "2.5");
    EXPECT_EQ(bob["JJ"], "3");

    const CliResult patch = cli({"stats", "patch", "--month", "2004-05"});
    ASSERT_EQ(patch.exitCode, 0) << patch.err.toStdString();
    // H002's 5.5 is 2.5 + 3 confirmed overtime hours with BecomePatch set; H001 has no overtime,
    // hence 0.
    EXPECT_EQ(patch.out, "HolderNo;HolderName;DepartmentName;PatchDays\nH001;Ann Lee;Works;0\n"
                         "H002;Bob Wu;Works;5.5\n");
    // With no confirmed overtime left, PatchData holds 0 for H002 after PatchSta runs, so the
    // report computed the figure from the current rows.
    c.run("Update OverTimeData Set Confirm = 0");
    ASSERT_EQ(cli({"report", "PatchSta", "--month", "2004-05", "--out", tdb->dir.filePath("p.csv")})
                  .exitCode,
              0);
    EXPECT_EQ(scalar(c, "Select PatchDays From PatchData Where HolderNo = 'H002'").toDouble(), 0);

    // The department is chosen by name here. SL counts 4 + 3.5 + 8 hours.
    const CliResult attendance =
        cli({"stats", "attendance", "--month", "2004-05", "--department", "Works"});
    ASSERT_EQ(attendance.exitCode, 0) << attendance.err.toStdString();
    EXPECT_EQ(holderLine(attendance.out, "H001")["SL"], "15.5"); // confirmed or not
}

TEST_P(StatsCommands, AnUnknownDepartmentOrOneThatDoesNotApplyIsAnError) {
    // An unknown department must appear quoted in the error. Shift accepts no department at all,
    // so its error names the option instead.
    const struct {
        QStringList args;
        const char* message;
    } cases[] = {
        {{"stats", "leave", "--from", "2004-05-01", "--to", "2004-05-31", "--department", "Nope"},
         "'Nope'"},
        {{"report", "InOutView", "--month", "2004-05", "--department", "Nope", "--out", "x.csv"},
         "'Nope'"},
        {{"report", "AttendMonth", "--month", "2004-05", "--department", "X", "--out", "x.csv"},
         "'X'"},
        {{"report", "Shift", "--month", "2004-05", "--department", "Works", "--out", "x.csv"},
         "--department"},
    };
    for (const auto& k : cases) {
        const CliResult r = cli(k.args);
        EXPECT_EQ(r.exitCode, 1) << k.args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(k.message)) << r.err.toStdString();
    }
    // A known department restricts the month report to it.
    const CliResult month = cli({"report", "AttendMonth", "--month", "2004-05", "--department",
                                 "Works", "--out", tdb->dir.filePath("m.csv")});
    ASSERT_EQ(month.exitCode, 0) << month.err.toStdString();
    // The summary line counts the two holders of Works.
    EXPECT_TRUE(month.out.startsWith("2 rows")) << month.out.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Engines, StatsCommands, ::testing::ValuesIn(gravo::test::engines()),
                         gravo::test::engineName);

TEST_P(StatsCommands, NamesThatLookLikeFormulasReachEveryCsvAsText) {
    // The names are passed as bound values, so they reach HolderData unchanged, starting with =, -
    // and @.
    c.run("Update HolderData Set HolderName = ? Where HolderNo = 'H002'",
          {"=HYPERLINK(\"http://x\";\"y\")"});
    c.run("Update HolderData Set HolderName = ? Where HolderNo = 'H001'",
          {"-2+3+cmd|' /C calc'!A0"});
    c.run("Update DepartmentData Set DepartmentName = ? Where DepartmentNo = 'D1'", {"@SUM(A1)"});
    // Each expected cell has an apostrophe before the first character. Bob's name holds quotes and
    // ';', so his whole cell is also quoted with each inner quote doubled.
    const QString bob = "\"'=HYPERLINK(\"\"http://x\"\";\"\"y\"\")\"",
                  ann = "'-2+3+cmd|' /C calc'!A0", works = "'@SUM(A1)";

    const CliResult stats = cli({"stats", "leave", "--from", "2004-05-01", "--to", "2004-05-31"});
    ASSERT_EQ(stats.exitCode, 0) << stats.err.toStdString();
    EXPECT_TRUE(stats.out.contains("H002;" + bob + ";" + works + ";")) << stats.out.toStdString();
    EXPECT_TRUE(stats.out.contains("H001;" + ann + ";" + works + ";")) << stats.out.toStdString();
    // holderLine is read for H001 only, because Bob's cell contains ';' and would shift his
    // columns.
    EXPECT_EQ(holderLine(stats.out, "H001")["SL"], "7.5"); // numbers stay numbers

    const QString csv = tdb->dir.filePath("leave.csv");
    ASSERT_EQ(cli({"report", "LeaveSta", "--month", "2004-05", "--out", csv}).exitCode, 0);
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString printed = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(printed.contains(bob)) << printed.toStdString();
    EXPECT_TRUE(printed.contains(ann)) << printed.toStdString();
    // No cell after a separator may start with the raw characters =, @ or -2+.
    EXPECT_FALSE(printed.contains(";=") || printed.contains(";@") || printed.contains(";-2+"))
        << printed.toStdString();

    const CliResult list = cli({"leave", "list"});
    ASSERT_EQ(list.exitCode, 0) << list.err.toStdString();
    // leave list has a column before HolderNo, hence the ';' in front of H002.
    EXPECT_TRUE(list.out.contains(";H002;" + bob + ";" + works + ";")) << list.out.toStdString();
}
