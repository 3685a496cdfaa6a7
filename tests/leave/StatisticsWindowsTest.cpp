/*
 * Drives the leave, overtime, attendance, absence, patch and work-time statistics windows against
 * one seeded May 2004 database. Each test compares what a window's grid shows with what its print
 * preview exports, what it writes to the database, or what the command line prints for the same
 * query. SetUp seeds every row the tests count on. The helpers read a grid back as
 * semicolon-joined lines, click a department tree node and read the preview's CSV export, while
 * the fixture connection c checks what a click wrote. The last two tests drive the bar chart
 * widget and the capping of bar data directly, with no window or database.
 */
#include "analysis/TfrmAttendance.h"
#include "leave/TfrmLeaveStatistical.h"
#include "leave/TfrmOverTimeStatistical.h"
#include "leave/TfrmPatch.h"
#include "reports/TfrmAbsentView.h"
#include "reports/TfrmWorkTime.h"
#include "support/Cli.h"
#include "support/Gui.h"
#include "support/TestDb.h"
#include "support/WindowFixture.h"
#include "syslib/CivilTime.h"
#include "ui/FrozenTableView.h"
#include "ui/PrintUi.h"
#include "ui/StatChart.h"
#include "ui/TfrmFastReportView.h"
#include "ui/WindowContext.h"

#include <numeric>
#include <QAbstractAxis>
#include <QApplication>
#include <QBarCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QHeaderView>
#include <QImage>
#include <QPushButton>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTableView>
#include <QTreeWidget>

using gravo::test::named;

using namespace gravo;
using gravo::test::scalar;

