/*
 * Drives the leave and overtime input and view windows against a database that the fixture seeds
 * with one department, one two-part shift, two holders and a May 2004 roster for the first holder
 * only. Each test builds a window on the fixture's context and finds its widgets by object name
 * through named. It then checks the outcome in three places: the message boxes recorded in boxes
 * and kinds, the reply the fixture gives through answer, and row counts read back by SQL. Input
 * tests go through append, save, edit, cancel and remove. View tests go through search, department
 * tree clicks, Confirm cell clicks and printing.
 */
#include "leave/TfrmLeaveInput.h"
#include "leave/TfrmLeaveView.h"
#include "leave/TfrmOverTimeInput.h"
#include "leave/TfrmOverTimeView.h"
#include "support/Gui.h"
#include "support/TestDb.h"
#include "support/WindowFixture.h"
#include "syslib/CivilTime.h"
#include "ui/FrozenTableView.h"
#include "ui/ReportPagesUi.h"
#include "ui/TfrmFastReportView.h"
#include "ui/WindowContext.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>

using gravo::test::named;

using namespace gravo;
using gravo::test::scalar;

namespace {

// Two holders of Assembly; Ann Lee (0001) works shift A (08-12, 13-17) every day
// of May 2004 but the weekend of the 8th and 9th; Bob has no roster.
class LeaveWindows : public gravo::test::WindowFixture {
protected:
    // The fixture is built on 2004-05-06. The tests rely on this date as the default day: a new
    // record and its delete prompt fall on the 6th, and the view's range opens as May 1 to 31.
    LeaveWindows() : WindowFixture(QDate(2004, 5, 6)) {}
    void SetUp() override {
        // The base setup runs first, because the inserts below go through c, the connection that
        // the tests also query.
        WindowFixture::SetUp();
        c.run(
            "Insert Into DepartmentData (DepartmentNo, DepartmentName) Values ('D1', 'Assembly')");
        c.run("Insert Into ShiftType (ShiftNo, ShiftName, StartTime1, EndTime1, StartTime2, "
              "EndTime2) "
              "Values ('A', 'Day', '08:00', '12:00', '13:00', '17:00')");
        c.run("Insert Into HolderData (HolderNo, HolderName, DepartmentNo) Values ('0001', 'Ann "
              "Lee', 'D1')");
        c.run("Insert Into HolderData (HolderNo, HolderName, DepartmentNo) Values ('0002', 'Bob "
              "Wu', 'D1')");
        // Builds the column list Day1..Day31 and a matching value for each day. Days 8 and 9 get
        // an empty string, meaning no shift; every other day gets 'A'. For example, d=8 gives ''
        // and d=10 gives 'A'.
        QStringList cols, vals;
        for (int d = 1; d <= 31; ++d) {
            cols << QStringLiteral("Day%1").arg(d);
            vals << (d == 8 || d == 9 ? "''" : "'A'");
        }
        // One roster row covers holder 0001 for the whole month. The month is written as '5', not
        // '05'.
        c.run("Insert Into ArrangeData (HolderNo, YearStr, MonthStr, " + cols.join(',') +
              ") Values ('0001', '2004', '5', " + vals.join(',') + ")");
        // CurHolderNo is the holder that a new record starts with (checked where append fills
        // cmbHolderNo). LoginHolderNo 0002 is the user that the audit rows name in ChangedBy.
        s->sys.CurHolderNo = "0001";
        s->sys.LoginHolderNo = "0002";
    }
    // Reads the first column of the first row and converts it to an int. The tests use it for
    // Count(*) queries.
    int count(const QString& sql) { return scalar(c, sql).toInt(); }
    // Serves both input windows, since each has the edtFromTime and edtToTime fields.
    template <typename W> void fillTimes(W& w, const char* from, const char* to) {
        named<QLineEdit>(&w, "edtFromTime")->setText(from);
        named<QLineEdit>(&w, "edtToTime")->setText(to);
    }
    // Returns an empty string when no box has been shown, so a comparison fails on a mismatch
    // instead of calling last() on an empty list.
    QString lastBox() const { return boxes.isEmpty() ? QString() : boxes.last(); }
};

} // namespace

