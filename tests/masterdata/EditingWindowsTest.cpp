/*
 * Exercises the master-data windows (occupations, gates, groups, attendance codes, departments,
 * holders, shifts, rosters, rules and holidays) through their editing pages against a new test
 * database whose working month is February 2004. One table-driven test runs every editing page
 * through append, duplicate and empty-field refusals, save, edit, cancel and a refused then
 * confirmed delete. The other tests follow window-specific rules such as PIN storage and audit,
 * punch-card rosters, clock fields, built-in rows and closed months. Dialog replies are set
 * through answer before an action, and the message texts shown are read back from boxes. Counts
 * and scalar queries on c check what reached the database.
 */
#include "leave/MonthClose.h"
#include "masterdata/Shifts.h"
#include "masterdata/TfrmArrange.h"
#include "masterdata/TfrmAttendanceRule.h"
#include "masterdata/TfrmAttendType.h"
#include "masterdata/TfrmController.h"
#include "masterdata/TfrmHolder.h"
#include "masterdata/TfrmHoliday.h"
#include "masterdata/TfrmOccupation.h"
#include "masterdata/TfrmShift.h"
#include "masterdata/TfrmSystem.h"
#include "schema/InitialData.h"
#include "schema/SchemaCheck.h"
#include "support/Gui.h"
#include "support/TestDb.h"
#include "support/WindowFixture.h"
#include "syslib/Pin.h"
#include "syslib/Session.h"
#include "ui/EditingPage.h"
#include "ui/Messages.h"
#include "ui/WindowContext.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

using gravo::test::named;

using namespace gravo;
using gravo::test::scalar;

namespace {

class MasterWindows : public gravo::test::WindowFixture {
protected:
    // The date places the working month in February 2004, which both punch-card rosters and the
    // birthday calendar follow below.
    MasterWindows() : WindowFixture(QDate(2004, 2, 10)) {}
    // Runs a scalar query with optional bound values and reads the result as an int; a NULL result
    // reads as 0.
    int count(const QString& sql, const db::Values& v = {}) { return scalar(c, sql, v).toInt(); }
};

// One page of a window under the editing pattern.
struct PageCase {
    // Label passed to SCOPED_TRACE so that a failure names its page.
    const char* name;
    // Builds the dialog with new and returns it together with the page under test; the test then
    // takes ownership of the dialog.
    std::function<std::pair<QDialog*, ui::EditingPage*>(ui::WindowContext&)> open;
    // Object names of the number and name line edits inside the dialog.
    const char* numberField;
    const char* nameField;
    // Table, key column and name column, used to count rows and to look up the saved name by key.
    const char* table;
    const char* key;
    const char* nameColumn;
    const char* existing;                  // a number already present
    bool databaseRefusesDuplicate = false; // gates: no look-up, Append keeps the fields
    bool numberEditableOnEdit = false;     // codes not built in may change their number
};

} // namespace

TEST_F(MasterWindows, EveryEditingPageFollowsThePattern) {
    // One row per table gives each case a number to collide with; group 0000 and code LA already
    // come with a new database.
    c.run("Insert Into OccupationTitle (TitleNo, TitleName) Values ('T1', 'Lead')");
    c.run("Insert Into OccupationType (TypeNo, TypeName) Values ('Y1', 'Worker')");
    c.run("Insert Into ControllerData (ControllerID, StationName) Values ('1', 'Gate')");
    c.run("Insert Into DepartmentData (DepartmentNo, DepartmentName) Values ('D1', 'Assembly')");
    c.run("Insert Into ShiftType (ShiftNo, ShiftName) Values ('A', 'Day')");
    // Both occupation pages live in one window: page 0 returns the titles editor, any other value
    // the types editor.
    auto occupation = [](int page) {
        return [page](ui::WindowContext& m) {
            auto* w = new TfrmOccupation(m);
            return std::pair<QDialog*, ui::EditingPage*>{w, page == 0 ? w->titles : w->types};
        };
    };
    const PageCase cases[] = {
        {"titles", occupation(0), "edtTitleNo", "edtTitleName", "OccupationTitle", "TitleNo",
         "TitleName", "T1"},
        {"types", occupation(1), "edtTypeNo", "edtTypeName", "OccupationType", "TypeNo", "TypeName",
         "Y1"},
        {"controllers",
         [](ui::WindowContext& m) {
             auto* w = new TfrmController(m);
             return std::pair<QDialog*, ui::EditingPage*>{w, w->editor};
         },
         "edtControllerID", "edtStationName", "ControllerData", "ControllerID", "StationName", "1",
         true},
        {"groups",
         [](ui::WindowContext& m) {
             auto* w = new TfrmSystem(m);
             return std::pair<QDialog*, ui::EditingPage*>{w, w->editor};
         },
         "edtGroupNo", "edtGroupName", "GroupData", "GroupNo", "GroupName", "0000"},
        {"attend types",
         [](ui::WindowContext& m) {
             auto* w = new TfrmAttendType(m);
             return std::pair<QDialog*, ui::EditingPage*>{w, w->editor};
         },
         "edtAttendNo", "edtAttendName", "AttendType", "AttendNo", "AttendName", "LA", false, true},
        {"departments",
         [](ui::WindowContext& m) {
             auto* w = new TfrmHolder(m);
             return std::pair<QDialog*, ui::EditingPage*>{w, w->departments};
         },
         "edtDepartmentNo", "edtDepartmentName", "DepartmentData", "DepartmentNo", "DepartmentName",
         "D1"},
        {"shifts",
         [](ui::WindowContext& m) {
             auto* w = new TfrmShift(m);
             return std::pair<QDialog*, ui::EditingPage*>{w, w->editor};
         },
         "edtTypeShiftNo", "edtTypeShiftName", "ShiftType", "ShiftNo", "ShiftName", "A"},
    };
    // SCOPED_TRACE tags every failure inside the loop with the case's name.
    for (const PageCase& pc : cases) {
        SCOPED_TRACE(pc.name);
        // The dialog goes straight into a unique_ptr, so it is deleted when the case ends, even
        // after a failed ASSERT returns early.
        auto [window, page] = pc.open(*ctx);
        std::unique_ptr<QDialog> owner(window);
        auto* number = window->findChild<QLineEdit*>(pc.numberField);
        auto* name = window->findChild<QLineEdit*>(pc.nameField);
        ASSERT_TRUE(number && name);
        // Row count at the start; after the refused duplicate and the final confirmed delete it
        // must come back to this number.
        const QString countSql = QString("Select Count(*) From %1").arg(pc.table);
        const int before = count(countSql);
        const QString lookup =
            QString("Select %1 From %2 Where %3 = ?").arg(pc.nameColumn, pc.table, pc.key);

        // Text typed before Append: a page that proposes a number must replace it with a free one,
        // and a gate page must clear it.
        number->setText("typed before");
        page->append();
        EXPECT_TRUE(page->isEditing());
        EXPECT_TRUE(number->isEnabled());
        if (!pc.databaseRefusesDuplicate) {
            EXPECT_FALSE(number->text().isEmpty()); // a number proposed, and a free one
            EXPECT_FALSE(page->store().exists(number->text())) << number->text().toStdString();
            EXPECT_TRUE(name->text().isEmpty());
        } else {
            EXPECT_TRUE(number->text().isEmpty()); // typing "1" gives "1", not "71"
        }

        // a number that exists is refused in the system's words, whoever finds it
        number->setText(pc.existing);
        name->setText("Dup");
        boxes.clear();
        // Save returns false and stays in editing mode, with exactly one message and no new row.
        EXPECT_FALSE(page->save());
        EXPECT_TRUE(page->isEditing());
        EXPECT_EQ(boxes, QStringList{"This Record Number is exist!"});
        EXPECT_EQ(count(countSql), before);

        // an empty necessary field is refused, named, and its label marked
        number->setText("Z9");
        // Two blanks count as empty.
        name->setText("  ");
        boxes.clear();
        if (QString(pc.table) != "ControllerData") { // a gate needs only its ID
            // The name field sits in a QFormLayout whose label ends in " *" when the field is
            // required; the message repeats that label without those two characters.
            auto* form = qobject_cast<QFormLayout*>(name->parentWidget()->layout());
            ASSERT_TRUE(form);
            auto* label = qobject_cast<QLabel*>(form->labelForField(name));
            ASSERT_TRUE(label);
            EXPECT_TRUE(label->text().endsWith(" *")) << label->text().toStdString();
            EXPECT_FALSE(page->save());
            EXPECT_EQ(boxes,
                      QStringList{"Necessary Fields is empty!\n" + label->text().chopped(2)});
        }
        // The apostrophe must reach the database and come back unchanged.
        name->setText("Fresh O'Name");
        ASSERT_TRUE(page->save()) << boxes.join('|').toStdString();
        EXPECT_FALSE(page->isEditing());
        EXPECT_EQ(scalar(c, lookup, {"Z9"}).toString(), "Fresh O'Name");
        // After saving, the page's current key is the new number.
        EXPECT_EQ(page->currentKey(), "Z9");

        // edit: the number stays; cancel writes nothing, save writes
        page->edit();
        // Only the attendance-code case expects the number to stay enabled while editing.
        EXPECT_EQ(number->isEnabled(), pc.numberEditableOnEdit);
        name->setText("Changed");
        page->cancel();
        EXPECT_EQ(name->text(), "Fresh O'Name");
        EXPECT_EQ(scalar(c, lookup, {"Z9"}).toString(), "Fresh O'Name");
        page->edit();
        name->setText("Changed");
        ASSERT_TRUE(page->save());
        EXPECT_EQ(scalar(c, lookup, {"Z9"}).toString(), "Changed");

        // delete: the question names the record; refused, then confirmed
        answer = 2;
        boxes.clear();
        page->remove();
        // The question names the record by its current name and number, "Changed" after the last
        // save, and refusing it keeps the row.
        EXPECT_EQ(boxes, QStringList{"Delete Changed (Z9)?"});
        EXPECT_EQ(count(countSql), before + 1);
        answer = 1;
        page->remove();
        EXPECT_EQ(count(countSql), before);
    }
}