namespace {

// Two departments in May 2004: Ann (0001) and Bob (0002) in Assembly, Cai (0003)
// in Office, with confirmed and unconfirmed leave and overtime, and events.
class StatisticsWindows : public gravo::test::WindowFixture {
protected:
    // The fixture gets 6 May 2004, a day inside the month that every seeded row below is written
    // for.
    StatisticsWindows() : WindowFixture(QDate(2004, 5, 6)) {}
    void SetUp() override {
        WindowFixture::SetUp();
        // Seeds two departments, one shift of two four-hour sections, and three holders. Each
        // holder gets a roster, a result, a standard time of 176 and one patch day for May 2004,
        // followed by the leave, overtime and event rows; the expected numbers in every test come
        // from these exact values.
        c.run(
            "Insert Into DepartmentData (DepartmentNo, DepartmentName) Values ('D1', 'Assembly')");
        c.run("Insert Into DepartmentData (DepartmentNo, DepartmentName) Values ('D2', 'Office')");
        c.run("Insert Into ShiftType (ShiftNo, ShiftName, StartTime1, EndTime1, StartTime2, "
              "EndTime2) "
              "Values ('A', 'Day', '08:00', '12:00', '13:00', '17:00')");
        // Each entry is holder number, name and department number, bound in that order to the
        // three placeholders of the HolderData insert.
        const char* holders[][3] = {
            {"0001", "Ann Lee", "D1"}, {"0002", "Bob Wu", "D1"}, {"0003", "Cai Lin", "D2"}};
        for (auto& h : holders) {
            c.run("Insert Into HolderData (HolderNo, HolderName, DepartmentNo) Values (?, ?, ?)",
                  {h[0], h[1], h[2]});
            // Every holder is arranged shift A on the 3rd and 4th, so arranged time is 2 days × (4
            // + 4) hours = 16, the figure the work-time grid shows.
            c.run("Insert Into ArrangeData (HolderNo, YearStr, MonthStr, Day3, Day4) Values (?, "
                  "'2004', '5', 'A', 'A')",
                  {h[0]});
            // The 3rd and 4th get different result codes; the work-time figures later show one
            // actual day worth 8 hours for each holder.
            c.run("Insert Into AttendResult (HolderNo, YearStr, MonthStr, Day3, Day4) Values (?, "
                  "'2004', '5', 'V', 'X')",
                  {h[0]});
            c.run("Insert Into WorkTimeData (HolderNo, YearStr, MonthStr, StandardTime) Values (?, "
                  "'2004', '5', 176)",
                  {h[0]});
            c.run("Insert Into PatchData (HolderNo, YearStr, MonthStr, PatchDays) Values (?, "
                  "'2004', '5', 1)",
                  {h[0]});
        }
        // Ann's sick leave: the confirmed 4 and 3.5 hours add to the 7.5 the leave statistics
        // show, while the unconfirmed 8 on the 5th only enters the attendance total of 4 + 3.5 + 8
        // = 15.5.
        leave("0001", "SL", 3, 4, 1);
        leave("0001", "SL", 4, 3.5, 1);
        leave("0001", "SL", 5, 8, 0);
        // Cai's 8 confirmed hours on the 4th make Office larger than Assembly's 7.5 in the chart,
        // and drop out once the date range starts on the 5th.
        leave("0003", "XL", 4, 8, 1);
        overtime("0002", "PJ", 12, 2.5, 1);
        overtime("0003", "JJ", 15, 3, 1);
        // Ann's event on the 3rd is the only one in Assembly; Cai's at the last minute of the
        // month must still be listed in the absence view.
        event("0001", "LA", civil(2004, 5, 3, 8, 5));
        event("0003", "X", civil(2004, 5, 31, 23, 59));
        // Holder 0002 becomes the acting user, the one the absence audit row must name as
        // ChangedBy.
        s->sys.LoginHolderNo = "0002";
    }
    // Inserts one leave row on a May 2004 day with fixed 08:00 to 12:00 times. The hours go to
    // TotalTime as given, whatever the times say, and confirm is 1 for confirmed or 0 for not.
    void leave(const char* holder, const char* code, int day, double hours, int confirm) {
        c.run("Insert Into LeaveData (HolderNo, AttendNo, LeaveDate, FromTime, ToTime, TotalTime, "
              "Confirm) "
              "Values (?, ?, ?, '08:00', '12:00', ?, ?)",
              {holder, code, civil(2004, 5, day), hours, confirm});
    }
    // Same as leave, for overtime rows with fixed 18:00 to 20:00 times and the given hours and
    // confirm flag.
    void overtime(const char* holder, const char* code, int day, double hours, int confirm) {
        c.run("Insert Into OverTimeData (HolderNo, AttendNo, OverTimeDate, FromTime, ToTime, "
              "TotalTime, Confirm) "
              "Values (?, ?, ?, '18:00', '20:00', ?, ?)",
              {holder, code, civil(2004, 5, day), hours, confirm});
    }
    // Writes an unconfirmed absence event whose recorded and scheduled times are the same moment,
    // with a DeltaTime of 5, so the absence view has a row whose confirm cell can be clicked.
    void event(const char* holder, const char* code, const QDateTime& when) {
        c.run("Insert Into AbsentData (HolderNo, RecDateTime, ScheDateTime, AttendNo, DeltaTime, "
              "Confirm) "
              "Values (?, ?, ?, ?, 5, 0)",
              {holder, when, when, code});
    }
    // The grid as "cell;cell;…" lines, with its title line first.
    static QStringList gridLines(const ui::ListWindow& w) {
        // Line breaks in header titles become spaces so each title stays one field. Every cell is
        // read from the model item's text, so the lines hold exactly what the grid displays.
        QStringList out, titles;
        for (int col = 0; col < w.model->columnCount(); ++col)
            titles << w.model->headerData(col, Qt::Horizontal).toString().replace('\n', ' ');
        out << titles.join(';');
        for (int r = 0; r < w.model->rowCount(); ++r) {
            QStringList cells;
            for (int col = 0; col < w.model->columnCount(); ++col)
                cells << w.model->item(r, col)->text();
            out << cells.join(';');
        }
        return out;
    }
    // Emits itemClicked for the department node whose text equals node, as a mouse click would.
    // Any name matching no child, such as the root's own caption, selects the root, which lists
    // every department.
    static void choose(ui::ListWindow& w, const QString& node) {
        QTreeWidgetItem* root = named<QTreeWidget>(&w, "tvwDepartment")->topLevelItem(0);
        QTreeWidgetItem* item = root;
        for (int i = 0; i < root->childCount(); ++i)
            if (root->child(i)->text(0) == node) item = root->child(i);
        Q_EMIT named<QTreeWidget>(&w, "tvwDepartment")->itemClicked(item, 0);
    }
    // What the preview holds, as the CSV export writes it.
    QStringList printed() {
        // The preview is saved as CSV in the fixture directory and read back. Trimming drops the
        // final newline so the list has no empty last entry; a failed open is reported but still
        // returns a list.
        const QString file = dir.filePath("printed.csv");
        reportPreview(host.get(), *s)->saveTo(file);
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return QString::fromUtf8(f.readAll()).trimmed().split('\n');
    }
    // Runs the command-line tool on the same database directory, placing --dir first and then the
    // caller's arguments.
    gravo::test::CliResult cli(const QStringList& args) {
        return gravo::test::runCli(QStringList{"--dir", dir.path()} + args);
    }
};

// Position of a title in a split CSV header line, or -1 when the title is absent.
int column(const QStringList& header, const QString& name) {
    return int(header.indexOf(name));
}

} // namespace