TEST_F(LeaveWindows, LeaveInputAppendsRefusesEditsAndDeletes) {
    TfrmLeaveInput w(*ctx);
    w.show();
    // Before append, the editor lists nothing and the Days row is hidden. The Days row appears
    // only while appending.
    EXPECT_EQ(w.editor->rowCount(), 0);
    EXPECT_FALSE(w.page.form->isRowVisible(named<QLabel>(&w, "labDays")));
    w.page.buttons.append->click();
    EXPECT_TRUE(named<QComboBox>(&w, "cmbHolderNo")
                    ->currentText()
                    .startsWith("0001=")); // the main window's holder
    EXPECT_TRUE(w.page.form->isRowVisible(named<QLabel>(&w, "labDays")));
    // Selects the first attendance kind whose text starts with SL. The checks below find SL stored
    // in AttendNo.
    named<QComboBox>(&w, "cmbAttendNo")
        ->setCurrentIndex(named<QComboBox>(&w, "cmbAttendNo")->findText("SL", Qt::MatchStartsWith));

    // Each row is a from/to pair and the exact warning it must raise. 12:15-12:45 lies wholly in
    // the 12:00-13:00 break between the shift's halves. 07:00-09:00 starts before 08:00. 25:00 is
    // an hour out of range.
    struct Refusal {
        const char *from, *to, *message;
    } refusals[] = {
        {"", "", "Necessary Fields is empty!\nFrom"},
        {"12:15", "12:45", "Input Time over Arrange!"},
        {"07:00", "09:00", "Input Time over Arrange!"},
        {"25:00", "09:00", "Invalid Time! Hours run 00-23, minutes 00-59\nFrom"},
    };
    for (const Refusal& r : refusals) {
        fillTimes(w, r.from, r.to);
        // A refused save leaves the form in edit mode with a warning box. The count after the loop
        // shows that none of the refusals stored a row.
        EXPECT_FALSE(w.editor->save());
        EXPECT_EQ(lastBox(), r.message);
        EXPECT_EQ(kinds.last(), ui::BoxKind::Warning) << r.message; // a refused input
        EXPECT_TRUE(w.editor->isEditing());
    }
    EXPECT_EQ(count("Select Count(*) From LeaveData"), 0);

    // Thursday 6 to Saturday 8: the Saturday has no shift.
    fillTimes(w, "10:00", "15:00");
    // Three days from Thursday the 6th covers the 6th, 7th and 8th. The 8th has no shift, so only
    // two rows are stored and the final box ends with that skipped date. Each stored row counts
    // 10:00-12:00 plus 13:00-15:00, which gives TotalTime 4.
    named<QComboBox>(&w, "cmbDays")->setCurrentText("3");
    ASSERT_TRUE(w.editor->save()) << lastBox().toStdString();
    EXPECT_TRUE(lastBox().endsWith("2004-05-08")) << lastBox().toStdString();
    EXPECT_FALSE(w.editor->isEditing());
    EXPECT_EQ(count("Select Count(*) From LeaveData Where TotalTime = 4 And Confirm = 0 And "
                    "AttendNo = 'SL'"),
              2);
    // The editor lists only the rows of its search day, the 6th, although two were stored.
    EXPECT_EQ(w.editor->rowCount(), 1); // the search day's
    EXPECT_EQ(named<QLabel>(&w, "pnlTotalTime")->text(), "4");

    // In edit mode the holder cannot change and the Days row is hidden again, so an edit touches
    // one record. Moving To to 13:00 leaves 10:00-12:00 inside the shift, because 12:00-13:00 is
    // the break, so TotalTime becomes 2.
    w.page.buttons.edit->click();
    EXPECT_FALSE(named<QComboBox>(&w, "cmbHolderNo")->isEnabled());
    EXPECT_FALSE(w.page.form->isRowVisible(named<QLabel>(&w, "labDays")));
    named<QLineEdit>(&w, "edtToTime")->setText("13:00");
    ASSERT_TRUE(w.editor->save());
    EXPECT_EQ(count("Select Count(*) From LeaveData Where ToTime = '13:00' And TotalTime = 2"), 1);
    EXPECT_EQ(count("Select Count(*) From LeaveData"), 2);

    // The fixture gives answer as the reply to the next question box; 2 makes the delete prompt
    // decline. The prompt names the attendance kind, the holder's name and the day.
    answer = 2; // Cancel keeps it
    w.page.buttons.remove->click();
    EXPECT_EQ(lastBox(),
              "Delete SL of Ann Lee on 2004-05-06?"); // the record's kind and day, not its key
    EXPECT_EQ(count("Select Count(*) From LeaveData"), 2);
    // Reply 1 accepts the delete, leaving only the row of the 7th.
    answer = 1;
    w.page.buttons.remove->click();
    EXPECT_EQ(count("Select Count(*) From LeaveData"), 1);
    // Every change is audited under the login holder: the two rows of the three-day insert, one
    // edit and one delete.
    EXPECT_EQ(count("Select Count(*) From AuditLog Where ChangedBy = '0002'"),
              4); // 2 inserts, edit, delete

    w.page.buttons.append->click();
    // Bob has no roster row, so no shift can be found for the day and the save is refused. Cancel
    // then leaves edit mode without storing anything.
    named<QComboBox>(&w, "cmbHolderNo")->setCurrentText("0002=Bob Wu");
    fillTimes(w, "08:00", "12:00");
    EXPECT_FALSE(w.editor->save());
    EXPECT_EQ(lastBox(), "This 'Shift' is not exists!");
    w.page.buttons.cancel->click();
    EXPECT_FALSE(w.editor->isEditing());

    // The leave of the 7th is there: a second one over part of it is refused.
    w.page.buttons.append->click();
    // A new leave on the 7th from 14:00 to 16:00 overlaps the stored 10:00-15:00 record. The
    // message quotes that record's date and times, and the form stays in edit mode.
    named<QDateEdit>(&w, "picDate")->setDate(QDate(2004, 5, 7));
    named<QComboBox>(&w, "cmbDays")->setCurrentText("1");
    fillTimes(w, "14:00", "16:00");
    EXPECT_FALSE(w.editor->save());
    EXPECT_TRUE(lastBox().contains(
        "This time overlaps a record already entered for the holder: 2004-05-07 10:00-15:00"))
        << lastBox().toStdString();
    EXPECT_TRUE(w.editor->isEditing());
    EXPECT_EQ(count("Select Count(*) From LeaveData"), 1);
}

