/*
 * Drives the month-close window as a clerk and then as the administrator. The window opens on the
 * first of the fixture's month, shows the state and five figures, and answers a close without a
 * reason with a message. After a close it disables both buttons for the clerk. A new window for
 * the administrator enables reopen, and a reopen with a reason turns the state text back to open.
 */
#include "leave/MonthClose.h"
#include "leave/TfrmMonthClose.h"
#include "support/Gui.h"
#include "support/WindowFixture.h"
#include "syslib/CivilTime.h"
#include "syslib/Session.h"

#include <gtest/gtest.h>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using gravo::test::named;
using namespace gravo;

namespace {

class MonthCloseWindow : public gravo::test::WindowFixture {
protected:
    // The fixture's day is 6 May 2004, so the month picker starts on 1 May.
    MonthCloseWindow() : WindowFixture(QDate(2004, 5, 6)) {}
    void SetUp() override {
        WindowFixture::SetUp();
        // Two AttendResult rows for May, one unconfirmed leave, one confirmed overtime and one
        // unconfirmed absence event produce the figures the panels show. Only 0001 has a
        // HolderData row.
        c.run(
            "Insert Into GroupData (GroupNo, GroupName, GroupLevel) Values ('0002', 'clerks', 0)");
        c.run("Insert Into HolderData (HolderNo, HolderName, GroupNo) Values ('0001', 'Ann', "
              "'0002')");
        c.run("Insert Into AttendResult (HolderNo, YearStr, MonthStr, Day3, Day4) Values ('0001', "
              "'2004', '5', 'X', 'V')");
        c.run("Insert Into AttendResult (HolderNo, YearStr, MonthStr, Day3) Values ('0002', "
              "'2004', '5', 'X')");
        c.run("Insert Into LeaveData (HolderNo, LeaveDate, Confirm) Values ('0001', ?, 0)",
              {civil(2004, 5, 10)});
        c.run("Insert Into OverTimeData (HolderNo, OverTimeDate, Confirm) Values ('0002', ?, 1)",
              {civil(2004, 5, 10)});
        c.run("Insert Into AbsentData (HolderNo, ScheDateTime, Confirm) Values ('0001', ?, 0)",
              {civil(2004, 5, 4, 8, 0)});
    }
    // Looks a label up by its object name and returns its text.
    QString shown(QWidget& w, const char* label) { return named<QLabel>(&w, label)->text(); }
};

TEST_F(MonthCloseWindow, ShowsTheFrozenFiguresClosesWithAReasonAndOnlyAdministratorsReopen) {
    // The login holder is set before the window is built, and it decides whether reopen is enabled
    // once the month is closed.
    s->sys.LoginHolderNo = "0001"; // a clerk
    {
        // The braces destroy the clerk's window before the administrator's is built.
        TfrmMonthClose w(*ctx);
        EXPECT_EQ(named<QDateEdit>(&w, "picMonth")->date(), QDate(2004, 5, 1));
        EXPECT_EQ(shown(w, "pnlState"), "Open: changes are written");
        // The five panels read 2, 1, 0, 1 and 2. That is two holders, the one unconfirmed leave,
        // no unconfirmed overtime because the only overtime is confirmed, the one unconfirmed
        // event, and two absent days.
        EXPECT_EQ(shown(w, "pnlHolders") + shown(w, "pnlLeave") + shown(w, "pnlOverTime") +
                      shown(w, "pnlEvents") + shown(w, "pnlAbsent"),
                  "21012");
        named<QPushButton>(&w, "btnCloseMonth")->click(); // no reason: refused
        EXPECT_FALSE(leave::monthState(c, 2004, 5).closed);
        // The refusal is the last message box the fixture recorded.
        EXPECT_EQ(boxes.last(), "Please give a reason!");
        named<QLineEdit>(&w, "edtReason")->setText("May paid");
        named<QPushButton>(&w, "btnCloseMonth")->click();
        EXPECT_TRUE(leave::monthState(c, 2004, 5).closed);
        EXPECT_TRUE(shown(w, "pnlState").startsWith("Closed by 0001 on "));
        EXPECT_TRUE(shown(w, "pnlState").endsWith(": May paid"));
        // Once the month is closed, the clerk can neither close it again nor reopen it.
        EXPECT_FALSE(named<QPushButton>(&w, "btnCloseMonth")->isEnabled());
        EXPECT_FALSE(named<QPushButton>(&w, "btnReopen")->isEnabled());
    }
    s->sys.LoginHolderNo = "0000"; // the administrator
    // The fresh window reads the closed state back from the database.
    TfrmMonthClose w(*ctx);
    ASSERT_TRUE(named<QPushButton>(&w, "btnReopen")->isEnabled());
    // Like a close, a reopen takes its reason from the same edit.
    named<QLineEdit>(&w, "edtReason")->setText("a leave was missing");
    named<QPushButton>(&w, "btnReopen")->click();
    EXPECT_FALSE(leave::monthState(c, 2004, 5).closed);
    EXPECT_EQ(shown(w, "pnlState"), "Open: changes are written");
}

} // namespace