TEST_F(MasterWindows, BuiltInGroupAndCodesCannotBeDeleted) {
    TfrmSystem groups(*ctx);
    // The group window opens on the built-in group 0000. Its delete button is disabled, and
    // calling remove directly still deletes nothing.
    EXPECT_EQ(groups.editor->currentKey(), "0000");
    EXPECT_FALSE(groups.page.buttons.remove->isEnabled());
    groups.editor->remove();
    EXPECT_EQ(count("Select Count(*) From GroupData"), 1);

    // Close Month lives in GroupRight: without a row the group takes its GroupLevel
    // flag; the box writes the row and leaves the flags as they are.
    auto* closeMonth = named<QCheckBox>(&groups, "chkCloseMonth");
    EXPECT_TRUE(closeMonth->isChecked());
    groups.editor->edit();
    closeMonth->setChecked(false);
    ASSERT_TRUE(groups.editor->save());
    const char* granted = "Select Granted From GroupRight Where GroupNo = ? And RightName = ?";
    // Unchecking writes one GroupRight row with Granted 0, while GroupLevel stays 1.
    EXPECT_EQ(count(granted, {"0000", "CloseMonth"}), 0);
    EXPECT_EQ(count("Select Count(*) From GroupRight"), 1);
    EXPECT_EQ(count("Select GroupLevel From GroupData Where GroupNo = '0000'"), 1);
    // A newly opened window reads the stored row and shows the box unchecked.
    EXPECT_FALSE(TfrmSystem(*ctx).findChild<QCheckBox*>("chkCloseMonth")->isChecked());

    groups.editor->append(); // copies the rights shown, like the flags
    EXPECT_FALSE(closeMonth->isChecked());
    // Group 0007, saved with the box checked, gets its own row with Granted 1.
    groups.findChild<QLineEdit*>("edtGroupNo")->setText("0007");
    groups.findChild<QLineEdit*>("edtGroupName")->setText("Payroll");
    closeMonth->setChecked(true);
    ASSERT_TRUE(groups.editor->save());
    EXPECT_EQ(count(granted, {"0007", "CloseMonth"}), 1);
    // After reloading each group, the box shows that group's own right: unchecked for 0000,
    // checked for 0007.
    groups.editor->reload("0000");
    groups.editor->toEdit();
    EXPECT_FALSE(closeMonth->isChecked()); // shown per group
    groups.editor->reload("0007");
    groups.editor->toEdit();
    EXPECT_TRUE(closeMonth->isChecked());
    // Deleting group 0007 removes its GroupRight rows too.
    groups.editor->remove();
    EXPECT_EQ(count("Select Count(*) From GroupRight Where GroupNo = '0007'"), 0);

    TfrmAttendType types(*ctx);
    EXPECT_EQ(types.editor->currentKey(), "V"); // the first code of group 0
    EXPECT_FALSE(types.page.buttons.remove->isEnabled());
    // A built-in code keeps its number fixed while its name can change; the new name is also
    // written to ManagerIni in the AttendType section, keyed by the code.
    types.editor->edit();
    EXPECT_FALSE(types.findChild<QLineEdit*>("edtAttendNo")->isEnabled());
    types.findChild<QLineEdit*>("edtAttendName")->setText("Missing");
    ASSERT_TRUE(types.editor->save());
    EXPECT_EQ(s->ManagerIni.readString("AttendType", types.editor->currentKey()), "Missing");

    // a code saved on the Leave tab belongs to group 3
    named<QTabBar>(&types, "tabType")->setCurrentIndex(3);
    // QQ is typed over whatever number Append proposed on tab 3.
    types.editor->append();
    types.findChild<QLineEdit*>("edtAttendNo")->setText("QQ");
    types.findChild<QLineEdit*>("edtAttendName")->setText("Quiet Leave");
    ASSERT_TRUE(types.editor->save());
    EXPECT_EQ(scalar(c, "Select AttendGroup From AttendType Where AttendNo = 'QQ'").toString(),
              "3");
}

