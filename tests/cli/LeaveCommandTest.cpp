/*
 * Exercises the leave, overtime, confirm and audit commands against a database the fixture sets up
 * partly through the CLI. That database holds one shift type with a morning and an afternoon
 * section, one department, one holder, and a March roster from provision. Each test calls cli() in
 * order and reads results back with scalar(). analyze() reruns the analysis for the 5th alone, and
 * day5() reads that day's result code. The tests check hours derived from the shift's times, leave
 * that counts only once confirmed, refusals that store nothing, and an audit trail of each change.
 */
#include "support/CliDb.h"
#include "support/TestDb.h"
#include "syslib/ProfileFile.h"

using namespace gravo;
using gravo::test::CliResult;
using gravo::test::runCli;
using gravo::test::scalar;

// A database made by `gravo-cli init` (with its attendance codes), one holder on
// the two-section shift A, provisioned for March 2026 (shift on the weekdays).
class LeaveCommands : public gravo::test::CliDbTest {
protected:
    void SetUp() override {
        CliDbTest::SetUp();
        // Stops setup when the base fixture reports it is not ready, so no rows are inserted.
        if (!ready()) return;
        c.run("Insert Into ShiftType (ShiftNo, ShiftName, StartTime1, EndTime1, StartTime2, "
              "EndTime2, StartCheck1, "
              "EndCheck1, StartCheck2, EndCheck2) Values ('A', 'Day', '08:00', '12:00', '13:00', "
              "'17:00', 1, 1, 1, 1)");
        c.run("Insert Into DepartmentData (DepartmentNo, DepartmentName) Values ('D1', 'Works')");
        c.run("Insert Into HolderData (HolderNo, HolderName, DepartmentNo, CardNo, PunchCard) "
              "Values ('H001', 'Ann Lee', 'D1', 'C001', 1)");
        // Provision must succeed here; without a roster every leave day would be refused for
        // having no shift.
        ASSERT_EQ(cli({"provision", "--month", "2026-03"}).exitCode, 0);
    }
    QString day5() {
        return scalar(c, "Select Day5 From AttendResult Where HolderNo = 'H001'").toString();
    }
    void analyze() {
        // Analysing only the 5th keeps each run small, and day5 reads the code written for that
        // day.
        ASSERT_EQ(cli({"analyze", "--month", "2026-03", "--from", "5", "--to", "5"}).exitCode, 0);
    }
};

TEST_P(LeaveCommands, ALeaveCountsOnlyWhileConfirmedAndTheAuditNamesWhoDidIt) {
    const CliResult add =
        cli({"leave", "add", "--holder", "H001", "--code", "SL", "--date", "2026-03-05", "--from",
             "08:00", "--to", "17:00", "--reason", "Flu"});
    ASSERT_EQ(add.exitCode, 0) << add.err.toStdString();
    // 08:00 to 17:00 spans nine clock hours but gives 8, because the 12:00 to 13:00 gap between
    // the shift's two sections is not counted.
    EXPECT_EQ(add.out, "2026-03-05\t8\n");
    analyze();
    EXPECT_EQ(day5(), "X"); // not confirmed: the day has no punch
    const CliResult confirm = cli({"confirm", "leave", "--holder", "H001", "--date", "2026-03-05"});
    ASSERT_EQ(confirm.exitCode, 0) << confirm.err.toStdString();
    EXPECT_EQ(confirm.out, "Confirmed 1\n");
    analyze();
    // Once confirmed, the day shows the leave code SL in place of X.
    EXPECT_EQ(day5(), "SL");
    EXPECT_EQ(cli({"confirm", "leave", "--holder", "H001", "--date", "2026-03-05", "--undo"}).out,
              "Unconfirmed 1\n");
    analyze();
    // Undoing the confirmation returns the day to X.
    EXPECT_EQ(day5(), "X");

    const CliResult audit = cli({"audit", "--from", "2000-01-01"});
    ASSERT_EQ(audit.exitCode, 0) << audit.err.toStdString();
    const QStringList lines = audit.out.trimmed().split('\n');
    // The audit holds a header plus one row each for the insert, the confirm and the unconfirm of
    // the leave.
    ASSERT_EQ(lines.size(), 4) << audit.out.toStdString();
    EXPECT_EQ(lines[0], "When;Who;Table;Record;Action;Before;After");
    const QStringList actions{"insert", "confirm", "unconfirm"};
    for (int i = 0; i < 3; ++i) {
        const QStringList f = lines[i + 1].split(';');
        ASSERT_GE(f.size(), 5);
        // The actor column carries an os: prefix.
        EXPECT_TRUE(f[1].startsWith("os:")) << f[1].toStdString();
        EXPECT_EQ(f[2], "LeaveData");
        EXPECT_EQ(f[4], actions[i]);
    }
    // The insert row records the new record's holder number.
    EXPECT_TRUE(lines[1].contains("HolderNo=H001")) << lines[1].toStdString();
}