TEST_F(StatisticsWindows, LeaveStatisticsListEveryDepartmentFirstAndPrintWhatTheGridShows) {
    TfrmLeaveStatistical w(*ctx);
    w.show();
    // Three lines: the titles, then one row each for Ann and Cai; Bob has only overtime, so he has
    // no leave row.
    const QStringList all = gridLines(w);
    ASSERT_EQ(all.size(), 3) << all.join('\n').toStdString(); // both holders with confirmed leave
    EXPECT_TRUE(all[1].startsWith("0001;Ann Lee;")) << all[1].toStdString();
    EXPECT_TRUE(all[1].split(';').contains("7.5"));
    EXPECT_TRUE(all[2].startsWith("0003;Cai Lin;"));
    // The chart follows: every department (largest first), stacked by code.
    EXPECT_EQ(named<ui::StatChart>(&w, "chtStatistics")->shown().categories,
              (QStringList{"Office", "Assembly"}));

    choose(w, "Office");
    // Office holds only Cai, so the grid has the title line plus one row.
    EXPECT_EQ(gridLines(w).size(), 2);
    named<QDateEdit>(&w, "picFromDate")
        ->setDate(QDate(2004, 5, 5)); // the dates keep the department
    const QStringList office = gridLines(w);
    ASSERT_EQ(office.size(), 1 + 0)
        << office.join('\n').toStdString(); // Cai's leave of the 4th left the range
    // The range goes back to the 1st before returning to all departments, so the later counts
    // include the 4th again.
    named<QDateEdit>(&w, "picFromDate")->setDate(QDate(2004, 5, 1));
    choose(w, "ALL Department");
    ASSERT_EQ(gridLines(w).size(), 3);

    // The print comes after the grid is back to all departments, so the export must carry the same
    // two holders.
    named<QPushButton>(&w, "btnPrint")->click();
    const QStringList rows = printed();
    ASSERT_EQ(rows.size(), 3) << rows.join('\n').toStdString();
    const QStringList header = rows[0].split(';');
    const QStringList ann = rows[1].split(';');
    // Lookups go by title, not position, and use the report's column title exactly as it is
    // spelled there.
    EXPECT_EQ(ann[column(header, "HoldertNo")], "0001");
    EXPECT_EQ(ann[column(header, "SL")].toDouble(), 7.5); // not the 8 unconfirmed hours
    EXPECT_EQ(rows[2].split(';')[column(header, "XL")].toDouble(), 8);

    // The command line gives the same numbers from the same database.
    const auto out = cli({"stats", "leave", "--from", "2004-05-01", "--to", "2004-05-31"});
    // The same 1 to 31 May range as the window, so the CLI lines must match the print: 7.5
    // sick-leave hours for Ann and 8 XL hours for Cai.
    ASSERT_EQ(out.exitCode, 0) << out.err.toStdString();
    const QStringList lines = out.out.trimmed().split('\n');
    ASSERT_EQ(lines.size(), 3);
    const QStringList cliHeader = lines[0].split(';');
    EXPECT_EQ(lines[1].split(';')[column(cliHeader, "SL")], "7.5");
    EXPECT_EQ(lines[2].split(';')[column(cliHeader, "XL")], "8");
}