TEST_F(MasterWindows, DuplicateGateIsRefusedByTheDatabaseAndCancelDiscardsIt) {
    c.run("Insert Into ControllerData (ControllerID, StationName) Values ('7', 'Gate')");
    TfrmController w(*ctx);
    // Gate 7 already exists, so this duplicate is only caught when the insert fails, yet the
    // window shows the same standard message.
    w.editor->append();
    w.findChild<QLineEdit*>("edtControllerID")->setText("7");
    w.findChild<QLineEdit*>("edtStationName")->setText("Other");
    EXPECT_FALSE(w.editor->save());
    EXPECT_EQ(boxes, QStringList{"This Record Number is exist!"}); // not the driver's text
    // Cancel drops the unsaved append and shows gate 7 again, whose station is Gate.
    w.editor->cancel();
    EXPECT_EQ(w.findChild<QLineEdit*>("edtStationName")->text(), "Gate");
    EXPECT_EQ(count("Select Count(*) From ControllerData"), 1);
}

TEST_F(MasterWindows, HolderWindowSetsPinsAndPunchCardAndNeverShowsAStoredPin) {
    c.run("Insert Into DepartmentData (DepartmentNo, DepartmentName) Values ('D1', 'Assembly')");
    TfrmHolder w(*ctx);
    w.holders->append();
    w.findChild<QLineEdit*>("edtHolderNo")->setText("0100");
    w.findChild<QLineEdit*>("edtHolderName")->setText("Ann");
    w.findChild<QLineEdit*>("edtCardNo")->setText("C100");
    // Department combo entries read "number=name", and only the number is stored.
    named<QComboBox>(&w, "cmbDepartmentNo")->setCurrentText("D1=Assembly");
    // The PIN is stored in a form that checkPin accepts for 4321, and the field is emptied after
    // the save.
    named<QLineEdit>(&w, "edtHolderPIN")->setText("4321");
    // With punch card on, the button reads Yes and saving creates the roster row for February, the
    // working month.
    named<QToolButton>(&w, "btnPunchCard")->setChecked(true);
    EXPECT_EQ(named<QToolButton>(&w, "btnPunchCard")->text(), "Yes");
    ASSERT_TRUE(w.holders->save()) << boxes.join('|').toStdString();
    EXPECT_EQ(scalar(c, "Select DepartmentNo From HolderData Where HolderNo = '0100'").toString(),
              "D1");
    const QString pin =
        scalar(c, "Select HolderPIN From HolderData Where HolderNo = '0100'").toString();
    EXPECT_EQ(checkPin(pin, "4321"), PinCheck::Right);
    EXPECT_TRUE(named<QLineEdit>(&w, "edtHolderPIN")->text().isEmpty());
    EXPECT_EQ(count("Select Count(*) From ArrangeData Where HolderNo = '0100' And MonthStr = '2'"),
              1);

    w.holders->edit();
    EXPECT_FALSE(w.findChild<QLineEdit*>("edtHolderNo")->isEnabled()); // saved here: number fixed
    // Clearing Punch Card asks first, naming the months that go; January stays.
    c.run("Insert Into ArrangeData (HolderNo, YearStr, MonthStr) Values ('0100', '2004', '1')");
    named<QToolButton>(&w, "btnPunchCard")->setChecked(false);
    // Refusing the question aborts the save and keeps both roster rows.
    answer = 2;
    boxes.clear();
    EXPECT_FALSE(w.holders->save());
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].contains("2004-02")) << boxes[0].toStdString();
    EXPECT_FALSE(boxes[0].contains("2004-01"));
    EXPECT_EQ(count("Select Count(*) From ArrangeData Where HolderNo = '0100'"), 2);
    // Confirming deletes February only. The stored PIN is unchanged because the field was left
    // empty.
    answer = 1;
    ASSERT_TRUE(w.holders->save());
    EXPECT_EQ(count("Select Count(*) From ArrangeData Where HolderNo = '0100'"), 1);
    EXPECT_EQ(count("Select Count(*) From ArrangeData Where HolderNo = '0100' And MonthStr = '1'"),
              1);
    EXPECT_EQ(scalar(c, "Select HolderPIN From HolderData Where HolderNo = '0100'").toString(),
              pin);

    w.holders->edit();
    // A photo path of 60 x's in a missing directory makes the save fail with one message naming
    // PhotoPath.
    w.setPhoto("/nowhere/" + QString(60, 'x') + ".jpg");
    boxes.clear();
    EXPECT_FALSE(w.holders->save());
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].contains("PhotoPath"));
}

TEST_F(MasterWindows, AppendKeepsTheShownHoldersFieldsButNeverHisPin) {
    c.run("Insert Into DepartmentData (DepartmentNo, DepartmentName) Values ('D1', 'Assembly')");
    TfrmHolder w(*ctx);
    w.holders->append();
    w.findChild<QLineEdit*>("edtHolderNo")->setText("0100");
    w.findChild<QLineEdit*>("edtHolderName")->setText("Ann");
    named<QComboBox>(&w, "cmbDepartmentNo")->setCurrentText("D1=Assembly");
    named<QLineEdit>(&w, "edtHolderPIN")->setText("4321");
    ASSERT_TRUE(w.holders->save()) << boxes.join('|').toStdString();
    const QString annPin =
        scalar(c, "Select HolderPIN From HolderData Where HolderNo = '0100'").toString();

    // A PIN typed while editing Ann and then cancelled must not reach the next holder either.
    w.holders->edit();
    named<QLineEdit>(&w, "edtHolderPIN")->setText("9999");
    w.holders->cancel();
    // Append after the cancel: the PIN field is empty, while the department carries over from Ann.
    w.holders->append();
    EXPECT_TRUE(named<QLineEdit>(&w, "edtHolderPIN")->text().isEmpty());
    EXPECT_EQ(named<QComboBox>(&w, "cmbDepartmentNo")->currentText(),
              "D1=Assembly"); // kept from Ann
    w.findChild<QLineEdit*>("edtHolderNo")->setText("0101");
    w.findChild<QLineEdit*>("edtHolderName")->setText("Bob");
    ASSERT_TRUE(w.holders->save()) << boxes.join('|').toStdString();
    EXPECT_EQ(scalar(c, "Select DepartmentNo From HolderData Where HolderNo = '0101'").toString(),
              "D1");
    // Bob's PIN is NULL or empty, and Ann's stored PIN is untouched.
    EXPECT_EQ(scalar(c, "Select Coalesce(HolderPIN, '') From HolderData Where HolderNo = '0101'")
                  .toString(),
              "");
    EXPECT_EQ(scalar(c, "Select HolderPIN From HolderData Where HolderNo = '0100'").toString(),
              annPin);
}

