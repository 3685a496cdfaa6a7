/*
 * Drives the analysis windows on one holder, H1 of Sales, with shift A and a main window built
 * over the fixture's database. The range window is checked on its defaults, its all-month box and
 * its refusal of a first day after the last. The Analyze menu item is run through a modal range
 * choice, and its codes are read back from AttendResult and the attendance grid. evaluateDay then
 * judges single days directly, and the detail window opened from a roster cell is shown to write
 * nothing. Modal windows are answered by handlers set with onModal before the action that opens
 * them.
 */
#include "analysis/DayDetail.h"
#include "analysis/Provisioning.h"
#include "analysis/TfrmAnalyze.h"
#include "analysis/TfrmAnalyzeRange.h"
#include "frame/StartUp.h"
#include "frame/TfrmMain.h"
#include "schema/InitialData.h"
#include "schema/SchemaCheck.h"
#include "support/Gui.h"
#include "support/TestDb.h"
#include "support/WindowFixture.h"
#include "syslib/CivilTime.h"
#include "syslib/Session.h"
#include "ui/Messages.h"
#include "ui/MonthGridUi.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>

using gravo::test::named;

using namespace gravo;
using gravo::test::scalar;

namespace {

// Holder H1 of Sales on shift A (08:00-12:00, 13:00-17:00) on the weekdays of
// March 2026; late and early on Monday 30, a confirmed sick leave on Tuesday 31.
class AnalysisWindows : public gravo::test::WindowFixture {
protected:
    // The fixture's date, Monday 30 March 2026, is what the range window offers by default: day 30
    // in both boxes and month 3.
    AnalysisWindows() : WindowFixture(QDate(2026, 3, 30)) {}
    void SetUp() override {
        WindowFixture::SetUp();
        main = std::make_unique<TfrmMain>(*s, c);
        c.run("Insert Into ShiftType (ShiftNo, ShiftName, StartTime1, EndTime1, StartTime2, "
              "EndTime2, StartCheck1, "
              "EndCheck1, StartCheck2, EndCheck2) Values ('A', 'Day', '08:00', '12:00', '13:00', "
              "'17:00', 1, 1, 1, 1)");
        c.run("Insert Into DepartmentData (DepartmentNo, DepartmentName) Values ('D1', 'Sales')");
        c.run(
            "Insert Into HolderData (HolderNo, HolderName, DepartmentNo, CardNo, PunchCard) Values "
            "('H1', 'Ann', 'D1', 'C1', 1)");
        c.run("Insert Into ControllerData (ControllerID, StationName) Values ('1', 'Front')");
        NullProgress p;
        // Card holders are provisioned for March before any punch is inserted; the tests later
        // read and update H1's AttendResult row.
        analysis::provisionCardHolders(c, 2026, 3, p);
        // The window opens at 07:30, so 07:20 falls outside it. 08:07 is late and 16:52 is early,
        // which makes Monday BA.
        for (const char* t : {"07:20", "08:07", "12:03", "12:58", "16:52"})
            c.run("Insert Into AttendData (ControllerID, CardNo, HolderNo, RecDateTime) Values "
                  "('1', 'C1', 'H1', ?)",
                  {civil(QDate(2026, 3, 30), QTime::fromString(t, "HH:mm"))});
        c.run("Insert Into LeaveData (HolderNo, AttendNo, LeaveDate, FromTime, ToTime, Confirm) "
              "Values "
              "('H1', 'SL', ?, '08:00', '17:00', 1)",
              {civil(2026, 3, 31)});
        // Windows are registered and the grids filled only after all rows are in, so the first
        // refresh already shows H1.
        registerWindows(*main);
        main->fillFilters();
        main->actRefresh();
    }
    std::unique_ptr<TfrmMain> main;
    QString stored(int day) {
        return scalar(c, QString("Select Day%1 From AttendResult Where HolderNo = 'H1'").arg(day))
            .toString();
    }
};

TEST_F(AnalysisWindows, RangeWindowChoosesDaysAndRefusesAnInvertedRange) {
    TfrmAnalyzeRange w(*ctx, main->departmentNames());
    EXPECT_EQ(named<QComboBox>(&w, "cmbFrom")->currentText(), "30");
    EXPECT_EQ(named<QComboBox>(&w, "cmbTo")->currentText(), "30");
    EXPECT_EQ(named<QLabel>(&w, "labMonth")->text(), "3");
    EXPECT_TRUE(named<QPushButton>(&w, "btnCancel")->isDefault());
    // Checking all-month sets 1 to 31 for March. Picking another first day then clears the box
    // again.
    named<QCheckBox>(&w, "chkAllMonth")->setChecked(true);
    EXPECT_EQ(named<QComboBox>(&w, "cmbFrom")->currentText() + "-" +
                  named<QComboBox>(&w, "cmbTo")->currentText(),
              "1-31");
    EXPECT_TRUE(named<QCheckBox>(&w, "chkAllMonth")->isChecked());
    named<QComboBox>(&w, "cmbFrom")->setCurrentText("6");
    EXPECT_FALSE(named<QCheckBox>(&w, "chkAllMonth")->isChecked());
    named<QComboBox>(&w, "cmbTo")->setCurrentText("5");
    w.show();
    // With 6 after 5, the window shows a message box, stays open and is not confirmed. With 7 it
    // confirms and hides.
    w.btnOkClick();
    EXPECT_FALSE(w.confirmed());
    EXPECT_EQ(boxes, QStringList{"Invalid Date"}); // the shipped text of the key
    EXPECT_TRUE(w.isVisible());                    // open for the correction
    named<QComboBox>(&w, "cmbTo")->setCurrentText("7");
    w.btnOkClick();
    EXPECT_TRUE(w.confirmed());
    EXPECT_EQ(w.range().firstDay, 6);
    EXPECT_FALSE(w.isVisible());
}

TEST_F(AnalysisWindows, AnalyzeItemRunsTheRangeAndTheGridsShowTheNewCodes) {
    c.run("Update AttendResult Set Day1 = 'kept'");
    // Set before the trigger, since the range window is modal and blocks until its OK button is
    // clicked.
    gravo::test::onModal<TfrmAnalyzeRange>([](TfrmAnalyzeRange* w) {
        named<QComboBox>(w, "cmbDepartmentName")->setCurrentIndex(1); // Sales
        named<QComboBox>(w, "cmbFrom")->setCurrentText("30");
        named<QComboBox>(w, "cmbTo")->setCurrentText("31");
        named<QPushButton>(w, "btnOk")->click();
    });
    // Only days 30 and 31 are analyzed, so day 1's 'kept' survives.
    main->item("mnuAttendAnalyze")->trigger();
    EXPECT_EQ(stored(30), "BA");
    EXPECT_EQ(stored(31), "SL");
    EXPECT_EQ(stored(1), "kept");
    // In the grid a day sits one column right of its number: column 31 holds day 30.
    EXPECT_EQ(main->attendModel->text(0, 31), "BA");
    EXPECT_EQ(s->sys.CurHolderNo, "H1");
    // Monday yields the late event and the combined one, LA and BA.
    EXPECT_EQ(scalar(c, "Select Count(*) From AbsentData Where AttendNo In ('LA', 'BA')").toInt(),
              2);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('|').toStdString();
}

TEST_F(AnalysisWindows, DetailWindowJudgesTheDayFromItsPunchWindowAndWritesNothing) {
    // Judges Monday under shift A straight from the stored punches.
    const analysis::DayDetail monday = analysis::evaluateDay(c, "H1", QDate(2026, 3, 30), "A");
    EXPECT_EQ(monday.punches.size(), 4); // 07:20 lies before 07:30
    EXPECT_EQ(monday.ev.result.day, "BA");
    EXPECT_EQ(monday.ev.result.startName[0], "Late");
    EXPECT_EQ(monday.ev.result.dayName, "Late and Early");
    const analysis::DayDetail tuesday = analysis::evaluateDay(c, "H1", QDate(2026, 3, 31), "A");
    EXPECT_EQ(tuesday.ev.result.leave[0].code, "SL");
    EXPECT_EQ(tuesday.ev.result.day, "SL");
    EXPECT_EQ(tuesday.ev.result.dayName, "Sick Leave");

    // A double click on Monday's cell of the roster grid opens it.
    QString shown;
    // Reads the detail window's code, holder name, punch row count and section-2 end label, then
    // closes it.
    gravo::test::onModal<TfrmAnalyze>([&](TfrmAnalyze* w) {
        shown = named<QLabel>(w, "labResultCode")->text() + " " +
                named<QLabel>(w, "labHolderName")->text() + " " +
                QString::number(named<QTableWidget>(w, "dgdRecord")->rowCount()) + " " +
                named<QLabel>(w, "pnlEndResult2")->text();
        named<QPushButton>(w, "btnClose")->click();
    });
    named<QTableView>(main, "dgdArrange")->setCurrentIndex(main->arrangeModel->index(0, 31));
    main->actAnalyzeShow();
    // Four punch rows, as evaluateDay counted, and a section-2 end named Leave Early for 16:52.
    EXPECT_EQ(shown, "BA Ann 4 Leave Early");
    // The name column and a day without shift open nothing.
    named<QTableView>(main, "dgdArrange")->setCurrentIndex(main->arrangeModel->index(0, 1));
    main->actAnalyzeShow();
    named<QTableView>(main, "dgdArrange")
        ->setCurrentIndex(main->arrangeModel->index(0, 30)); // Sunday 29
    main->actAnalyzeShow();
    // Day 30 is still empty, so showing details stored nothing, and no cell raised a message box.
    EXPECT_EQ(stored(30), "");
    EXPECT_TRUE(boxes.isEmpty());
}

} // namespace