TEST_P(LeaveCommands, AddListsTheDaysWrittenAndSkippedAndListFilters) {
    // Friday 6 to Monday 9: the weekend has no shift.
    const CliResult add = cli({"leave", "add", "--holder", "H001", "--code", "XL", "--date",
                               "2026-03-06", "--from", "13:00", "--to", "17:00", "--days", "4"});
    ASSERT_EQ(add.exitCode, 0) << add.err.toStdString();
    // 13:00 to 17:00 is the afternoon section, 4 hours. The four days from Friday write Friday and
    // Monday and list the weekend days as skipped.
    EXPECT_EQ(add.out, "2026-03-06\t4\n2026-03-09\t4\nskipped 2026-03-07 (no shift in the roster)\n"
                       "skipped 2026-03-08 (no shift in the roster)\n");
    // Confirming Monday leaves only Friday unconfirmed, which the --unconfirmed filter then shows.
    ASSERT_EQ(cli({"confirm", "leave", "--holder", "H001", "--date", "2026-03-09"}).exitCode, 0);
    const CliResult all = cli({"leave", "list", "--department", "Works"});
    ASSERT_EQ(all.exitCode, 0) << all.err.toStdString();
    QStringList lines = all.out.trimmed().split('\n');
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(
        lines[0],
        "DataNo;HolderNo;HolderName;DepartmentName;LeaveDate;FromTime;ToTime;TotalTime;AttendNo;"
        "Reason;Confirm");
    // This is the unconfirmed Friday row: LeaveDate joins date and start time, the reason is empty
    // and Confirm is 0.
    EXPECT_TRUE(lines[1].endsWith(";H001;Ann Lee;Works;2026-03-06 13:00;13:00;17:00;4;XL;;0"))
        << lines[1].toStdString();
    lines = cli({"leave", "list", "--from", "2026-03-01", "--to", "2026-03-31", "--unconfirmed"})
                .out.trimmed()
                .split('\n');
    // The header plus the one unconfirmed day.
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[1].contains("2026-03-06"));
    // A department name that matches no holder gives the header alone.
    EXPECT_EQ(cli({"leave", "list", "--confirmed", "--department", "Nobody"})
                  .out.trimmed()
                  .split('\n')
                  .size(),
              1);
}