TEST_F(MasterWindows, RuleWindowSavesTheSelectedDepartment) {
    c.run("Insert Into DepartmentData (DepartmentNo, DepartmentName) Values ('D1', 'One')");
    c.run("Insert Into DepartmentData (DepartmentNo, DepartmentName) Values ('D2', 'Two')");
    // Holders 1 and 2 are in department One and holder 3 in Two, each with a rule row and a
    // February standard time of 176.
    for (auto h : {std::pair{"1", "D1"}, {"2", "D1"}, {"3", "D2"}}) {
        c.run("Insert Into HolderData (HolderNo, HolderName, DepartmentNo) Values (?, ?, ?)",
              {h.first, QString("N") + h.first, h.second});
        c.run("Insert Into AttendRule (HolderNo) Values (?)", {h.first});
        c.run("Insert Into WorkTimeData (HolderNo, YearStr, MonthStr, StandardTime) Values (?, "
              "'2004', '2', 176)",
              {h.first});
    }
    TfrmAttendanceRule w(*ctx);
    // The tree's first top-level item holds the departments; its first child is One, holding its
    // two holders.
    QTreeWidgetItem* one = named<QTreeWidget>(&w, "trvDepartment")->topLevelItem(0)->child(0);
    ASSERT_EQ(one->text(0), "One");
    EXPECT_EQ(one->childCount(), 2);
    // Selecting One makes each save below apply to holders 1 and 2 only.
    named<QTreeWidget>(&w, "trvDepartment")->setCurrentItem(one);
    w.findChild<QSpinBox*>("sdtLaterLate")->setValue(12);
    w.findChild<QLineEdit*>("edtDeLateOneTimes")->setText("1.5");
    EXPECT_FALSE(w.btnSaveClick()); // not a whole number: nothing written
    EXPECT_EQ(count("Select Count(*) From AttendRule Where LaterLate = 12"), 0);
    w.findChild<QLineEdit*>("edtDeLateOneTimes")->setText("20");
    EXPECT_TRUE(w.btnSaveClick());
    EXPECT_EQ(count("Select Count(*) From AttendRule Where LaterLate = 12 And DeLateOneTimes = 20"),
              2);
    // Holder 3, in Two, keeps LaterLate 5, the value its rule row got on insert.
    EXPECT_EQ(count("Select LaterLate From AttendRule Where HolderNo = '3'"), 5);
    // After the first save all three standard times still read 176.
    EXPECT_EQ(count("Select Count(*) From WorkTimeData Where StandardTime = 176"), 3);
    w.findChild<QSpinBox*>("sdtStandardTime")->setValue(150);
    EXPECT_TRUE(w.btnSaveClick());
    // Setting 150 reaches only the two rows of department One.
    EXPECT_EQ(count("Select Count(*) From WorkTimeData Where StandardTime = 150"), 2);

    // holiday arrangement: Single rests on Sunday only, a weekday click makes it Custom
    w.findChild<QRadioButton*>("ragHoArrange1")->click();
    EXPECT_FALSE(w.findChild<QToolButton*>("btnHoSaturday")->isChecked());
    EXPECT_TRUE(w.findChild<QToolButton*>("btnHoSunday")->isChecked());
    w.findChild<QToolButton*>("btnHoMonday")->click();
    EXPECT_TRUE(w.findChild<QRadioButton*>("ragHoArrange3")->isChecked());
}

TEST_F(MasterWindows, NewDatabaseHoldsTheInitialCodes) {
    EXPECT_EQ(count("Select Count(*) From AttendType Where CheckMark = 1"), 5);
    EXPECT_EQ(count("Select Count(*) From AttendType Where AttendGroup = '1'"), 3);
    EXPECT_EQ(scalar(c, "Select AttendName From AttendType Where AttendNo = 'SL'").toString(),
              "Sick Leave");
    EXPECT_EQ(scalar(c, "Select AttendGroup From AttendType Where AttendNo = 'DK'").toString(),
              "3");
}

TEST_F(MasterWindows, ShiftWindowSectionsTogglesAndDepartmentRows) {
    c.run("Insert Into DepartmentData (DepartmentNo, DepartmentName) Values ('D1', 'One')");
    c.run("Insert Into DepartmentData (DepartmentNo, DepartmentName) Values ('D2', 'Two')");
    TfrmShift w(*ctx);
    w.editor->append();
    // Append proposes 08:00 for the first start and 17:00 for the second end.
    EXPECT_EQ(w.findChild<QLineEdit*>("edtTypeStartTime1")->displayText(), "08:00");
    EXPECT_EQ(w.findChild<QLineEdit*>("edtTypeEndTime2")->displayText(), "17:00");
    w.findChild<QLineEdit*>("edtTypeShiftNo")->setText("N");
    w.findChild<QLineEdit*>("edtTypeShiftName")->setText("Night");
    // A cycle time that is not a number is saved as 0, not refused.
    w.findChild<QLineEdit*>("edtTypeCycleTime")->setText("abc");
    QToolButton* endCheck = w.checkPanel("pnlTypeEndCheck1");
    // Clicking the first end-check panel turns it to Punch Card; EndCheck1 + 10 × StartCheck1 = 1
    // then means end check 1 and start check 0.
    endCheck->click();
    EXPECT_EQ(endCheck->text(), "Punch Card");
    ASSERT_TRUE(w.editor->save()) << boxes.join('|').toStdString();
    EXPECT_EQ(count("Select CycleTime From ShiftType Where ShiftNo = 'N'"), 0);
    EXPECT_EQ(count("Select EndCheck1 + 10 * StartCheck1 From ShiftType Where ShiftNo = 'N'"), 1);
    // An unused section is stored as the empty mask "  :  ", which leaves two sections in use.
    EXPECT_EQ(scalar(c, "Select StartTime3 From ShiftType Where ShiftNo = 'N'").toString(),
              "  :  ");
    const auto shift = masterdata::Shifts(c).shifts().find("N");
    EXPECT_EQ(masterdata::Shifts::sectionsInUse(shift), 2);
    // Saving the new shift adds one unselected DepartmentShift row per department, two here.
    EXPECT_EQ(count("Select Count(*) From DepartmentShift Where ShiftNo = 'N' And ShiftSelect = 0"),
              2);

    // Clicking column 3 of the department grid toggles ShiftSelect for that row: the first click
    // gives 1, the second 0.
    w.showDepartments();
    ASSERT_EQ(named<QTableView>(&w, "dgdSet")->model()->rowCount(), 2);
    const QModelIndex cell = named<QTableView>(&w, "dgdSet")->model()->index(0, 3);
    w.dgdSetClicked(cell);
    EXPECT_EQ(
        count(
            "Select ShiftSelect From DepartmentShift Where ShiftNo = 'N' And DepartmentNo = 'D1'"),
        1);
    w.dgdSetClicked(cell);
    EXPECT_EQ(
        count(
            "Select ShiftSelect From DepartmentShift Where ShiftNo = 'N' And DepartmentNo = 'D1'"),
        0);

    answer = 1;
    // Confirmed removal of the shift deletes its department rows too.
    w.editor->remove();
    EXPECT_EQ(count("Select Count(*) From DepartmentShift"), 0);
}

