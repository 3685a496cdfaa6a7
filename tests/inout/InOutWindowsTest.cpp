/*
 * Drives the in/out windows end to end against a small in/out database that sits next to the
 * system ini. The setup window writes the connection string and field mapping to the ini. The read
 * window lists gates and imports departments, cards and punches. The view window lists and filters
 * the stored punches, and the manual punch dialog adds or refuses punches. The tests read the
 * message boxes from boxes and set answer before a box that asks, so exact texts and the absence
 * of stray boxes can be checked. Cards must be read before punches so that each punch's card
 * belongs to a known holder.
 */
#include "inout/TfrmInOutRead.h"
#include "inout/TfrmInOutSetup.h"
#include "inout/TfrmInOutView.h"
#include "inout/TfrmManualPunch.h"
#include "schema/InitialData.h"
#include "schema/SchemaCheck.h"
#include "support/Gui.h"
#include "support/InOutFixture.h"
#include "support/TestDb.h"
#include "support/WindowFixture.h"
#include "syslib/CivilTime.h"
#include "syslib/Session.h"
#include "ui/Messages.h"
#include "ui/TfrmProgress.h"
#include "ui/WindowContext.h"

#include <gtest/gtest.h>
#include <QDateEdit>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTreeWidget>

using gravo::test::named;

using namespace gravo;
using gravo::test::scalar;