TEST_F(LeaveWindows, EnterMovesThroughTheFieldsAndNeverSaves) {
    TfrmLeaveInput w(*ctx);
    w.show();
    // The window is made active and awaited first, because the hasFocus checks below only hold in
    // the active window.
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.page.buttons.append->click();
    // An unknown holder number raises a box as soon as Enter is pressed, before any save.
    named<QComboBox>(&w, "cmbHolderNo")->setCurrentText("9999");
    QTest::keyClick(named<QComboBox>(&w, "cmbHolderNo"), Qt::Key_Return);
    EXPECT_EQ(lastBox(), "This 'No' is not exists!");
    named<QComboBox>(&w, "cmbHolderNo")->setCurrentText("0001=Ann Lee");
    QTest::keyClick(named<QComboBox>(&w, "cmbHolderNo"), Qt::Key_Return);
    // Enter moves the focus in this order: holder, reason, attendance, date, from, to, unit.
    EXPECT_TRUE(named<QLineEdit>(&w, "edtReason")->hasFocus());
    QTest::keyClick(named<QLineEdit>(&w, "edtReason"), Qt::Key_Return);
    EXPECT_TRUE(named<QComboBox>(&w, "cmbAttendNo")->hasFocus());
    QTest::keyClick(named<QComboBox>(&w, "cmbAttendNo"), Qt::Key_Return);
    EXPECT_TRUE(named<QDateEdit>(&w, "picDate")->hasFocus());
    QTest::keyClick(named<QDateEdit>(&w, "picDate"), Qt::Key_Return);
    EXPECT_TRUE(named<QLineEdit>(&w, "edtFromTime")->hasFocus());
    named<QLineEdit>(&w, "edtFromTime")->setText("09:00");
    QTest::keyClick(named<QLineEdit>(&w, "edtFromTime"), Qt::Key_Return);
    // Enter on From copies its time into To. That is why To reads 09:00 before it is typed.
    EXPECT_EQ(named<QLineEdit>(&w, "edtToTime")->text(), "09:00"); // copied on
    EXPECT_TRUE(named<QLineEdit>(&w, "edtToTime")->hasFocus());
    named<QLineEdit>(&w, "edtToTime")->setText("11:00");
    QTest::keyClick(named<QLineEdit>(&w, "edtToTime"), Qt::Key_Return);
    EXPECT_TRUE(named<QComboBox>(&w, "cmbUnit")->hasFocus());
    // The total shows as soon as To is confirmed: 09:00-11:00 inside the shift gives 2 hours.
    EXPECT_EQ(named<QLabel>(&w, "pnlTotalTime")->text(), "2");
    named<QComboBox>(&w, "cmbUnit")->setCurrentText("0.5");
    QTest::keyClick(named<QComboBox>(&w, "cmbUnit"), Qt::Key_Return);
    // Enter on the last field, Unit, still leaves the form in edit mode, and no row is stored.
    EXPECT_TRUE(w.editor->isEditing());
    EXPECT_EQ(count("Select Count(*) From LeaveData"), 0);
}