TEST_F(MasterWindows, RosterMonthIsCreatedAndEditedByDoubleClickSpaceLockAndCopyPaste) {
    c.run("Insert Into DepartmentData (DepartmentNo, DepartmentName) Values ('D1', 'One')");
    c.run("Insert Into ShiftType (ShiftNo, ShiftName) Values ('A', 'Day')");
    c.run("Insert Into ShiftType (ShiftNo, ShiftName) Values ('N', 'Night')");
    c.run("Update DepartmentShift Set ShiftSelect = 1"); // none yet: rows come with new
                                                         // departments/shifts
    c.run("Insert Into DepartmentShift (ShiftNo, DepartmentNo, ShiftSelect) Values ('N', 'D1', 1)");
    // Two punch-card holders in One, so each roster month has two rows.
    for (const char* no : {"1", "2"})
        c.run("Insert Into HolderData (HolderNo, HolderName, DepartmentNo, PunchCard, CardNo) "
              "Values (?, 'H', 'D1', 1, ?)",
              {no, QString("C") + no});
    // With the working date in March, opening the window creates March.
    s->sys.setWorkDate(QDate(2004, 3, 1));
    TfrmArrange w(*ctx);
    named<QComboBox>(&w, "cmbYear")->setCurrentText("20");   // still typing: nothing happens
    EXPECT_EQ(count("Select Count(*) From ArrangeData"), 2); // March, created on opening
    named<QComboBox>(&w, "cmbYear")->setCurrentText("2004");
    // Switching to February 2004 creates its two rows.
    named<QComboBox>(&w, "cmbMonth")->setCurrentText("2");
    EXPECT_EQ(count("Select Count(*) From ArrangeData Where MonthStr = '2'"), 2);
    auto* model = named<QTableView>(&w, "dgdArrange")->model();
    // Day d sits in column d + 1, so column 30 is the 29th; February 2004 has 29 days, so columns
    // 31 and 32 have blank titles.
    EXPECT_EQ(model->headerData(30, Qt::Horizontal).toString(), "29");
    EXPECT_EQ(model->headerData(31, Qt::Horizontal).toString(), "");
    EXPECT_EQ(model->headerData(32, Qt::Horizontal).toString(), "");
    // Holder 1 has 20 days of A: the weekdays of a 29-day month that begins on a Sunday, in four
    // full weeks plus a Sunday 29th.
    int filled = 0;
    for (int d = 1; d <= 31; ++d)
        filled += model->index(0, d + 1).data().toString() == "A";
    EXPECT_EQ(filled, 20);
    EXPECT_EQ(model->index(0, 2).data().toString(), ""); // Sunday the 1st

    // After choosing One, the shift list holds only N, the one shift selected for One.
    w.chooseDepartment("One");
    ASSERT_EQ(named<QTableView>(&w, "dbgDepartShift")->model()->rowCount(),
              1); // only the selected shift
    // putShift writes the chosen shift N into holder 2's Day1, at column 2.
    named<QTableView>(&w, "dgdArrange")->setCurrentIndex(model->index(1, 2));
    w.putShift();
    EXPECT_EQ(scalar(c, "Select Day1 From ArrangeData Where HolderNo = '2' And MonthStr = '2'")
                  .toString(),
              "N");
    // Space on holder 2's Day2 clears that day.
    named<QTableView>(&w, "dgdArrange")->setCurrentIndex(model->index(1, 3));
    QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ");
    QApplication::sendEvent(named<QTableView>(&w, "dgdArrange"), &space);
    EXPECT_EQ(scalar(c, "Select Day2 From ArrangeData Where HolderNo = '2' And MonthStr = '2'")
                  .toString(),
              "");

    // Clicking column 33, the lock column, leaves the lock at 0 and shows holder 1 in the panel.
    named<QTableView>(&w, "dgdArrange")->setCurrentIndex(model->index(0, 33));
    w.dgdArrangeCellClick(model->index(0, 33));
    EXPECT_EQ(count("Select Lock From ArrangeData Where HolderNo = '1' And MonthStr = '2'"), 0);
    EXPECT_EQ(named<QLabel>(&w, "pnlHolderNo")->text(), "1");

    // Paste is enabled only after Copy.
    EXPECT_FALSE(named<QPushButton>(&w, "btnPaste")->isEnabled());
    named<QTableView>(&w, "dgdArrange")->setCurrentIndex(model->index(1, 2));
    // Holder 2's row (Day1 N, Day2 cleared, Day3 A) is copied and pasted onto holder 1.
    w.btnCopyClick();
    EXPECT_TRUE(named<QPushButton>(&w, "btnPaste")->isEnabled());
    named<QTableView>(&w, "dgdArrange")->setCurrentIndex(model->index(0, 2));
    w.btnPasteClick();
    EXPECT_EQ(
        scalar(c, "Select Coalesce(Day1, '') || '/' || Coalesce(Day2, '') || '/' || Coalesce(Day3, "
                  "'') From ArrangeData Where HolderNo = '1' And MonthStr = '2'")
            .toString(),
        "N//A");
    EXPECT_EQ(count("Select Lock From ArrangeData Where HolderNo = '1' And MonthStr = '2'"),
              0); // not pasted
}

