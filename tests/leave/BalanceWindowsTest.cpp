/*
 * Tests the leave balance parts of several windows. The leave input shows a balance line and asks
 * before, or refuses, a leave past the balance. The balance list leads to a ledger, a year-end
 * carry and a printed or CSV report. The code rule and the holder's service dates are set in their
 * own windows, where bad values are refused. The fixture's today is 6 May 2004, and the AL rule is
 * saved before the grant it applies to. typeLeave fills a new AL leave in the input window and
 * recalculates it, so that the label and the save see the typed days.
 */
#include "leave/Balances.h"
#include "leave/Entitlements.h"
#include "leave/TfrmLeaveBalance.h"
#include "leave/TfrmLeaveInput.h"
#include "leave/TfrmLeaveLedger.h"
#include "masterdata/TfrmAttendType.h"
#include "masterdata/TfrmHolder.h"
#include "support/Gui.h"
#include "support/TestDb.h"
#include "support/WindowFixture.h"
#include "ui/PrintUi.h"
#include "ui/ReportPagesUi.h"
#include "ui/TfrmFastReportView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabBar>
#include <QTableWidget>

using gravo::test::named;
using gravo::test::scalar;
using namespace gravo;

namespace {

// Ann Lee (0001) of Assembly works shift A (08-12, 13-17) every day of May 2004
// but the weekend of the 8th and 9th; AL is counted and she has 1.5 days of 2004.
class BalanceWindows : public gravo::test::WindowFixture {
protected:
    BalanceWindows() : WindowFixture(QDate(2004, 5, 6)) {}
    void SetUp() override {
        WindowFixture::SetUp();
        c.run(
            "Insert Into DepartmentData (DepartmentNo, DepartmentName) Values ('D1', 'Assembly')");
        c.run("Insert Into ShiftType (ShiftNo, ShiftName, StartTime1, EndTime1, StartTime2, "
              "EndTime2) Values ('A', 'Day', '08:00', '12:00', '13:00', '17:00')");
        c.run("Insert Into HolderData (HolderNo, HolderName, DepartmentNo) Values ('0001', 'Ann "
              "Lee', 'D1')");
        QStringList cols, vals;
        // Builds the columns Day1 to Day31 of one roster row, with shift A on every day except the
        // empty 8th and 9th.
        for (int d = 1; d <= 31; ++d) {
            cols << QStringLiteral("Day%1").arg(d);
            vals << (d == 8 || d == 9 ? "''" : "'A'");
        }
        c.run("Insert Into ArrangeData (HolderNo, YearStr, MonthStr, " + cols.join(',') +
              ") Values ('0001', '2004', '5', " + vals.join(',') + ")");
        // Makes Ann both the current and the logged-in holder, so that the input window enters
        // leave for her.
        s->sys.CurHolderNo = "0001";
        s->sys.LoginHolderNo = "0001";
        rule.attendNo = "AL";
        rule.counted = true;
        rule.carryCap = 5;
        leave::saveCodeRule(c, rule, "tester");
        leave::grant(c, {"0001"}, "AL", 2004, 1.5, QString(), false, "tester");
    }
    // A new AL leave of Ann from the 6th, 08:00-17:00, over `days` days.
    void typeLeave(TfrmLeaveInput& w, const char* days) {
        w.page.buttons.append->click();
        auto* code = named<QComboBox>(&w, "cmbAttendNo");
        code->setCurrentIndex(code->findText("AL", Qt::MatchStartsWith));
        named<QLineEdit>(&w, "edtFromTime")->setText("08:00");
        named<QLineEdit>(&w, "edtToTime")->setText("17:00");
        named<QComboBox>(&w, "cmbDays")->setCurrentText(days);
        // The recalculation is what refreshes the balance label read by the tests.
        w.CalTotalTime();
    }
    int leaveRows() { return scalar(c, "Select Count(*) From LeaveData").toInt(); }
    // Kept on the fixture so that a test can change one field and save the rule again (656).
    leave::CodeRule rule;
};

} // namespace