TEST_P(LeaveCommands, RefusalsAndBadUsageExplainThemselves) {
    // Each case pairs arguments with the expected exit code and a part of the error text. The 7th
    // is a Saturday with no shift, and overtime from 16:00 overlaps the shift that ends at 17:00.
    struct Case {
        QStringList args;
        int exit;
        const char* message;
    } cases[] = {
        {{"leave", "add", "--holder", "H001", "--code", "SL", "--date", "2026-03-05", "--from",
          "25:00", "--to", "17:00"},
         1,
         "Invalid Time! Hours run 00-23, minutes 00-59 (From)"},
        {{"leave", "add", "--holder", "H001", "--code", "SL", "--date", "2026-03-07", "--from",
          "08:00", "--to", "17:00"},
         1,
         "This 'Shift' is not exists!"},
        {{"leave", "add", "--holder", "H001", "--code", "PJ", "--date", "2026-03-05", "--from",
          "08:00", "--to", "17:00"},
         1,
         "PJ is not a leave code."},
        {{"overtime", "add", "--holder", "H001", "--code", "PJ", "--date", "2026-03-05", "--from",
          "16:00", "--to", "19:00"},
         1,
         "Input Time Overlapping Arrange!"},
        {{"leave", "add", "--holder", "H001", "--code", "SL", "--date", "2026-02-30", "--from",
          "08:00", "--to", "17:00"},
         2,
         "--date takes a day as YYYY-MM-DD"},
        {{"leave", "list", "--from", "2026-03-09", "--to", "2026-03-01"},
         2,
         "--from must not be after --to"},
        {{"audit", "--from", "2026-03-09", "--to", "2026-03-01"},
         2,
         "--from must not be after --to"},
        {{"leave", "add", "--holder", "H001", "--code", "SL", "--date", "2026-03-05", "--from",
          "08:00", "--to", "12:00", "--unit", "abc"},
         2,
         "--unit takes 1 (whole hours) or 0.5 (half hours)"},
        {{"leave", "add", "--holder", "H001", "--code", "SL", "--date", "2026-03-05", "--from",
          "08:00", "--to", "12:00", "--unit=-1"},
         2,
         "--unit takes 1"},
        {{"overtime", "add", "--holder", "H001", "--code", "PJ", "--date", "2026-03-05", "--from",
          "17:00", "--to", "19:00", "--unit", "0.25"},
         2,
         "--unit takes 1"},
        {{"leave", "add", "--holder", "H001", "--code", "SL", "--date", "2026-03-05", "--from",
          "08:00", "--to", "12:00", "--reason", QString(51, 'r')},
         1,
         "The reason may hold at most 50 characters!"},
        {{"leave", "add", "--holder", "H001", "--code", "SL", "--date", "2026-03-05", "--from",
          "08:00", "--to", "12:00", "--reason", "Flu\x1b[2J"},
         1,
         "The reason may not hold control characters"},
        {{"overtime", "add", "--holder", "H001", "--code", "PJ", "--date", "2026-03-05", "--from",
          "18:00", "--to", "18:00"},
         1,
         "These times give no hours!"},
    };
    for (const Case& k : cases) {
        const CliResult r = cli(k.args);
        EXPECT_EQ(r.exitCode, k.exit) << k.args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(k.message)) << r.err.toStdString();
        // Refusals must come from the command's own checks, with no database engine wording in the
        // message.
        for (const char* engineText :
             {"constraint", "too long for type", "Unable to"}) // the message alone
            EXPECT_FALSE(r.err.contains(engineText, Qt::CaseInsensitive)) << r.err.toStdString();
    }
    // No refused case may have written a row to either table.
    EXPECT_EQ(scalar(c, "Select Count(*) From LeaveData").toInt() +
                  scalar(c, "Select Count(*) From OverTimeData").toInt(),
              0);
    // 17:00 to 19:30 in half-hour units gives 2.5. It starts where the shift ends, so it does not
    // overlap.
    const CliResult ot = cli({"overtime", "add", "--holder", "H001", "--code", "PJ", "--date",
                              "2026-03-05", "--from", "17:00", "--to", "19:30", "--unit", "0.5"});
    ASSERT_EQ(ot.exitCode, 0) << ot.err.toStdString();
    EXPECT_EQ(ot.out, "2026-03-05\t2.5\n");

    // The same leave entered twice would count twice.
    const QStringList leave{"leave",  "add",        "--holder", "H001",  "--code", "SL",
                            "--date", "2026-03-05", "--from",   "08:00", "--to",   "12:00"};
    // The first 08:00-12:00 leave is stored; the identical second one is refused as an overlap.
    ASSERT_EQ(cli(leave).exitCode, 0);
    const CliResult again = cli(leave);
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_TRUE(again.err.endsWith(
        "This time overlaps a record already entered for the holder: 2026-03-05 08:00-12:00\n"))
        << again.err.toStdString();
    // Only the first entry's 4 hours are stored.
    EXPECT_EQ(scalar(c, "Select Sum(TotalTime) From LeaveData").toDouble(), 4.0);
}

// Each test runs once per engine from engines(), named by engineName.
INSTANTIATE_TEST_SUITE_P(Engines, LeaveCommands, ::testing::ValuesIn(gravo::test::engines()),
                         gravo::test::engineName);