TEST_F(MasterWindows, HolidayCalendarMarksNamedHolidaysAndSavesWithReplaceQuestion) {
    c.run("Insert Into ShiftType (ShiftNo, ShiftName) Values ('A', 'Day')");
    c.run("Insert Into ShiftType (ShiftNo, ShiftName) Values ('B', 'Late')");
    // A named holiday on 1 January, which the calendar marks whichever shift is chosen.
    c.run("Insert Into HolidayType (HolidayName, HolidayMonth, HolidayDay) Values ('New Year', "
          "'1', '1')");
    TfrmHoliday w(*ctx);
    // With 2005 chosen, 29 February is hidden and 1 January is captioned Sa.
    named<QComboBox>(&w, "cmbYear")->setCurrentText("2005");
    EXPECT_FALSE(w.dayButton(2, 29)->isVisibleTo(&w)); // 2005 is no leap year
    EXPECT_TRUE(w.dayButton(2, 28)->isVisibleTo(&w));
    EXPECT_EQ(w.dayButton(1, 1)->text(), "Sa"); // 1 January 2005
    // The loop ends on A=Day, the shift that the saves below use.
    for (const char* shift : {"B=Late", "A=Day"}) {
        named<QComboBox>(&w, "cmbShiftNo")->setCurrentText(shift);
        EXPECT_TRUE(w.dayButton(1, 1)->isChecked()) << shift;
        EXPECT_FALSE(w.dayButton(1, 2)->isChecked()) << shift;
    }
    // every Sunday of the year
    w.rememberWeekday(1, 2); // 2 January 2005 is a Sunday
    // Select-every-week repeats the remembered Sunday over the year: 25 December 2005 is a Sunday,
    // and the 26th is not.
    w.selectEveryWeek(true);
    EXPECT_TRUE(w.dayButton(12, 25)->isChecked());
    EXPECT_FALSE(w.dayButton(12, 26)->isChecked());
    // Saving writes one HolidayData row per month for shift A, 12 in all, with Day1 set by New
    // Year and Day25 set by the Sunday selection.
    w.btnDaySaveClick();
    EXPECT_EQ(count("Select Count(*) From HolidayData Where ShiftNo = 'A' And YearStr = '2005'"),
              12);
    EXPECT_EQ(count("Select Day1 From HolidayData Where ShiftNo = 'A' And MonthStr = '1'"), 1);
    EXPECT_EQ(count("Select Day25 From HolidayData Where ShiftNo = 'A' And MonthStr = '12'"), 1);

    // saving again asks; Cancel keeps what is stored
    w.dayButton(1, 3)->setChecked(true);
    answer = 2;
    boxes.clear();
    w.btnDaySaveClick();
    EXPECT_EQ(boxes, QStringList{"This Record is exist,Are you sure to replace it?"});
    EXPECT_EQ(count("Select Day3 From HolidayData Where ShiftNo = 'A' And MonthStr = '1'"), 0);
    answer = 1;
    w.btnDaySaveClick();
    EXPECT_EQ(count("Select Day3 From HolidayData Where ShiftNo = 'A' And MonthStr = '1'"), 1);
    // Delete removes the year's rows for the shift, which were the only HolidayData rows.
    w.btnDayDeleteClick();
    EXPECT_EQ(count("Select Count(*) From HolidayData"), 0);

    // named holidays: "05" is stored as "5"; the same date twice and an impossible date are refused
    auto* name = w.findChild<QLineEdit*>("edtTypeName");
    auto* month = w.findChild<QComboBox*>("cmbMonth");
    auto* day = w.findChild<QComboBox*>("cmbDay");
    // Labour Day, entered with month "05" and day 1, is saved with the month as "5".
    w.types->append();
    name->setText("Labour Day");
    month->setCurrentText("05");
    day->setCurrentText("1");
    ASSERT_TRUE(w.types->save()) << boxes.join('|').toStdString();
    EXPECT_EQ(scalar(c, "Select HolidayMonth From HolidayType Where HolidayName = 'Labour Day'")
                  .toString(),
              "5");
    // A second name on the same 5/1 date is refused as a duplicate number.
    w.types->append();
    name->setText("Again");
    month->setCurrentText("5");
    boxes.clear();
    EXPECT_FALSE(w.types->save());
    EXPECT_EQ(boxes, QStringList{"This Record Number is exist!"});
    // 30 February is refused with one message, so only New Year and Labour Day remain.
    month->setCurrentText("2");
    day->setCurrentText("30");
    boxes.clear();
    EXPECT_FALSE(w.types->save());
    EXPECT_EQ(boxes.size(), 1);
    EXPECT_EQ(count("Select Count(*) From HolidayType"), 2);
}

TEST_F(MasterWindows, PanelShowsTheHighlightedRowAndDeleteRemovesWhatItShows) {
    // Two leave codes with the highest indexes, so FC is the second-to-last row of the Leave tab
    // and ZL the last.
    c.run("Insert Into AttendType (AttendNo, AttendName, AttendGroup, AttendIndex) Values ('FC', "
          "'Family Care Leave', '3', 98)");
    c.run("Insert Into AttendType (AttendNo, AttendName, AttendGroup, AttendIndex) Values ('ZL', "
          "'Zone Leave', '3', 99)");
    TfrmAttendType w(*ctx);
    auto* name = w.findChild<QLineEdit*>("edtAttendName");
    // A row of tab 0 is highlighted, and then the tab changes to 3.
    w.editor->selectRow(1); // a row of the General tab
    named<QTabBar>(&w, "tabType")->setCurrentIndex(3);
    // after the tab change the panel shows the highlighted row of the Leave tab
    EXPECT_EQ(name->text(), w.editor->current().value("AttendName").toString());
    EXPECT_EQ(w.editor->shown().value("AttendNo"), w.editor->current().value("AttendNo"));

    // moved by keys (not a click): the panel follows the highlight
    const int rows = w.editor->rowCount();
    ASSERT_GE(rows, 2);
    // Setting the current index, as the arrow keys do, puts FC in the panel.
    w.page.view->setCurrentIndex(w.page.view->model()->index(rows - 2, 0));
    EXPECT_EQ(name->text(), "Family Care Leave");
    answer = 2;
    boxes.clear();
    // The question names FC; once it is confirmed, only FC is gone.
    w.editor->remove();
    EXPECT_EQ(boxes, QStringList{"Delete Family Care Leave (FC)?"});
    answer = 1;
    w.editor->remove();
    EXPECT_EQ(count("Select Count(*) From AttendType Where AttendNo = 'FC'"), 0);
    EXPECT_EQ(count("Select Count(*) From AttendType Where AttendNo = 'ZL'"), 1);
}