TEST_F(BalanceWindows, LeaveInputShowsTheBalanceAndAsksOrRefusesPastIt) {
    TfrmLeaveInput w(*ctx);
    w.show();
    typeLeave(w, "1");
    // 1.5 days granted less the 1 day typed leaves 0.5.
    EXPECT_EQ(named<QLabel>(&w, "labBalance")->text(), "AL: 1.5 days left, 0.5 after this leave");
    // Thursday to Saturday: two rostered days, past the balance.
    typeLeave(w, "3");
    EXPECT_EQ(named<QLabel>(&w, "labBalance")->text(), "AL: 1.5 days left, -0.5 after this leave");
    // Each case sets refuseOver and the box answer, then expects whether the save succeeds and
    // which kind of box is shown. The saving case comes last, so the earlier cases start with no
    // leave rows.
    struct Case {
        bool refuse;
        int answer;
        bool saved;
        ui::BoxKind box;
    } cases[] = {
        {false, 2, false, ui::BoxKind::OkCancel}, // asked, and cancelled
        {true, 1, false, ui::BoxKind::Warning},   // refused whatever the answer
        {false, 1, true, ui::BoxKind::OkCancel},  // asked, and saved
    };
    for (const Case& k : cases) {
        // The rule is saved again before each save, so the window checks the current refuseOver
        // flag.
        rule.refuseOver = k.refuse;
        leave::saveCodeRule(c, rule, "tester");
        answer = k.answer;
        boxes.clear();
        kinds.clear();
        EXPECT_EQ(w.editor->save(), k.saved);
        ASSERT_FALSE(boxes.isEmpty());
        EXPECT_EQ(kinds.first(), k.box);
        EXPECT_TRUE(boxes.first().startsWith("This leave of 2 days goes past the AL balance: 1.5 "
                                             "days left, -0.5 after it."))
            << boxes.first().toStdString();
        // A successful save of this two-day leave writes 2 LeaveData rows, and a refused or
        // cancelled one writes none.
        EXPECT_EQ(leaveRows(), k.saved ? 2 : 0);
    }
    // An uncounted code shows no line.
    w.page.buttons.append->click();
    auto* code = named<QComboBox>(&w, "cmbAttendNo");
    // No rule was saved for SL, so it is not counted and the label stays empty.
    code->setCurrentIndex(code->findText("SL", Qt::MatchStartsWith));
    named<QLineEdit>(&w, "edtFromTime")->setText("08:00");
    named<QLineEdit>(&w, "edtToTime")->setText("12:00");
    w.CalTotalTime();
    EXPECT_EQ(named<QLabel>(&w, "labBalance")->text(), "");
}

TEST_F(BalanceWindows, BalancesListLedgerYearEndAndPrint) {
    // A confirmed four-hour AL leave on the 6th, which the balances count as half a day.
    c.run("Insert Into LeaveData (HolderNo, AttendNo, Unit, LeaveDate, FromTime, ToTime, "
          "TotalTime, Confirm) Values ('0001', 'AL', 1, '2004-05-06 08:00:00.000', '08:00', "
          "'12:00', 4, 1)");
    TfrmLeaveBalance w(*ctx);
    w.show();
    EXPECT_EQ(w.cmbYear->currentText(), "2004");
    EXPECT_EQ(w.picAsOf->date(), QDate(2004, 12, 31));
    // The administrator and Ann; her row: entitled 1.5, half a day taken, 1 left.
    ASSERT_EQ(w.model->rowCount(), 2);
    QStringList ann;
    for (int col = 0; col < w.model->columnCount(); ++col)
        ann << w.model->item(1, col)->text();
    EXPECT_EQ(ann, QStringList({"0001", "Ann Lee", "AL", "1.5", "0", "0", "0.5", "0", "1"}));

    // The ledger lists the grant and then the leave taken. The taken row shows -0.5 days, its 4
    // hours and a running balance of 1.5 - 0.5 = 1.
    TfrmLeaveLedger ledger(*s, c, "0001", "Ann Lee", 2004, QDate(), &w);
    ASSERT_EQ(ledger.grdLedger->rowCount(), 2);
    EXPECT_EQ(ledger.grdLedger->item(0, 2)->text(), "grant");
    EXPECT_EQ(ledger.grdLedger->item(1, 2)->text(), "taken");
    EXPECT_EQ(ledger.grdLedger->item(1, 3)->text(), "-0.5");
    EXPECT_EQ(ledger.grdLedger->item(1, 4)->text(), "4");
    EXPECT_EQ(ledger.grdLedger->item(1, 5)->text(), "1");

    // Answer 1 confirms the year-end run when the window asks.
    answer = 1;
    named<QPushButton>(&w, "btnYearEnd")->click();
    ASSERT_FALSE(boxes.isEmpty());
    // The 1 day left is under the carry cap of 5, so all of it carries into 2005 and nothing
    // expires.
    EXPECT_EQ(boxes.last(), "Expired: 0 days in 0 row(s). Carried into 2005: 1 days in 1 row(s).");
    w.cmbYear->setCurrentText("2005");
    // Switching the year reloads the list, and Ann's 2005 row shows the carried day.
    EXPECT_EQ(w.model->item(1, 4)->text(), "1"); // carried

    named<QPushButton>(&w, "btnPrint")->click();
    // The print opens its preview under the host window, found by the name frmFastReportView.
    auto* preview = host->findChild<TfrmFastReportView*>("frmFastReportView");
    ASSERT_NE(preview, nullptr) << boxes.join('|').toStdString();
    const QString text = named<reports::ReportPages>(preview, "frPreview1")->report().plainText();
    EXPECT_TRUE(text.contains("Leave Balances")) << text.toStdString();
    EXPECT_TRUE(text.contains("Ann Lee")) << text.toStdString();
    const QString csv = dir.filePath("balances.csv");
    reportPreview(host.get(), *s)->saveTo(csv);
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(f.readAll()).trimmed().split('\n');
    // The saved CSV has three lines once trimmed, and Ann's number is in the third.
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[2].contains("0001")) << lines[2].toStdString();
}