TEST_F(StatisticsWindows, OvertimePrintNamesACodeWithoutColumnAndLeavesTheTableAsItWas) {
    // A leftover row in the temporary table; after printing it must still be the only row there.
    c.run("Insert Into OverTimeStaTemp (DepartmentName, HolderNo, HolderName, PJ) Values ('Old', "
          "'0009', 'Old', 1)");
    // Makes D1 a visible code of attendance group 1 and books Ann 2 overtime hours under it, a
    // code the print then has to name in a message.
    c.run("Update AttendType Set AttendGroup = '1', Visible = 1 Where AttendNo = 'D1'");
    overtime("0001", "D1", 20, 2, 1);
    TfrmOverTimeStatistical w(*ctx);
    w.show();
    named<QPushButton>(&w, "btnPrint")->click();
    // boxes collects the texts of the messages shown; the last one must quote the code.
    ASSERT_FALSE(boxes.isEmpty());
    EXPECT_TRUE(boxes.last().contains("'D1'")) << boxes.last().toStdString();
    // The temporary table is back to its one earlier row, holder 0009.
    EXPECT_EQ(scalar(c, "Select Count(*) From OverTimeStaTemp").toInt(), 1);
    EXPECT_EQ(scalar(c, "Select HolderNo From OverTimeStaTemp").toString(), "0009");
}

TEST_F(StatisticsWindows, AttendanceRecomputesOnlyForAnotherMonth) {
    TfrmAttendance w(*ctx);
    w.show();
    QStringList lines = gridLines(w);
    // Every holder of every department, with his totals, and first the administrator,
    // who has no department.
    ASSERT_EQ(lines.size(), 5) << lines.join('\n').toStdString();
    // Five lines: the titles, the administrator 0000 and the three holders, so Ann is the second
    // data row.
    EXPECT_TRUE(lines[1].startsWith("0000;"));
    const QStringList header = lines[0].split(';');
    const QStringList ann = lines[2].split(';');
    EXPECT_EQ(ann[0], "0001");
    // The column is found by the code's name from AttendType, since that name is the column title;
    // Ann's 4 + 3.5 + 8 = 15.5 hours.
    EXPECT_EQ(ann[header.indexOf(
                  scalar(c, "Select AttendName From AttendType Where AttendNo = 'SL'").toString())],
              "15.5"); // leave counts confirmed or not
    // An EA event for Bob, written after May was already computed, so it only shows up if the
    // month is computed again.
    c.run("Insert Into AbsentData (HolderNo, RecDateTime, ScheDateTime, AttendNo, Confirm) Values "
          "('0002', ?, ?, 'EA', 0)",
          {civil(2004, 5, 7, 16), civil(2004, 5, 7, 17)});
    named<QPushButton>(&w, "btnSearch")->click(); // the same month: not recomputed
    EXPECT_EQ(
        scalar(c, "Select Count(*) From Attendance Where HolderNo = '0002' And AttendNo = 'EA'")
            .toInt(),
        0);
    // Switching to June computes again, and with nothing seeded for June the Attendance table ends
    // up empty.
    named<QComboBox>(&w, "cmbMonth")->setCurrentText("6");
    named<QPushButton>(&w, "btnSearch")->click();
    EXPECT_EQ(scalar(c, "Select Count(*) From Attendance").toInt(), 0);
    // Back in May, the new computation now picks up Bob's EA event.
    named<QComboBox>(&w, "cmbMonth")->setCurrentText("5");
    named<QPushButton>(&w, "btnSearch")->click();
    EXPECT_EQ(
        scalar(c, "Select Count(*) From Attendance Where HolderNo = '0002' And AttendNo = 'EA'")
            .toInt(),
        1);
    // A year that is not a number leaves the month shown at May 2004.
    named<QComboBox>(&w, "cmbYear")->setCurrentText("twenty");
    named<QPushButton>(&w, "btnSearch")->click();
    EXPECT_EQ(w.month(), QDate(2004, 5, 1));
}