TEST_F(LeaveWindows, OverTimeInputRefusesOverlapsAndTakesHolidayKindsOnADayOff) {
    TfrmOverTimeInput w(*ctx);
    w.show();
    w.page.buttons.append->click();
    named<QComboBox>(&w, "cmbType")
        ->setCurrentIndex(named<QComboBox>(&w, "cmbType")->findText("PJ", Qt::MatchStartsWith));
    // 16:30-19:00 runs into the shift, which ends at 17:00, so overtime is refused as overlapping
    // the roster. 17:00-19:30 starts right at the shift's end and is accepted.
    fillTimes(w, "16:30", "19:00");
    EXPECT_FALSE(w.editor->save());
    EXPECT_EQ(lastBox(), "Input Time Overlapping Arrange!");
    fillTimes(w, "17:00", "19:30");
    named<QComboBox>(&w, "cmbUnit")->setCurrentText("0.5");
    named<QLineEdit>(&w, "edtTotalTime")->setText("99"); // typed hours are never stored
    ASSERT_TRUE(w.editor->save());
    // The stored total is worked out from the times: 17:00-19:30 is 2.5 hours, whatever was typed
    // in edtTotalTime.
    EXPECT_EQ(scalar(c, "Select TotalTime From OverTimeData").toDouble(), 2.5);

    w.page.buttons.append->click();
    // The 8th has no shift. The PJ kind is refused there with the missing shift message, while JJ
    // is saved on the same day.
    named<QDateEdit>(&w, "picDate")->setDate(QDate(2004, 5, 8));
    fillTimes(w, "09:00", "12:00");
    EXPECT_FALSE(w.editor->save());
    EXPECT_EQ(lastBox(), "This 'Shift' is not exists!");
    named<QComboBox>(&w, "cmbType")
        ->setCurrentIndex(named<QComboBox>(&w, "cmbType")->findText("JJ", Qt::MatchStartsWith));
    ASSERT_TRUE(w.editor->save());
    EXPECT_EQ(count("Select Count(*) From OverTimeData"), 2);
}