// A leave code's balance rule is set beside the code, and a holder's service dates
// in his record; bad values are refused before anything is stored.
TEST_F(BalanceWindows, CodeRulesAndServiceDatesAreSetInTheirWindows) {
    // Counts the audit rows of one table, so that a save can be shown to write exactly one entry
    // or none.
    const auto audits = [&](const char* table) {
        return scalar(c, "Select Count(*) From AuditLog Where TableName = ?", {table}).toInt();
    };
    {
        TfrmAttendType w(*ctx);
        // The balance group is shown on tab 3 and hidden on tab 0 (761).
        named<QTabBar>(&w, "tabType")->setCurrentIndex(3);
        EXPECT_TRUE(named<QGroupBox>(&w, "grpBalance")->isVisibleTo(&w));
        w.editor->reload("AL");
        ASSERT_EQ(w.editor->currentKey(), "AL");
        EXPECT_TRUE(named<QCheckBox>(&w, "chkCounted")->isChecked());
        EXPECT_EQ(named<QLineEdit>(&w, "edtCarryCap")->text(), "5");
        const int before = audits("LeaveCodeRule");
        w.editor->edit();
        // An expiry not in MM-DD form, non-numeric year days and negative year days must each fail
        // to save with a message naming the problem, and must leave the stored yearDays at 0.
        const struct {
            const char *yearDays, *expiry, *message;
        } refused[] = {
            {"14", "3-31x", "MM-DD"}, {"abc", "03-31", "numbers"}, {"-1", "", "negative"}};
        for (const auto& r : refused) {
            boxes.clear();
            named<QLineEdit>(&w, "edtYearDays")->setText(r.yearDays);
            named<QLineEdit>(&w, "edtExpiryDay")->setText(r.expiry);
            EXPECT_FALSE(w.editor->save()) << r.yearDays;
            EXPECT_TRUE(boxes.join('|').contains(r.message)) << boxes.join('|').toStdString();
            EXPECT_EQ(leave::codeRule(c, "AL")->yearDays, 0);
        }
        named<QLineEdit>(&w, "edtYearDays")->setText("14");
        named<QLineEdit>(&w, "edtExpiryDay")->setText("03-31");
        named<QCheckBox>(&w, "chkRefuseOver")->setChecked(true);
        ASSERT_TRUE(w.editor->save()) << boxes.join('|').toStdString();
        EXPECT_EQ(audits("LeaveCodeRule"), before + 1);
        w.editor->edit();
        // A save with no changes writes no audit row.
        ASSERT_TRUE(w.editor->save()); // unchanged: nothing written
        EXPECT_EQ(audits("LeaveCodeRule"), before + 1);
        named<QTabBar>(&w, "tabType")->setCurrentIndex(0);
        EXPECT_FALSE(named<QGroupBox>(&w, "grpBalance")->isVisibleTo(&w));
    }
    const leave::CodeRule al = *leave::codeRule(c, "AL");
    EXPECT_EQ(al.yearDays, 14);
    // carryCap still holds the 5 saved by the fixture, because the window kept the field it did
    // not change.
    EXPECT_EQ(al.carryCap, 5);
    EXPECT_EQ(al.expiryDay, "03-31");
    EXPECT_TRUE(al.refuseOver);

    TfrmHolder w(*ctx);
    w.holders->reload("0001");
    ASSERT_EQ(w.holders->currentKey(), "0001");
    w.holders->edit();
    const struct {
        const char *joined, *left, *message;
    } refused[] = {{"2004-07-01", "2004-06-01", "cannot leave before"},
                   {"2004-13-01", "", "YYYY-MM-DD"}};
    for (const auto& r : refused) {
        boxes.clear();
        named<QLineEdit>(&w, "edtJoinDate")->setText(r.joined);
        named<QLineEdit>(&w, "edtLeaveDate")->setText(r.left);
        EXPECT_FALSE(w.holders->save()) << r.joined;
        EXPECT_TRUE(boxes.join('|').contains(r.message)) << boxes.join('|').toStdString();
        EXPECT_EQ(scalar(c, "Select Count(*) From HolderService").toInt(), 0);
    }
    named<QLineEdit>(&w, "edtJoinDate")->setText("2004-07-01");
    // An empty leave date is stored as an invalid date, meaning the holder has not left.
    named<QLineEdit>(&w, "edtLeaveDate")->clear();
    ASSERT_TRUE(w.holders->save()) << boxes.join('|').toStdString();
    EXPECT_EQ(leave::holderService(c, "0001").joined, QDate(2004, 7, 1));
    EXPECT_FALSE(leave::holderService(c, "0001").left.isValid());
}