TEST_F(StatisticsWindows, AbsentViewListsTheWholeToDayAndConfirmsByAClick) {
    TfrmAbsentView w(*ctx);
    w.show();
    // The titles and the two events; Cai's, at 23:59 on the 31st, is the second data row.
    QStringList lines = gridLines(w);
    ASSERT_EQ(lines.size(), 3) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines[2].startsWith("0003;Cai Lin;2004-05-31 23:59")) << lines[2].toStdString();
    // Clicking row 1, column 5 (Cai's confirm cell) sets Confirm to 1, logs the change under the
    // acting holder 0002 and updates the cell text.
    w.cellClicked(1, 5);
    EXPECT_EQ(scalar(c, "Select Confirm From AbsentData Where HolderNo = '0003'").toInt(), 1);
    EXPECT_EQ(scalar(c, "Select ChangedBy From AuditLog Where TableName = 'AbsentData'").toString(),
              "0002");
    EXPECT_EQ(w.model->item(1, 5)->text(), "1");
    // Only Ann's event belongs to Assembly, so one data row remains.
    choose(w, "Assembly");
    EXPECT_EQ(gridLines(w).size(), 2);
}

TEST_F(StatisticsWindows, WorkTimeAndPatchComputeTheirMonthWhenOpened) {
    // Only Bob gets an attendance rule with BecomePatch set; Cai keeps the stored patch day.
    c.run("Insert Into AttendRule (HolderNo, BecomePatch) Values ('0002', 1)");
    {
        // The patch window lives in its own scope so it is closed before the work-time window
        // opens.
        TfrmPatch w(*ctx);
        w.show();
        const QStringList lines = gridLines(w);
        ASSERT_EQ(lines.size(), 4);
        // Bob, under the rule, shows 2.5, while Cai shows the stored 1.
        EXPECT_EQ(lines[2], "0002;Bob Wu;2.5");
        EXPECT_EQ(lines[3], "0003;Cai Lin;1"); // his rule does not say so
    }
    TfrmWorkTime w(*ctx);
    w.show();
    QStringList lines = gridLines(w);
    ASSERT_EQ(lines.size(), 4);
    // Ann: standard 176, actual 8, arranged 16 from two days of shift A at 4 + 4 hours.
    EXPECT_EQ(lines[1], "0001;Ann Lee;176;8;16");
    EXPECT_EQ(named<ui::StatChart>(&w, "chtStatistics")->shown().categories,
              (QStringList{"Assembly", "Office"}));
    // --department takes the department's name. The CLI prints its own column set, adding
    // DepartmentName and ActualDay.
    const auto out = cli({"stats", "worktime", "--month", "2004-05", "--department", "Office"});
    ASSERT_EQ(out.exitCode, 0) << out.err.toStdString();
    EXPECT_EQ(out.out,
              "HolderNo;HolderName;DepartmentName;StandardTime;ActualTime;ArrangeTime;ActualDay\n"
              "0003;Cai Lin;Office;176;8;16;1\n");
    // An unknown department ends with exit code 1 and is named on the error stream.
    const auto nope = cli({"stats", "worktime", "--month", "2004-05", "--department", "Nope"});
    EXPECT_EQ(nope.exitCode, 1);
    EXPECT_TRUE(nope.err.contains("Nope"));
}