namespace {

// Gives every test a fixed today and a TREVIK-shaped in/out database file named inout.db in the
// test folder.
class InOutWindows : public gravo::test::WindowFixture {
protected:
    // The fixed today makes the read window's default range the whole of March 2026, as checked at
    // 136 and 137.
    InOutWindows() : WindowFixture(QDate(2026, 3, 30)) {}
    void SetUp() override {
        WindowFixture::SetUp();
        // Written before any window opens, so a connection string with Data Source=inout.db finds
        // a database whether it comes from the setup window or from useFixture.
        gravo::test::writeTrevikInOut(dir.filePath("inout.db"));
    }
    // Stores the Trevik mapping and its SQLite connection string in the ini directly, the way the
    // setup window's OK would, so the read and view tests skip the setup window.
    void useFixture() {
        inout::InOutMapping m;
        m.applyPreset(inout::KindTrevik);
        m.dbString = "Provider=SQLite;Data Source=inout.db";
        m.write(s->SysIni);
    }
    QString ini(const char* section, const char* key) { return s->SysIni.readString(section, key); }
};

// A missing file is refused with the reason under the headline and nothing is stored. Each preset
// button replaces the fields on every page. Reopening shows only the data source, and a second OK
// writes back the identical string.
TEST_F(InOutWindows, SetupPresetsFillEveryPageAndRepeatedOkStoresTheSameString) {
    {
        TfrmInOutSetup w(*s);
        EXPECT_EQ(w.kind(), "QLN47C"); // missing setting
        named<QLineEdit>(&w, "edtString")->setText("/nowhere/inout.db");
        named<QPushButton>(&w, "btnOk")->click();
        // The reason follows the headline.
        EXPECT_EQ(
            boxes,
            QStringList{"Connect Database Error!\nDatabase file not found: /nowhere/inout.db"});
        boxes.clear();
        // After the refused OK the DBString key must be absent: either no ini file was written at
        // all, or it was written without that key.
        EXPECT_FALSE(QFile::exists(dir.filePath("GRAVO.ini")) &&
                     s->SysIni.hasKey("InOutData", "DBString"));

        // The fingerprint program's preset fills every page, its gate table included.
        named<QPushButton>(&w, "btnCardAtt2000")->click();
        EXPECT_EQ(named<QLineEdit>(&w, "edtTableName")->text(), "CHECKINOUT");
        EXPECT_EQ(named<QLineEdit>(&w, "edtIODate")->text(), "CHECKTIME");
        EXPECT_EQ(named<QLineEdit>(&w, "edtIOTime")->text(), "CHECKTIME");
        EXPECT_EQ(named<QLineEdit>(&w, "edtGateTable")->text(), "Machines");
        EXPECT_EQ(named<QLineEdit>(&w, "edtDepartmentName")->text(), "DEPTNAME");
        EXPECT_EQ(w.kind(), "TREVIK");

        // This preset empties the gate table that the previous preset filled, so a preset
        // overwrites every field rather than merging with what is there.
        named<QPushButton>(&w, "btnDepartTrevik")->click();
        EXPECT_EQ(named<QLineEdit>(&w, "edtGateTable")->text(), "");
        EXPECT_EQ(named<QLineEdit>(&w, "edtTableName")->text(), "InOut");
        EXPECT_EQ(named<QLineEdit>(&w, "edtHolderNo")->text(), "Staff");
        EXPECT_EQ(named<QLineEdit>(&w, "edtDepartTableName")->text(), "Department");
        // A bare file name is typed here, and on OK it is saved as a full SQLite connection string
        // (85).
        named<QLineEdit>(&w, "edtString")->setText("inout.db");
        named<QPushButton>(&w, "btnOk")->click();
    }
    EXPECT_EQ(ini("System", "RemoteDatabase"), "TREVIK");
    EXPECT_EQ(ini("InOutData", "DBString"), "Provider=SQLite;Data Source=inout.db");
    // The card page's table name reaches the ini as well, so one OK writes every page and not only
    // the connection.
    EXPECT_EQ(ini("CardData", "TableName"), "Card");
    {
        TfrmInOutSetup again(*s);
        // The reopened window strips the provider part and shows only the stored data source.
        EXPECT_EQ(named<QLineEdit>(&again, "edtString")->text(), "inout.db");
        named<QPushButton>(&again, "btnOk")->click();
    }
    EXPECT_EQ(ini("InOutData", "DBString"), "Provider=SQLite;Data Source=inout.db");
    // DBType 0 belongs to the SQLite source; the log file source at 112 stores 3.
    EXPECT_EQ(ini("InOutData", "DBType"), "0");
}

// A terminal's punch log chosen in the setup is read by the read window: the gate
// of its file name, no department read, the punches of known cards.
TEST_F(InOutWindows, TerminalLogFileIsASourceOfItsOwn) {
    QFile f(dir.filePath("2_attlog.dat"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("C001\t2026-03-30 08:00:00\t1\t0\t1\t0\nC001\t2026-03-30 08:00:00\t1\t0\t1\t0\n\x01\n");
    f.close();
    c.run("Insert Into HolderData (HolderNo, HolderName, CardNo) Values ('H001', 'Ann', 'C001')");
    {
        TfrmInOutSetup w(*s);
        named<QRadioButton>(&w, "rabLogFile")->setChecked(true);
        named<QLineEdit>(&w, "edtString")->setText("2_attlog.dat");
        // The log preset sets the gate table to TERMINALS (113), and OK records the source as
        // DBType 3.
        named<QPushButton>(&w, "btnInOutAttLog")->click();
        named<QPushButton>(&w, "btnOk")->click();
    }
    EXPECT_EQ(ini("InOutData", "DBString"), "Provider=LogFile;Data Source=2_attlog.dat");
    EXPECT_EQ(ini("InOutData", "DBType"), "3");
    EXPECT_EQ(ini("GateData", "TableName"), "TERMINALS");
    TfrmInOutRead w(*ctx);
    w.show();
    ASSERT_TRUE(gravo::test::waitFor(
        [&] { return named<QTableWidget>(&w, "sgdGateSelect")->rowCount() == 1; }));
    // The single gate, 2, comes from the leading number of the file name 2_attlog.dat.
    EXPECT_EQ(named<QTableWidget>(&w, "sgdGateSelect")->item(0, 0)->text(), "2");
    EXPECT_TRUE(w.btnInOutReadClick());
    // Per-holder counts come first, then the totals with the range, then each skipped row. A
    // repeated row names the earlier line that it repeats.
    EXPECT_EQ(named<QTextEdit>(&w, "rdtRead")->toPlainText(),
              "H001  Ann --> 1\n"
              "Punches read: 1 (table ATTLOG, 2026-03-01 .. 2026-03-31)\nStored: 1\n"
              "Skipped rows, each with its reason: 2\n"
              "  2_attlog.dat line 3: \"?\" not a punch line\n"
              "  2_attlog.dat line 2, card C001: \"2026-03-30 08:00:00\" repeats "
              "2_attlog.dat line 1")
        << named<QTextEdit>(&w, "rdtRead")->toPlainText().toStdString();
    // The log holds no departments, so DepartmentData stays empty.
    EXPECT_EQ(scalar(c, "Select Count(*) From DepartmentData").toInt(), 0);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('|').toStdString();
}

TEST_F(InOutWindows, ReadWindowListsGatesImportsAndKeepsTheSelectionOnlyOnClose) {
    useFixture();
    {
        TfrmInOutRead w(*ctx);
        EXPECT_EQ(named<QDateEdit>(&w, "picFrom")->date(), QDate(2026, 3, 1));
        EXPECT_EQ(named<QDateEdit>(&w, "picTo")->date(), QDate(2026, 3, 31));
        // Takes the row counts of the five tables that a read can fill, so that opening the window
        // can be shown to write nothing.
        const auto counts = [&] {
            QStringList n;
            for (const char* table : {"DepartmentData", "DepartmentShift", "HolderData",
                                      "AttendData", "ControllerData"})
                n << scalar(c, QString("Select Count(*) From ") + table).toString();
            return n;
        };
        const QStringList before = counts();
        w.show();
        // The gate list fills after show, so the test waits until both gates of the fixture are
        // listed.
        ASSERT_TRUE(gravo::test::waitFor(
            [&] { return named<QTableWidget>(&w, "sgdGateSelect")->rowCount() == 2; }));
        // Opening writes nothing: a department deleted here does not come back unasked.
        gravo::test::waitFor([] { return false; }, 300);
        // The 300 ms wait with a predicate that never holds gives any delayed work started by
        // opening time to write, before the counts are compared.
        EXPECT_EQ(counts(), before);
        EXPECT_TRUE(named<QTextEdit>(&w, "rdtRead")->toPlainText().isEmpty());
        // Its button imports them and says what it added.
        named<QPushButton>(&w, "btnDepartRead")->click();
        EXPECT_EQ(named<QTextEdit>(&w, "rdtRead")->toPlainText(),
                  "D1  Sales\nD2  Works\nDepartments read: 2 (table Department)\nAdded: 2")
            << named<QTextEdit>(&w, "rdtRead")->toPlainText().toStdString();
        EXPECT_EQ(
            scalar(c, "Select Count(*) From DepartmentData Where DepartmentNo = 'D2'").toInt(), 1);
        // Only the start of the text is checked. Reading the cards here is what makes the holders
        // known to the punch read at 168.
        EXPECT_TRUE(w.btnCardReadClick());
        EXPECT_TRUE(named<QTextEdit>(&w, "rdtRead")
                        ->toPlainText()
                        .startsWith("H001  Ann\nH002  Bob\nH003  Cy\nCards read: 4 (table Card)\n"))
            << named<QTextEdit>(&w, "rdtRead")->toPlainText().toStdString();
        // Gate 2 off: its punches stay out.
        named<QTableWidget>(&w, "sgdGateSelect")->cellClicked(1, 2);
        // A click on column 2 toggles that gate's selection flag; gate 2 goes from 1 to 0.
        EXPECT_EQ(named<QTableWidget>(&w, "sgdGateSelect")->item(1, 2)->text(), "0");
        EXPECT_TRUE(w.btnInOutReadClick());
        // The summary closes the log: where every punch read went.
        EXPECT_EQ(named<QTextEdit>(&w, "rdtRead")->toPlainText(),
                  "H001  Ann --> 3\nH002  Bob --> 1\nH003  Cy --> 1\n"
                  "Punches read: 10 (table InOut, 2026-03-01 .. 2026-03-31)\nStored: 5\nAlready "
                  "there: 1\n"
                  "Skipped, no holder has the card: 1\nSkipped, gate not selected: 2\n"
                  "Skipped, gate not in the gate list: 1, gates 3 (1)\n"
                  "  The gate list is read from table ControllerUnit and does not know these "
                  "gates. Name the "
                  "terminals' table in In/Out Database Setup (Gate Table, Gate No, Gate Name; "
                  "GRAVO.ini [GateData] "
                  "TableName, GateNo, GateName) or give the gates a name there.")
            << named<QTextEdit>(&w, "rdtRead")->toPlainText().toStdString();
        // No punch of the deselected gate reaches AttendData.
        EXPECT_EQ(scalar(c, "Select Count(*) From AttendData Where ControllerID = '2'").toInt(), 0);
        // The close button stores each gate's flag under SelectControl, keyed by gate number, as
        // the next two checks show.
        w.btnCloseClick();
    }
    EXPECT_EQ(ini("SelectControl", "2"), "0");
    EXPECT_EQ(ini("SelectControl", "1"), "1");
    {
        TfrmInOutRead w(*ctx);
        w.show();
        ASSERT_TRUE(gravo::test::waitFor(
            [&] { return named<QTableWidget>(&w, "sgdGateSelect")->rowCount() == 2; }));
        // The reopened window restores the stored flag of gate 2.
        EXPECT_EQ(named<QTableWidget>(&w, "sgdGateSelect")->item(1, 2)->text(), "0");
        named<QTableWidget>(&w, "sgdGateSelect")->cellClicked(1, 2);
        w.reject(); // the close box forgets the change
    }
    // The toggle made at 193 was dropped by reject, so the stored flag is still 0.
    EXPECT_EQ(ini("SelectControl", "2"), "0");
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('|').toStdString();
}

TEST_F(InOutWindows, ReadWindowClosesItselfWhenTheDatabaseCannotBeReached) {
    // Points the source at a file that does not exist, so connecting fails as soon as the window
    // is shown.
    s->SysIni.writeString("InOutData", "DBString", "Provider=SQLite;Data Source=gone.db");
    TfrmInOutRead w(*ctx);
    w.show();
    EXPECT_TRUE(gravo::test::waitFor([&] { return !w.isVisible(); }));
    EXPECT_EQ(boxes, QStringList{"Connect Database Error!\nDatabase file not found: " +
                                 dir.filePath("gone.db")});
    // The failed connect does not create the database file as a side effect.
    EXPECT_FALSE(QFile::exists(dir.filePath("gone.db")));
}

TEST_F(InOutWindows, ViewListsPunchesByDepartmentAndRangeAndPrintsTheLastSearch) {
    useFixture();
    {
        // Reads departments, cards and punches with both gates selected, so the view has punches
        // of both gates to list.
        TfrmInOutRead r(*ctx);
        r.show();
        ASSERT_TRUE(gravo::test::waitFor(
            [&] { return named<QTableWidget>(&r, "sgdGateSelect")->rowCount() == 2; }));
        r.btnDepartReadClick();
        r.btnCardReadClick();
        r.btnInOutReadClick();
        r.reject();
    }
    c.run(
        "Delete From ControllerData Where ControllerID = '2'"); // its punches drop out of the list
    TfrmInOutView w(*ctx);
    // Setting the start date before show means the search that runs on show already uses the range
    // from the 28th to the default end.
    named<QDateEdit>(&w, "picFrom")->setDate(QDate(2026, 3, 28));
    w.show();
    // The four rows are there right after show, without waiting.
    ASSERT_EQ(w.model->rowCount(), 4);
    const QStringList first{w.model->item(0, 0)->text(), w.model->item(0, 1)->text(),
                            w.model->item(0, 2)->text(), w.model->item(0, 3)->text()};
    // The columns are holder number, name, punch time and gate name. Rows are ordered by
    // department, then holder, then time.
    EXPECT_EQ(first, QStringList({"H001", "Ann", "2026-03-29 02:30:00", "Front"}));
    // Departments in number order: D1 (H001, H003) before D2 (H002).
    EXPECT_EQ(w.model->item(2, 0)->text(), "H003");
    EXPECT_EQ(w.model->item(3, 0)->text(), "H002");
    QTreeWidgetItem* works = named<QTreeWidget>(&w, "tvwDepartment")->topLevelItem(0)->child(1);
    ASSERT_EQ(works->text(0), "Works");
    // Clicking the Works department limits the list to its one holder, H002.
    named<QTreeWidget>(&w, "tvwDepartment")->itemClicked(works, 0);
    EXPECT_EQ(w.model->rowCount(), 1);
    // The department travels to the print (beside the range and the manual punches' gate).
    EXPECT_EQ(w.lastRequest().values.size(), 5);
    // An end date before the start date leaves nothing in range.
    named<QDateEdit>(&w, "picTo")->setDate(QDate(2026, 3, 27));
    EXPECT_EQ(w.model->rowCount(), 0);

    // A punch added by hand lists as manual; a terminal's punch is never removed.
    named<QDateEdit>(&w, "picTo")->setDate(QDate(2026, 3, 31));
    ASSERT_NE(named<QPushButton>(&w, "btnAddPunch"), nullptr);
    ASSERT_NE(named<QPushButton>(&w, "btnRemovePunch"), nullptr);
    {
        // Adds a manual punch for H002 inside the current range and department through the dialog,
        // with a reason.
        TfrmManualPunch add(*ctx, TfrmManualPunch::Mode::Add, "H002", civil(2026, 3, 30, 17, 0));
        named<QLineEdit>(&add, "edtReason")->setText("card forgotten");
        add.btnOkClick();
        EXPECT_EQ(add.result(), QDialog::Accepted);
    }
    // Runs the search again so that the list picks up the punch the dialog just stored.
    w.actSearch();
    ASSERT_EQ(w.model->rowCount(), 2);
    // The manual punch lists second for H002, after his earlier terminal punch, and shows Manual
    // in the gate column.
    EXPECT_EQ(w.model->item(1, 2)->text() + " " + w.model->item(1, 3)->text(),
              "2026-03-30 17:00:00 Manual");
    {
        // Answering 2 declines the box's offer to add the right punch, so the refused removal
        // changes nothing.
        answer = 2;
        TfrmManualPunch remove(*ctx, TfrmManualPunch::Mode::Remove, "H002",
                               civil(2026, 3, 31, 12, 0));
        named<QLineEdit>(&remove, "edtReason")->setText("wrong");
        remove.btnOkClick();
        EXPECT_NE(remove.result(), QDialog::Accepted);
        ASSERT_FALSE(boxes.isEmpty());
        EXPECT_TRUE(boxes.last().contains("came from a terminal")) << boxes.last().toStdString();
        EXPECT_TRUE(boxes.last().endsWith("Add the right punch now?"));
    }
    w.actSearch();
    // Still two rows: the terminal punch was not removed and no punch was added.
    EXPECT_EQ(w.model->rowCount(), 2);
}

} // namespace