TEST_F(MasterWindows, EmptyBirthdayStaysEmptyThroughShowAndSave) {
    c.run("Insert Into DepartmentData (DepartmentNo, DepartmentName) Values ('D1', 'Assembly')");
    c.run(
        "Insert Into HolderData (HolderNo, HolderName, DepartmentNo) Values ('0100', 'Ann', 'D1')");
    TfrmHolder w(*ctx);
    // Ann was inserted without a birthday, and the date edit shows it as empty.
    w.holders->reload("0100");
    auto* birthday = w.findChild<QDateEdit*>("picBirthday");
    EXPECT_TRUE(ui::isEmptyDate(birthday));
    EXPECT_EQ(birthday->text().trimmed(), "");
    // Saving an unrelated change writes Birthday back as NULL, not as a default date.
    w.holders->edit();
    w.findChild<QLineEdit*>("edtHolderRemarks")->setText("moved desk");
    ASSERT_TRUE(w.holders->save()) << boxes.join('|').toStdString();
    EXPECT_TRUE(scalar(c, "Select Birthday From HolderData Where HolderNo = '0100'").isNull());

    // a date given is kept; Delete in the field empties it again
    w.holders->edit();
    birthday->setDate(QDate(1990, 5, 17));
    ASSERT_TRUE(w.holders->save());
    EXPECT_EQ(
        scalar(c, "Select Birthday From HolderData Where HolderNo = '0100'").toString().left(10),
        "1990-05-17");
    w.holders->edit();
    // Delete in the field empties the date, which is saved as NULL again.
    QTest::keyClick(birthday, Qt::Key_Delete);
    EXPECT_TRUE(ui::isEmptyDate(birthday));
    ASSERT_TRUE(w.holders->save());
    EXPECT_TRUE(scalar(c, "Select Birthday From HolderData Where HolderNo = '0100'").isNull());

    // Opened empty, its calendar shows the working month, not the lowest date.
    w.show();
    w.holders->edit();
    // A click near the right edge opens the drop-down calendar.
    QTest::mouseClick(birthday, Qt::LeftButton, {},
                      QPoint(birthday->width() - 4, birthday->height() / 2));
    QCalendarWidget* calendar = birthday->calendarWidget();
    ASSERT_TRUE(gravo::test::waitFor([&] { return calendar->isVisible(); }));
    // The calendar opens on February 2004, the working month.
    EXPECT_EQ(QDate(calendar->yearShown(), calendar->monthShown(), 1), QDate(2004, 2, 1));
    calendar->window()->hide();
    EXPECT_TRUE(ui::isEmptyDate(birthday)); // looking is not choosing
}