TEST_F(StatisticsWindows, CodeCaptionsShowWholeAndTheChartDividerIsKept) {
    {
        TfrmAttendance w(*ctx);
        w.resize(1000, 600);
        w.show();
        QHeaderView* h = named<ui::FrozenTableView>(&w, "dgdAttend")->horizontalHeader();
        ASSERT_GT(w.model->columnCount(), 4);
        // From column 2 on are the code columns: every line of a title must fit its column's width
        // in the header font.
        for (int col = 2; col < w.model->columnCount(); ++col) {
            const QString title = w.model->headerData(col, Qt::Horizontal).toString();
            for (const QString& line : title.split('\n'))
                EXPECT_LE(h->fontMetrics().horizontalAdvance(line),
                          named<ui::FrozenTableView>(&w, "dgdAttend")->columnWidth(col))
                    << title.toStdString();
            // the code with its name in the title's hint
            EXPECT_TRUE(w.model->headerData(col, Qt::Horizontal, Qt::ToolTipRole)
                            .toString()
                            .contains(": "));
        }
        // The two leading columns stay frozen while the code columns scroll.
        EXPECT_EQ(named<ui::FrozenTableView>(&w, "dgdAttend")->frozenColumns(), (QList<int>{0, 1}));
        // Dragged shut, the chart stays hidden the next time.
        w.findChild<QSplitter*>("splChart")->setSizes({900, 0});
        // Closing through the button stores the splitter sizes as the frmAttendance Chart setting,
        // read back below from a new Session on the same directory.
        named<QPushButton>(&w, "btnClose")->click();
    }
    EXPECT_TRUE(Session(dir.path()).ReadSetting("frmAttendance", "Chart", "").endsWith(",0"));
    // Sizes set in the second window, compared against what the third window restores.
    QList<int> given;
    {
        TfrmAttendance w(*ctx);
        w.show();
        auto* chk = w.findChild<QCheckBox*>("chkChart");
        ASSERT_TRUE(chk);
        // A stored zero-width chart pane opens with the chart box cleared and the chart hidden.
        EXPECT_FALSE(chk->isChecked());
        EXPECT_FALSE(named<ui::StatChart>(&w, "chtStatistics")->isVisible());
        // Checking the box shows the chart again in a pane wider than zero.
        chk->setChecked(true);
        EXPECT_TRUE(named<ui::StatChart>(&w, "chtStatistics")->isVisible());
        auto* split = w.findChild<QSplitter*>("splChart");
        EXPECT_GT(split->sizes().value(1), 0);
        split->setSizes({650, 330});
        given = split->sizes();
        named<QPushButton>(&w, "btnClose")->click();
    }
    TfrmAttendance w(*ctx);
    w.show();
    EXPECT_TRUE(named<ui::StatChart>(&w, "chtStatistics")->isVisible());
    // The third window restores the chart pane to within 2 pixels of the size set in the second.
    EXPECT_NEAR(w.findChild<QSplitter*>("splChart")->sizes().value(1), given.value(1), 2);
}

TEST_F(StatisticsWindows, ChartNamesWhatWhenAndWhereAndFollowsTheTheme) {
    TfrmLeaveStatistical w(*ctx);
    w.show();
    // With Office chosen, the chart title must name the report, the date range and the department.
    choose(w, "Office");
    const QString title = named<ui::StatChart>(&w, "chtStatistics")->title();
    EXPECT_TRUE(title.contains("Leave Statistics")) << title.toStdString();
    EXPECT_TRUE(title.contains("2004-05-01 ~ 2004-05-31")) << title.toStdString();
    EXPECT_TRUE(title.contains("Office")) << title.toStdString();
    EXPECT_EQ(named<ui::StatChart>(&w, "chtStatistics")->view()->chart()->title(),
              title); // drawn, so saved with the picture
    choose(w, "ALL Department");
    EXPECT_TRUE(named<ui::StatChart>(&w, "chtStatistics")->title().contains("ALL Department"));

    // A dark palette set on the window must reach the chart: a background below lightness 128, and
    // a title and axis labels above it.
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(45, 45, 45));
    dark.setColor(QPalette::Base, QColor(30, 30, 30));
    dark.setColor(QPalette::Text, QColor(235, 235, 235));
    dark.setColor(QPalette::WindowText, QColor(235, 235, 235));
    w.setPalette(dark);
    QChart* chart = named<ui::StatChart>(&w, "chtStatistics")->view()->chart();
    EXPECT_LT(chart->backgroundBrush().color().lightness(), 128);
    EXPECT_GT(chart->titleBrush().color().lightness(), 128);
    for (QAbstractAxis* a : chart->axes())
        EXPECT_GT(a->labelsBrush().color().lightness(), 128);
    // The PNG is taken from the drawn chart, so a pixel near its top middle must be dark as well.
    const QString png = dir.filePath("chart.png");
    ASSERT_NO_THROW(named<ui::StatChart>(&w, "chtStatistics")->savePng(png));
    const QImage saved(png);
    ASSERT_FALSE(saved.isNull());
    EXPECT_LT(QColor(saved.pixel(saved.width() / 2, 3)).lightness(), 128); // not a white sheet
}

