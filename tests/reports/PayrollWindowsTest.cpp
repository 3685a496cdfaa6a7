/*
 * Tests two windows on a fixture whose working date is 10 May 2004: the attendance-type window
 * saves a pay code and unit beside an attendance code and drops it when emptied, and the payroll
 * export window rejects a file that is neither CSV nor XLSX, writes the long CSV, and reports
 * rows, unconfirmed entries and month state. It also checks that the close-month box follows the
 * logged-in holder's rights. Results are read straight from the database through the fixture's
 * connection.
 */
#include "masterdata/TfrmAttendType.h"
#include "reports/TfrmPayrollExport.h"
#include "support/Gui.h"
#include "support/TestDb.h"
#include "support/WindowFixture.h"
#include "syslib/CivilTime.h"
#include "ui/EditingPage.h"

#include <gtest/gtest.h>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace gravo;
using gravo::test::named;
using gravo::test::scalar;

namespace {

class PayrollWindows : public gravo::test::WindowFixture {
protected:
    PayrollWindows() : WindowFixture(QDate(2004, 5, 10)) {}
    // Joins code and unit with a slash so one comparison checks both, e.g. "L-100/days".
    QString payCode(const char* attendNo) {
        return scalar(c, "Select PayCode || '/' || PayUnit From PayCode Where AttendNo = ?",
                      {attendNo})
            .toString();
    }
};

TEST_F(PayrollWindows, AttendTypeKeepsThePayCodeBesideTheCode) {
    {
        TfrmAttendType w(*ctx);
        named<QTabBar>(&w, "tabType")->setCurrentIndex(3); // leave kinds
        w.editor->edit();
        const QString code = w.editor->currentKey();
        named<QLineEdit>(&w, "edtPayCode")->setText("L-100");
        // Index 1 of the unit list is stored as "days", as the check below expects.
        named<QComboBox>(&w, "cmbPayUnit")->setCurrentIndex(1);
        ASSERT_TRUE(w.editor->save());
        // currentKey is a QString, while payCode takes a const char*, hence the Latin-1
        // conversion.
        EXPECT_EQ(payCode(code.toLatin1().constData()), "L-100/days");
    }
    // Shown again with the code; an emptied field removes it.
    TfrmAttendType w(*ctx);
    named<QTabBar>(&w, "tabType")->setCurrentIndex(3);
    EXPECT_EQ(named<QLineEdit>(&w, "edtPayCode")->text(), "L-100");
    EXPECT_EQ(named<QComboBox>(&w, "cmbPayUnit")->currentIndex(), 1);
    w.editor->edit();
    named<QLineEdit>(&w, "edtPayCode")->clear();
    ASSERT_TRUE(w.editor->save());
    // The whole table is counted, so this also shows that no other pay code row remains.
    EXPECT_EQ(scalar(c, "Select Count(*) From PayCode").toInt(), 0);
}

TEST_F(PayrollWindows, ExportWritesTheFileAndSaysWhatItWrote) {
    c.run("Insert Into DepartmentData (DepartmentNo, DepartmentName) Values ('D1', 'Works')");
    c.run("Insert Into HolderData (HolderNo, HolderName, DepartmentNo) Values ('H1', 'Ann', 'D1')");
    // The leave is unconfirmed, yet it is still exported and listed as not confirmed in the
    // summary.
    c.run("Insert Into LeaveData (HolderNo, AttendNo, LeaveDate, TotalTime, Confirm) Values "
          "('H1', 'SL', ?, 4, 0)",
          {civil(2004, 5, 6)});
    c.run("Insert Into PayCode (AttendNo, PayCode, PayUnit) Values ('SL', '1200', 'hours')");
    TfrmPayrollExport w(*ctx);
    EXPECT_EQ(named<QDateEdit>(&w, "dtpMonth")->date(), QDate(2004, 5, 1)); // the working month
    const QString file = dir.filePath("pay.txt");
    named<QLineEdit>(&w, "edtFile")->setText(file);
    // A .txt name gives exactly one message box and no file.
    EXPECT_FALSE(w.btnExportClick()); // neither CSV nor XLSX
    EXPECT_EQ(boxes.size(), 1);
    EXPECT_FALSE(QFile::exists(file));

    const QString csv = dir.filePath("pay.csv");
    named<QLineEdit>(&w, "edtFile")->setText(csv);
    named<QComboBox>(&w, "cmbDepartmentName")->setCurrentText("Works");
    // Index 1 is the long layout, whose header is Company;HolderNo;PayCode;Quantity.
    named<QComboBox>(&w, "cmbLayout")->setCurrentIndex(1);
    ASSERT_TRUE(w.btnExportClick()) << boxes.join('\n').toStdString();
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The 4 hours of SL appear under pay code 1200 with two decimals; the Company cell is empty
    // here.
    EXPECT_EQ(f.readAll(), "Company;HolderNo;PayCode;Quantity\n;H1;1200;4.00\n");
    const QString summary = named<QPlainTextEdit>(&w, "memSummary")->toPlainText();
    EXPECT_TRUE(summary.contains("1 rows, 1 holders, 1 codes (2004-05)")) << summary.toStdString();
    EXPECT_TRUE(summary.contains("Not confirmed in 2004-05: 1 leave, 0 overtime, 0 events"))
        << summary.toStdString();
    EXPECT_TRUE(summary.contains("Month 2004-05 is not closed")) << summary.toStdString();

    // Only a holder whose group may close months is offered to close with the export.
    s->sys.LoginHolderNo = "H1";
    // The box is enabled or disabled when the window is shown, so the holder is changed before
    // show().
    w.show();
    EXPECT_FALSE(named<QCheckBox>(&w, "chkCloseMonth")->isEnabled());
    w.hide();

    // Closing with the export: the month is closed by the logged-in holder.
    s->sys.LoginHolderNo = "0000";
    w.show();
    ASSERT_TRUE(named<QCheckBox>(&w, "chkCloseMonth")->isEnabled());
    named<QCheckBox>(&w, "chkCloseMonth")->setChecked(true);
    ASSERT_TRUE(w.btnExportClick()) << boxes.join('\n').toStdString();
    // ClosedBy records the holder logged in at the time of the close.
    EXPECT_EQ(scalar(c, "Select ClosedBy From MonthClose").toString(), "0000");
    EXPECT_TRUE(named<QPlainTextEdit>(&w, "memSummary")
                    ->toPlainText()
                    .contains("Month 2004-05 is closed now."));
}

} // namespace