TEST_F(LeaveWindows, ViewListsConfirmsByOneClickAndPrintsWhatItListed) {
    const QString leave = "Insert Into LeaveData (HolderNo, AttendNo, LeaveDate, FromTime, ToTime, "
                          "TotalTime, Confirm) "
                          "Values (?, 'SL', ?, '08:00', '12:00', 4, ?)";
    // The rows on 31 May at 23:30 and 1 June at 00:00 test the ends of the default May 1-31 range.
    // The row for 0002 is stored already confirmed.
    c.run(leave, {"0001", civil(2004, 5, 6, 8, 0), 0});
    c.run(leave, {"0002", civil(2004, 5, 7, 8, 0), 1});
    c.run(leave, {"0001", civil(2004, 5, 31, 23, 30), 0});
    c.run(leave, {"0001", civil(2004, 6, 1, 0, 0), 0});
    TfrmLeaveView w(*ctx);
    w.show();
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('|').toStdString(); // opens without a word
    EXPECT_EQ(named<QDateEdit>(&w, "picFromDate")->date(), QDate(2004, 5, 1));
    EXPECT_EQ(named<QDateEdit>(&w, "picToDate")->date(), QDate(2004, 5, 31));
    EXPECT_EQ(w.model->rowCount(), 0); // empty until a choice

    // Each listed row is summarised from column 0 (holder number), column 2 (date) and column 8
    // (Confirm).
    auto listed = [&w] {
        QStringList out;
        for (int r = 0; r < w.model->rowCount(); ++r)
            out << w.model->item(r, 0)->text() + " " + w.model->item(r, 2)->text() + " " +
                       w.model->item(r, 8)->text();
        return out;
    };
    named<QPushButton>(&w, "btnSearch")->click();
    // The search keeps the 31st but leaves out 1 June. It lists rows holder by holder, then by
    // date within each holder.
    EXPECT_EQ(listed(),
              (QStringList{"0001 2004-05-06 0", "0001 2004-05-31 0", "0002 2004-05-07 1"}));

    // A click on column 8 toggles Confirm both in the grid and in the table, and a second click
    // toggles it back. A click on another column changes nothing, so only two audit rows are
    // written.
    w.cellClicked(0, 8);
    EXPECT_EQ(w.model->item(0, 8)->text(), "1");
    EXPECT_EQ(
        scalar(c, "Select Confirm From LeaveData Where LeaveDate < ?", {civil(2004, 5, 7)}).toInt(),
        1);
    w.cellClicked(0, 8);
    EXPECT_EQ(w.model->item(0, 8)->text(), "0");
    w.cellClicked(0, 3); // another column does nothing
    EXPECT_EQ(count("Select Count(*) From AuditLog Where TableName = 'LeaveData'"), 2);

    // Another desktop confirmed the 31st meanwhile: the click says so and shows it.
    c.run("Update LeaveData Set Confirm = 1 Where LeaveDate > ? And LeaveDate < ?",
          {civil(2004, 5, 31), civil(2004, 6, 1)});
    w.cellClicked(1, 8);
    EXPECT_TRUE(lastBox().contains("changed by another user")) << lastBox().toStdString();
    EXPECT_EQ(w.model->item(1, 8)->text(), "1");

    // With the not-confirmed filter only the 6th is left. The last print request's SQL, run with
    // its own values, returns that same single row.
    named<QRadioButton>(&w, "rabNotConfirm")->setChecked(true);
    named<QPushButton>(&w, "btnSearch")->click();
    EXPECT_EQ(listed(), QStringList{"0001 2004-05-06 0"});
    const reports::ReportRequest printed = w.lastRequest();
    QSqlQuery q = c.runNamed(printed.sql, printed.values);
    int printedRows = 0;
    while (q.next())
        ++printedRows;
    EXPECT_EQ(printedRows, 1);

    // A department lists all its records, day by day, whatever the dates.
    QTreeWidgetItem* assembly = named<QTreeWidget>(&w, "tvwDepartment")->topLevelItem(0)->child(0);
    ASSERT_EQ(assembly->text(0), "Assembly");
    Q_EMIT named<QTreeWidget>(&w, "tvwDepartment")->itemClicked(assembly, 0);
    EXPECT_EQ(listed(), (QStringList{"0001 2004-05-06 0", "0002 2004-05-07 1", "0001 2004-05-31 1",
                                     "0001 2004-06-01 0"}));

    // Coming back to the window keeps the range the user searched.
    named<QDateEdit>(&w, "picFromDate")->setDate(QDate(2004, 5, 5));
    // Hiding and showing the window again keeps the From date that the user set.
    w.hide();
    w.show();
    EXPECT_EQ(named<QDateEdit>(&w, "picFromDate")->date(), QDate(2004, 5, 5));
}