TEST(StatisticsChart, EveryBarHasAReadableLabelOfItsOwnAtAHundredDepartments) {
    // A hundred long department names with hours 100 down to 1, so department 0 is the largest.
    ui::BarData d;
    QVector<double> hours;
    for (int k = 0; k < 100; ++k) {
        d.categories << QStringLiteral("Department of Quality Assurance and Inspection %1").arg(k);
        hours << 100 - k;
    }
    d.series.append({"SL", hours});
    ui::StatChart chart(nullptr);
    chart.resize(420, 560);
    chart.show();
    // capBars cuts the data to 15 categories and 8 series before the chart draws them.
    chart.showBars(ui::capBars(d, 15, 8, "Other"), true);
    QApplication::processEvents();
    QChart* c = chart.view()->chart();
    ASSERT_EQ(c->series().size(), 1);
    EXPECT_EQ(c->series()[0]->type(),
              QAbstractSeries::SeriesTypeHorizontalStackedBar); // one line per name
    auto* axis = qobject_cast<QBarCategoryAxis*>(c->axes(Qt::Vertical).value(0));
    ASSERT_TRUE(axis);
    const QStringList labels = axis->categories();
    ASSERT_EQ(labels.size(), 15);
    EXPECT_EQ(QSet<QString>(labels.begin(), labels.end()).size(), 15);
    // Each shortened label must fit 170 pixels plus room for a ' (99)' suffix in the axis font,
    // and all 15 must still differ.
    const QFontMetrics fm(axis->labelsFont());
    for (const QString& l : labels)
        EXPECT_LE(fm.horizontalAdvance(l), 170 + fm.horizontalAdvance(" (99)")) << l.toStdString();
    EXPECT_TRUE(labels.last().endsWith(" 0")) << labels.last().toStdString(); // the largest on top
    EXPECT_GE(c->plotArea().height() / labels.size(), fm.height()); // the lines do not overlap
}

TEST(StatisticsChart, ManyCodesAndDepartmentsAreCappedWithTheirTotalsKept) {
    ui::BarData d;
    for (int k = 0; k < 100; ++k)
        d.categories << QStringLiteral("Dept %1").arg(k);
    double sum = 0;
    for (int s = 0; s < 40; ++s) {
        QVector<double> v;
        for (int k = 0; k < 100; ++k) {
            // (k·7 + s·3) mod 11 gives values from 0 to 10 that vary with both indexes; sum keeps
            // their total, so the check can show that capping loses nothing.
            v << (k * 7 + s * 3) % 11;
            sum += v.last();
        }
        d.series.append({QStringLiteral("C%1").arg(s), v});
    }
    // Capped to 15 categories and 8 series, with the last of each being the merged "Other".
    const ui::BarData capped = ui::capBars(d, 15, 8, "Other");
    EXPECT_EQ(capped.categories.size(), 15);
    EXPECT_EQ(capped.categories.last(), "Other");
    EXPECT_EQ(capped.series.size(), 8);
    EXPECT_EQ(capped.series.last().first, "Other");
    double kept = 0;
    for (const auto& s : capped.series)
        kept += std::accumulate(s.second.begin(), s.second.end(), 0.0);
    EXPECT_DOUBLE_EQ(kept, sum);
    // Under the caps, the two categories are only reordered by total: B with 2 before A with 1.
    const ui::BarData small = ui::capBars(ui::BarData{{"A", "B"}, {{"x", {1, 2}}}}, 15, 8, "Other");
    EXPECT_EQ(small.categories, (QStringList{"B", "A"})); // largest first, nothing merged
    // A category whose total is 0 is dropped, which leaves none at all.
    EXPECT_TRUE(ui::capBars(ui::BarData{{"A"}, {{"x", {0}}}}, 15, 8, "Other").categories.isEmpty());
    // Average mode: A (9) and D (3) are kept, while B (1) and C (2) merge into their average (1 +
    // 2) / 2 = 1.5, and %1 in the label becomes the merged count, 2.
    const ui::BarData average =
        ui::capBars(ui::BarData{{"A", "B", "C", "D"}, {{"x", {9, 1, 2, 3}}}}, 3, 8, "Other", true,
                    "Other (average of %1)");
    EXPECT_EQ(average.categories, (QStringList{"A", "D", "Other (average of 2)"}));
    EXPECT_EQ(average.series[0].second, (QVector<double>{9, 3, 1.5}));
}