TEST_F(MasterWindows, EnterMovesOnOrSavesAndClosingAsksBeforeDroppingEdits) {
    c.run("Insert Into DepartmentData (DepartmentNo, DepartmentName) Values ('D1', 'Assembly')");
    TfrmHolder w(*ctx);
    w.show();
    w.activateWindow();
    ASSERT_TRUE(gravo::test::waitFor([&] { return w.isVisible(); }));
    // Set by the watcher when a dialog other than the window appears while Enter is pressed.
    bool fileDialogOpened = false;
    // The watch may outlive this test: past the check it touches nothing here.
    auto watching = std::make_shared<bool>(true);
    // Watches modal dialogs for 1500 ms and rejects any that is not the window; the shared flag
    // makes the lambda do nothing once the test clears it.
    gravo::test::onModal<QDialog>(
        [&, watching](QDialog* d) {
            if (*watching && d != &w) {
                fileDialogOpened = true;
                d->reject();
            }
        },
        1500);
    w.holders->append();
    auto* name = w.findChild<QLineEdit*>("edtHolderName");
    name->setFocus();
    name->setText("Bea");
    // Return in the name field moves focus on to the birthday instead of activating a button.
    QTest::keyClick(name, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_FALSE(fileDialogOpened); // Enter never presses the photo's Load
    *watching = false;
    EXPECT_EQ(w.focusWidget(), w.findChild<QDateEdit*>("picBirthday"));
    EXPECT_TRUE(w.holders->isEditing());

    // Escape with a half-filled Append asks; Cancel keeps the window and the edit
    answer = 2;
    boxes.clear();
    // Escape with unsaved Append text asks first; answer 2 keeps both the window and the edit.
    QTest::keyClick(name, Qt::Key_Escape);
    EXPECT_EQ(boxes, QStringList{"Discard the changes not saved?"});
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(w.holders->isEditing());

    // Enter in the last field saves
    named<QComboBox>(&w, "cmbDepartmentNo")->setCurrentText("D1=Assembly");
    auto* last = w.findChild<QLineEdit*>("edtLeaveDate");
    last->setFocus();
    QTest::keyClick(last, Qt::Key_Return);
    EXPECT_FALSE(w.holders->isEditing()) << boxes.join('|').toStdString();
    EXPECT_EQ(
        scalar(c, "Select HolderName From HolderData Where HolderNo = ?", {w.holders->currentKey()})
            .toString(),
        "Bea");

    // nothing unsaved: closing asks nothing
    boxes.clear();
    // With nothing unsaved, reject closes at once.
    w.reject();
    EXPECT_TRUE(boxes.isEmpty());
    EXPECT_FALSE(w.isVisible());
}

TEST_F(MasterWindows, DepartmentDeleteNamesItsHoldersWhoStayUnderNoDepartment) {
    c.run("Insert Into DepartmentData (DepartmentNo, DepartmentName) Values ('D1', 'Assembly')");
    c.run("Insert Into DepartmentData (DepartmentNo, DepartmentName) Values ('D2', 'Office')");
    for (const char* no : {"1", "2"})
        c.run("Insert Into HolderData (HolderNo, HolderName, DepartmentNo) Values (?, 'N', 'D1')",
              {no});
    TfrmHolder w(*ctx);
    // Row 0 is D1, the department holding both holders.
    w.departments->selectRow(0);
    ASSERT_EQ(w.departments->currentKey(), "D1");
    answer = 1;
    boxes.clear();
    w.departments->remove();
    ASSERT_EQ(boxes.size(), 1);
    // The question starts with the usual delete text and adds the holder count on a further line.
    EXPECT_TRUE(boxes[0].startsWith("Delete Assembly (D1)?\n")) << boxes[0].toStdString();
    EXPECT_TRUE(boxes[0].contains("2 holder")) << boxes[0].toStdString();
    // Both holders stay, with DepartmentNo set to NULL.
    EXPECT_EQ(count("Select Count(*) From HolderData Where DepartmentNo Is Null And HolderNo In "
                    "('1', '2')"),
              2);
    w.holders->reload("1");
    EXPECT_EQ(named<QComboBox>(&w, "cmbDepartmentNo")->currentText(),
              ""); // under no department, ready to be moved
    w.holders->edit();
    // From there, holder 1 can be moved to D2.
    named<QComboBox>(&w, "cmbDepartmentNo")->setCurrentText("D2=Office");
    ASSERT_TRUE(w.holders->save());
    EXPECT_EQ(scalar(c, "Select DepartmentNo From HolderData Where HolderNo = '1'").toString(),
              "D2");
}

TEST_F(MasterWindows, ClockFieldsRefuseHoursAbove23AndMinutesAbove59) {
    TfrmShift w(*ctx);
    w.editor->append();
    w.findChild<QLineEdit*>("edtTypeShiftNo")->setText("N");
    w.findChild<QLineEdit*>("edtTypeShiftName")->setText("Night");
    auto* start = w.findChild<QLineEdit*>("edtTypeStartTime1");
    // Each value has an hour above 23 or a minute above 59. Each save fails with one "Invalid
    // Time!" message and writes no row.
    for (const char* bad : {"25:00", "08:99", "24:00", "25:99"}) {
        start->setText(bad);
        boxes.clear();
        EXPECT_FALSE(w.editor->save()) << bad;
        ASSERT_EQ(boxes.size(), 1) << bad;
        EXPECT_TRUE(boxes[0].startsWith("Invalid Time!")) << boxes[0].toStdString();
        EXPECT_EQ(count("Select Count(*) From ShiftType Where ShiftNo = 'N'"), 0);
    }
    // The message names the time as the window shows it, not its column.
    start->setText("23:59");
    // 12:61 in section 3's end time: the message's last line names it as "Section 3 end".
    w.findChild<QLineEdit*>("edtTypeEndTime3")->setText("12:61");
    boxes.clear();
    EXPECT_FALSE(w.editor->save());
    EXPECT_TRUE(boxes.value(0).endsWith("\nSection 3 end")) << boxes.value(0).toStdString();
    // The empty mask is accepted, and 23:59 is saved as typed.
    w.findChild<QLineEdit*>("edtTypeEndTime3")->setText("  :  ");
    ASSERT_TRUE(w.editor->save()) << boxes.join('|').toStdString();
    EXPECT_EQ(scalar(c, "Select StartTime1 From ShiftType Where ShiftNo = 'N'").toString(),
              "23:59");
}

TEST_F(MasterWindows, HolderSavedInAClosedWorkingMonthSaysItsRowsThereStayAsTheyWere) {
    c.run("Insert Into DepartmentData (DepartmentNo, DepartmentName) Values ('D1', 'Assembly')");
    // February 2004, the working month, is closed before the holder is saved.
    leave::closeMonth(c, 2004, 2, "os:payroll", "salaries paid");
    TfrmHolder w(*ctx);
    w.holders->append();
    w.findChild<QLineEdit*>("edtHolderNo")->setText("0100");
    w.findChild<QLineEdit*>("edtHolderName")->setText("Ann");
    named<QComboBox>(&w, "cmbDepartmentNo")->setCurrentText("D1=Assembly");
    named<QToolButton>(&w, "btnPunchCard")->setChecked(true);
    boxes.clear();
    // The holder is saved with punch card on, but no roster row is created for the closed month,
    // and the message says so.
    ASSERT_TRUE(w.holders->save()) << boxes.join('|').toStdString();
    EXPECT_EQ(boxes, QStringList{"The holder was saved; 2004-02 is closed, so his roster and "
                                 "results there stay as they were."});
    EXPECT_EQ(count("Select Count(*) From HolderData Where HolderNo = '0100'"), 1);
    EXPECT_EQ(count("Select Count(*) From ArrangeData Where HolderNo = '0100'"), 0);
}

TEST_F(MasterWindows, HolderWindowKeepsThePinRuleStartsNewHoldersWithFewRightsAndAuditsPins) {
    c.run("Insert Into DepartmentData (DepartmentNo, DepartmentName) Values ('D1', 'Assembly')");
    // G9 is a group other than the administrators', the one a new holder must start in.
    c.run("Insert Into GroupData (GroupNo, GroupName, LeaveView) Values ('G9', 'Staff', 1)");
    // Acting as 0000, so the audit rows must name 0000.
    s->sys.LoginHolderNo = "0000";
    TfrmHolder w(*ctx);
    w.holders->reload("0000");
    ASSERT_TRUE(
        named<QComboBox>(&w, "cmbGroupNo")->currentText().startsWith("0000=")); // the admin on show

    // Append takes G9, not the group of the administrator shown before it.
    w.holders->append();
    EXPECT_EQ(named<QComboBox>(&w, "cmbGroupNo")->currentText(),
              "G9=Staff"); // never the admin's group
    w.findChild<QLineEdit*>("edtHolderNo")->setText("0100");
    w.findChild<QLineEdit*>("edtHolderName")->setText("Ann");
    named<QComboBox>(&w, "cmbDepartmentNo")->setCurrentText("D1=Assembly");
    // "12" is too short and four blanks are only blanks; both are refused with the same message
    // and no row.
    for (const QString bad : {"12", "    "}) {
        boxes.clear();
        named<QLineEdit>(&w, "edtHolderPIN")->setText(bad);
        EXPECT_FALSE(w.holders->save()) << bad.toStdString();
        EXPECT_EQ(boxes, QStringList{"A PIN needs at least 4 characters, not only blanks!"});
        EXPECT_EQ(count("Select Count(*) From HolderData Where HolderNo = '0100'"), 0);
    }
    // "ab 1" has four characters, one of them a blank, and is accepted.
    named<QLineEdit>(&w, "edtHolderPIN")->setText("ab 1");
    ASSERT_TRUE(w.holders->save()) << boxes.join('|').toStdString();
    EXPECT_EQ(scalar(c, "Select GroupNo From HolderData Where HolderNo = '0100'").toString(), "G9");
    // Two PIN saves (on creation and to 9753), then a save with the field empty: exactly two
    // pin-changed audit rows by 0000.
    w.holders->edit();
    named<QLineEdit>(&w, "edtHolderPIN")->setText("9753");
    ASSERT_TRUE(w.holders->save()) << boxes.join('|').toStdString();
    w.holders->edit();
    w.findChild<QLineEdit*>("edtHolderRemarks")->setText("no new PIN");
    ASSERT_TRUE(w.holders->save());
    EXPECT_EQ(count("Select Count(*) From AuditLog Where TableName = 'HolderData' And RecordKey = "
                    "'0100' And "
                    "Action = 'pin-changed' And ChangedBy = '0000'"),
              2);
    // The audit log's before and after values never contain the PIN that was typed.
    EXPECT_EQ(count("Select Count(*) From AuditLog Where BeforeValue Like '%9753%' Or AfterValue "
                    "Like '%9753%' Or "
                    "AfterValue Like '%argon%'"),
              0);

    // With no group below the administrators', a new holder starts in none.
    c.run("Delete From GroupData Where GroupNo = 'G9'");
    w.holders->reload("0000");
    w.holders->append();
    EXPECT_EQ(named<QComboBox>(&w, "cmbGroupNo")->currentIndex(), -1);
}