TEST_F(LeaveWindows, OverTimeViewListsADepartmentHolderByHolder) {
    const QString ot =
        "Insert Into OverTimeData (HolderNo, AttendNo, OverTimeDate, FromTime, ToTime, TotalTime) "
        "Values (?, 'PJ', ?, '18:00', '20:00', 2)";
    c.run(ot, {"0002", civil(2004, 5, 3, 18, 0)});
    c.run(ot, {"0001", civil(2004, 5, 4, 18, 0)});
    c.run(ot, {"0001", civil(2004, 5, 2, 18, 0)});
    TfrmOverTimeView w(*ctx);
    w.show();
    // Clicking the top tree item lists the overtime rows holder by holder, dates ascending within
    // each holder. A search instead orders them by date, so the 3rd, which belongs to 0002, comes
    // second.
    Q_EMIT named<QTreeWidget>(&w, "tvwDepartment")
        ->itemClicked(named<QTreeWidget>(&w, "tvwDepartment")->topLevelItem(0), 0);
    QStringList order;
    for (int r = 0; r < w.model->rowCount(); ++r)
        order << w.model->item(r, 0)->text() + " " + w.model->item(r, 2)->text().left(10);
    EXPECT_EQ(order, (QStringList{"0001 2004-05-02", "0001 2004-05-04", "0002 2004-05-03"}));
    named<QPushButton>(&w, "btnSearch")->click(); // a search lists day by day
    EXPECT_EQ(w.model->item(0, 2)->text().left(10), "2004-05-02");
    EXPECT_EQ(w.model->item(1, 2)->text().left(10), "2004-05-03");
}

TEST_F(LeaveWindows, OverTimeInputNamesEachEmptyRequiredFieldAndNeverStoresUnitZero) {
    TfrmOverTimeInput w(*ctx);
    w.show();
    // The necessary fields are marked as such.
    for (QWidget* field : {static_cast<QWidget*>(named<QComboBox>(&w, "cmbHolderNo")),
                           static_cast<QWidget*>(named<QLineEdit>(&w, "edtFromTime")),
                           static_cast<QWidget*>(named<QLineEdit>(&w, "edtToTime")),
                           static_cast<QWidget*>(named<QComboBox>(&w, "cmbUnit"))})
        EXPECT_TRUE(qobject_cast<QLabel*>(w.page.form->labelForField(field))->text().endsWith(" *"))
            << field->objectName().toStdString();
    EXPECT_FALSE(
        qobject_cast<QLabel*>(w.page.form->labelForField(named<QLineEdit>(&w, "edtReason")))
            ->text()
            .endsWith(" *"));

    w.page.buttons.append->click();
    named<QComboBox>(&w, "cmbType")
        ->setCurrentIndex(named<QComboBox>(&w, "cmbType")->findText("PJ", Qt::MatchStartsWith));
    // Each case empties or spoils one field. An empty field is named on the line after the
    // warning's first line. A unit that is not a number, or is zero, gets its own warning.
    struct Case {
        const char *holder, *from, *to, *unit, *message;
    } cases[] = {
        {"0001=Ann Lee", "18:00", "20:00", "", "Necessary Fields is empty!\nUnit"},
        {"0001=Ann Lee", "18:00", "", "1", "Necessary Fields is empty!\nTo"},
        {"", "18:00", "20:00", "1", "Necessary Fields is empty!\nNo"},
        {"0001=Ann Lee", "18:00", "20:00", "abc", "The unit must be 1 or 0.5!"},
        {"0001=Ann Lee", "18:00", "20:00", "0", "The unit must be 1 or 0.5!"},
    };
    for (const Case& k : cases) {
        named<QComboBox>(&w, "cmbHolderNo")->setCurrentText(k.holder);
        fillTimes(w, k.from, k.to);
        named<QComboBox>(&w, "cmbUnit")->setCurrentText(k.unit);
        EXPECT_FALSE(w.editor->save()) << k.message;
        EXPECT_EQ(lastBox(), k.message);
        EXPECT_EQ(kinds.last(), ui::BoxKind::Warning);
    }
    EXPECT_EQ(count("Select Count(*) From OverTimeData"), 0);
    // Restores every field to a valid value, so the save succeeds and stores Unit 0.5 as chosen.
    named<QComboBox>(&w, "cmbHolderNo")->setCurrentText("0001=Ann Lee");
    named<QComboBox>(&w, "cmbUnit")->setCurrentText("0.5");
    fillTimes(w, "18:00", "20:30");
    ASSERT_TRUE(w.editor->save());
    EXPECT_EQ(scalar(c, "Select Unit From OverTimeData").toDouble(), 0.5);

    // The overtime delete prompt has the same form as the leave prompt, here naming the PJ kind,
    // and the reply 2 keeps the record.
    answer = 2;
    w.page.buttons.remove->click();
    EXPECT_EQ(lastBox(), "Delete PJ of Ann Lee on 2004-05-06?");
}

TEST_F(LeaveWindows, LeaveListPrintNamesItsPeriodAndEachDayOnce) {
    c.run("Insert Into LeaveData (HolderNo, AttendNo, LeaveDate, FromTime, ToTime, TotalTime, "
          "Confirm) "
          "Values ('0001', 'SL', ?, '08:00', '17:00', 8, 0)",
          {civil(2004, 5, 6, 8, 0)});
    TfrmLeaveView w(*ctx);
    w.show();
    // Moving From to the 3rd makes the printed period start there. The grid's date cell holds the
    // date alone.
    named<QDateEdit>(&w, "picFromDate")->setDate(QDate(2004, 5, 3));
    named<QPushButton>(&w, "btnSearch")->click();
    // The grid shows the day once too: the times have columns of their own.
    EXPECT_EQ(w.model->item(0, 2)->text(), "2004-05-06");
    named<QPushButton>(&w, "btnPrint")->click();
    // The print preview opens as a child of the fixture's host, found by object name. Its text has
    // the searched period, each record as its date with its from and to times, and no seconds.
    auto* preview = host->findChild<TfrmFastReportView*>("frmFastReportView");
    ASSERT_NE(preview, nullptr) << boxes.join('|').toStdString();
    const QString text = named<reports::ReportPages>(preview, "frPreview1")->report().plainText();
    EXPECT_TRUE(text.contains("2004-05-03 ~ 2004-05-31")) << text.toStdString();
    EXPECT_TRUE(text.contains("2004-05-06 08:00 - 17:00")) << text.toStdString();
    EXPECT_FALSE(text.contains("08:00:00")) << text.toStdString();
    // A department's list takes every day.
    Q_EMIT named<QTreeWidget>(&w, "tvwDepartment")
        ->itemClicked(named<QTreeWidget>(&w, "tvwDepartment")->topLevelItem(0)->child(0), 0);
    named<QPushButton>(&w, "btnPrint")->click();
    EXPECT_TRUE(named<reports::ReportPages>(preview, "frPreview1")
                    ->report()
                    .plainText()
                    .contains("all dates"));
}

// A long name in a narrow window: No, Name and Confirm stay at the left whatever
// the sideways scroll, and a click on Confirm there confirms the record.
TEST_F(LeaveWindows, NumberNameAndConfirmStayInSightOfALongName) {
    // The name is cut to 45 characters, and the same value is then checked in the name cell's
    // tooltip.
    const QString longName = QString("Maximiliana Konstantinopoulou-Vandenberghe Jr").left(45);
    c.run("Update HolderData Set HolderName = ? Where HolderNo = '0001'", {longName});
    const QString leave = "Insert Into LeaveData (HolderNo, AttendNo, LeaveDate, FromTime, ToTime, "
                          "TotalTime, Reason, "
                          "Confirm) Values (?, 'SL', ?, '08:00', '12:00', 4, ?, 0)";
    c.run(leave, {"0001", civil(2004, 5, 6, 8, 0), QString(50, 'r')});
    c.run(leave, {"0002", civil(2004, 5, 7, 8, 0), "Dentist"});
    // The checks run once for the leave view and once for the overtime view. The overtime row is
    // inserted only in the second pass, and the unique_ptr destroys each window when its pass
    // ends.
    for (const bool leaveView : {true, false}) {
        SCOPED_TRACE(leaveView ? "leave" : "overtime");
        std::unique_ptr<ui::ListWindow> w;
        if (leaveView) {
            auto* v = new TfrmLeaveView(*ctx);
            w.reset(v);
            v->resize(520, 480);
            v->show();
            v->search();
        } else {
            c.run("Insert Into OverTimeData (HolderNo, AttendNo, OverTimeDate, FromTime, ToTime, "
                  "TotalTime, Confirm) "
                  "Values ('0001', 'PJ', ?, '18:00', '20:00', 2, 0)",
                  {civil(2004, 5, 6, 18, 0)});
            auto* v = new TfrmOverTimeView(*ctx);
            w.reset(v);
            v->resize(520, 480);
            v->show();
            v->search();
        }
        ASSERT_GE(w->model->rowCount(), 1);
        auto* g = named<ui::FrozenTableView>(w, leaveView ? "dgdLeave" : "dgdOverTime");
        // The frozen columns are No (0), Name (1) and Confirm (8). Confirm is moved to visual
        // position 2, so it sits right after the name.
        EXPECT_EQ(g->frozenColumns(), (QList<int>{0, 1, 8}));
        EXPECT_EQ(g->horizontalHeader()->visualIndex(8), 2); // Confirm right after the name
        // The name gives way before it hides the rest of the grid; its hint has it whole.
        EXPECT_LE(g->frozenWidth(), g->viewport()->width() * 3 / 5 + 1);
        EXPECT_EQ(w->model->item(0, 1)->toolTip(), longName);

        // The user widens the reason: the grid scrolls sideways.
        g->horizontalHeader()->setSectionResizeMode(7, QHeaderView::Interactive);
        g->setColumnWidth(7, 1500);
        QApplication::processEvents();
        g->horizontalScrollBar()->setValue(g->horizontalScrollBar()->maximum());
        ASSERT_GT(g->horizontalScrollBar()->maximum(), 0); // there is something to scroll
        // At full scroll the frozen part lies over the left edge of the viewport, exactly as wide
        // as frozenWidth. Its three columns lie wholly inside it, and other columns, such as the
        // date, are hidden there.
        QTableView* f = g->frozenPart();
        ASSERT_TRUE(f->isVisible());
        EXPECT_EQ(f->geometry().left(), g->viewport()->geometry().left());
        EXPECT_EQ(f->geometry().width(), g->frozenWidth());
        for (int col : {0, 1, 8}) {
            EXPECT_FALSE(f->isColumnHidden(col)) << col;
            EXPECT_GE(f->columnViewportPosition(col), 0) << col;
            EXPECT_LE(f->columnViewportPosition(col) + f->columnWidth(col), f->viewport()->width())
                << col;
        }
        EXPECT_TRUE(f->isColumnHidden(2));

        // A click on the Confirm cell of the frozen part confirms the record, just as a click in
        // the main grid would. Each pass confirms one row, which the two final counts check.
        const QRect cell = f->visualRect(w->model->index(0, 8));
        QTest::mouseClick(f->viewport(), Qt::LeftButton, {}, cell.center());
        EXPECT_EQ(w->model->item(0, 8)->text(), "1");
    }
    EXPECT_EQ(count("Select Count(*) From LeaveData Where Confirm = 1"), 1);
    EXPECT_EQ(count("Select Count(*) From OverTimeData Where Confirm = 1"), 1);
}
