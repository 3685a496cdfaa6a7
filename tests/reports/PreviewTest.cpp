/*
 * Exercises the report preview window, report list, report designer and save-path choice against a
 * SQLite database in a temporary directory, filled with the small company and with the Language
 * and Report resources copied in. The fixture sends every message box to a handler that records
 * its text and answers Choice boxes with the value of choice and all other boxes with 1, so tests
 * can check messages by their content and steer questions. The tests cover zoom, navigation and
 * prepared-report round trips, errors from missing, broken or over-nested templates, ownership of
 * a preview opened under a modal dialog, file formats per save type, and fit-to-width settling of
 * ReportPages.
 */
#include "frame/StartUp.h"
#include "frame/TfrmMain.h"
#include "reports/TfrmReportDesigner.h"
#include "reports/TfrmReportList.h"
#include "schema/SchemaCheck.h"
#include "support/Fixture.h"
#include "support/Gui.h"
#include "support/TestDb.h"
#include "syslib/Session.h"
#include "ui/FileTypes.h"
#include "ui/Messages.h"
#include "ui/PrintUi.h"
#include "ui/ReportPagesUi.h"
#include "ui/TfrmFastReportView.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using gravo::test::named;

using namespace gravo;

namespace {
class Preview : public ::testing::Test {
protected:
    // Resources are copied before the Session is made on the same directory, and the schema is
    // checked before the company data is written.
    void SetUp() override {
        test::copyResources(dir.path(), {"Language", "Report"});
        session = std::make_unique<Session>(dir.path());
        c.open("Provider=SQLite;Data Source=GRAVO.db", dir.path());
        schema::SchemaCheck(c).run();
        test::fillSmallCompany(c);
        session->sys.setWorkDate(QDate(2004, 5, 4));
        // The handler captures this, which is why TearDown clears it before the fixture is
        // destroyed.
        ui::setBoxHandler([this](ui::BoxKind kind, const QString&, const QString& t) {
            boxes << t;
            return kind == ui::BoxKind::Choice ? choice : 1;
        });
    }
    void TearDown() override { ui::setBoxHandler({}); }
    QTemporaryDir dir;
    std::unique_ptr<Session> session;
    db::Connection c;
    QStringList boxes;
    // 0 keeps the typed name, 1 switches to the chosen type, and -1 cancels, as the save-path test
    // below shows.
    int choice = 0; // the answer to a question with named buttons
};

// At most n bytes; an unreadable file gives an empty array, so a later contains() check fails.
QByteArray head(const QString& path, int n) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.read(n) : QByteArray();
}
} // namespace

TEST_F(Preview, MonthReportOpensAtPageWidthAndNavigates) {
    TfrmMain main(*session, c);
    registerWindows(main);
    main.item("mnuAttendMonth")->trigger();
    auto* view = main.findChild<TfrmFastReportView*>("frmFastReportView");
    ASSERT_NE(view, nullptr) << boxes.join('|').toStdString();
    EXPECT_TRUE(view->isVisible());
    EXPECT_FALSE(view->isModal());
    // Expected default size of the preview window.
    EXPECT_EQ(view->size(), QSize(800, 600));
    // expandedTo() returns the screen size unchanged only when the view is no wider and no taller
    // than it.
    EXPECT_TRUE(view->screen()->availableGeometry().size().expandedTo(view->size()) ==
                view->screen()->availableGeometry().size()); // never larger than the screen
    EXPECT_EQ(named<reports::ReportPages>(view, "frPreview1")->zoom(),
              reports::ReportPages::Zoom::PageWidth);
    EXPECT_TRUE(view->button("btnZoomPage")->isChecked());
    EXPECT_TRUE(named<reports::ReportPages>(view, "frPreview1")
                    ->report()
                    .plainText()
                    .contains("Bob O'Neil"));
    // Picking 100% unchecks the page-width button, so the zoom buttons act as one choice.
    view->button("btnZoom100")->click();
    EXPECT_EQ(named<reports::ReportPages>(view, "frPreview1")->scale(), 1.0);
    EXPECT_FALSE(view->button("btnZoomPage")->isChecked());
    // Pages are numbered from 0, so the last page is pageCount() - 1.
    view->button("btnLast")->click();
    EXPECT_EQ(named<reports::ReportPages>(view, "frPreview1")->page(),
              named<reports::ReportPages>(view, "frPreview1")->report().pageCount() - 1);
    // Closing only hides the view; it still holds its report, so saveTo() works below.
    view->button("btnClose")->click();
    EXPECT_FALSE(view->isVisible());

    // save as a prepared report and load it back
    const QString file = dir.filePath("month.grp");
    view->saveTo(file);
    // The report is emptied first, so finding the name again proves it came from the file.
    named<reports::ReportPages>(view, "frPreview1")->setReport({});
    view->loadFrom(file);
    EXPECT_TRUE(named<reports::ReportPages>(view, "frPreview1")
                    ->report()
                    .plainText()
                    .contains("Bob O'Neil"));
}

TEST_F(Preview, MissingTemplateShowsTheErrorAndNoPreview) {
    TfrmMain main(*session, c);
    reports::ReportRequest r = reports::buildReport("Shift", *session, c, {2004, 5, 4, {}, {}, {}});
    // Only the template is changed, so the single box must come from loading it; afterwards the
    // view was either never created or stays hidden.
    r.templateFile = "Missing.frf";
    printAndShow(&main, *session, c, r);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].contains("Missing.frf"));
    auto* view = main.findChild<TfrmFastReportView*>("frmFastReportView");
    EXPECT_TRUE(!view || !view->isVisible());
}

TEST_F(Preview, ReportListOpensTheDesignerWhichPreviewsAndSaves) {
    TfrmReportList list(*session, c);
    // The 17 rows come from the copied Report folder; row 15 is expected to be Shift.frf in the
    // list's order.
    ASSERT_EQ(named<QTableWidget>(&list, "sgList")->rowCount(), 17);
    EXPECT_EQ(named<QTableWidget>(&list, "sgList")->item(0, 1)->text(), "AttendDay.frf");
    named<QTableWidget>(&list, "sgList")->selectRow(15);
    EXPECT_TRUE(list.selectedTemplate().endsWith("Report/Shift.frf"));

    TfrmReportDesigner designer(*session, c, list.selectedTemplate());
    ASSERT_TRUE(designer.loadError().isEmpty());
    EXPECT_TRUE(named<reports::ReportPages>(&designer, "frPreview")
                    ->report()
                    .plainText()
                    .contains("Night"));
    QString source = named<QPlainTextEdit>(&designer, "edtSource")->toPlainText();
    // The appended tag makes the preview fail, which fills the error label and makes save()
    // refuse.
    named<QPlainTextEdit>(&designer, "edtSource")->setPlainText(source + "\n{{#broken}}");
    designer.refreshPreview();
    EXPECT_FALSE(named<QLabel>(&designer, "labError")->text().isEmpty());
    EXPECT_FALSE(designer.save()); // a broken template is not written
    // nor one nested deep enough to exhaust the program
    named<QPlainTextEdit>(&designer, "edtSource")
        ->setPlainText(source + "\n" + QString("<table><tr><td>").repeated(3000));
    designer.refreshPreview();
    EXPECT_TRUE(named<QLabel>(&designer, "labError")->text().contains("nested"))
        << named<QLabel>(&designer, "labError")->text().toStdString();
    EXPECT_FALSE(designer.save());
    {
        QFile kept(dir.filePath("Report/Shift.frf"));
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        // Where two repeats join they form "<td><table>", so its absence shows the file on disk
        // still holds the old text.
        EXPECT_FALSE(kept.readAll().contains("<td><table>"));
    }
    named<QPlainTextEdit>(&designer, "edtSource")
        ->setPlainText(source.replace("[[footer]]", "<p>EDITED</p>\n[[footer]]"));
    designer.refreshPreview();
    EXPECT_TRUE(named<QLabel>(&designer, "labError")->text().isEmpty());
    EXPECT_TRUE(named<reports::ReportPages>(&designer, "frPreview")
                    ->report()
                    .plainText()
                    .contains("EDITED"));
    ASSERT_TRUE(designer.save());
    QFile saved(dir.filePath("Report/Shift.frf"));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_TRUE(saved.readAll().contains("EDITED"));
}

TEST_F(Preview, DesignerPreviewsEachTemplateWithItsOwnTextsAndAsksBeforeDroppingEdits) {
    const reports::ReportParams p{2004, 5, 4, {}, {}, {}};
    const auto inOut = reports::buildReport("InOutView", *session, c, p);
    // Printing InOutView first leaves its texts behind, so the designer must show AttendDay's own
    // ReportName instead.
    reports::printReport(inOut, *session, c); // leaves its texts in the shared title row
    const auto day = reports::buildReport("AttendDay", *session, c, p);
    const QString inOutName = inOut.titleTexts.value("ReportName");
    const QString dayName = day.titleTexts.value("ReportName");
    ASSERT_FALSE(dayName.isEmpty());
    ASSERT_NE(inOutName, dayName);

    TfrmReportDesigner designer(*session, c, dir.filePath("Report/AttendDay.frf"));
    const QString text = named<reports::ReportPages>(&designer, "frPreview")->report().plainText();
    EXPECT_TRUE(text.contains(dayName)) << text.toStdString();
    // Skipped when InOutView has no report name, since an empty string is contained in any text.
    EXPECT_FALSE(!inOutName.isEmpty() && text.contains(inOutName));

    designer.show();
    named<QPlainTextEdit>(&designer, "edtSource")->appendPlainText("<p>draft</p>");
    boxes.clear();
    designer.reject(); // OK: the draft is dropped
    EXPECT_EQ(boxes, QStringList{"Discard the changes not saved?"});
    EXPECT_FALSE(designer.isVisible());
    // The dropped draft is gone from the editor, not only hidden with the window.
    EXPECT_FALSE(named<QPlainTextEdit>(&designer, "edtSource")->toPlainText().contains("draft"));
    designer.show();
    boxes.clear();
    // After the discard nothing is unsaved, so closing asks nothing.
    designer.reject(); // nothing unsaved: no question
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(Preview, PreviewPrintedFromAModalWindowBelongsToItAndTakesInput) {
    TfrmMain main(*session, c);
    registerWindows(main);
    main.show();
    QDialog dialog(&main);
    bool usable = false;
    // The callback runs once the dialog is shown modally, so the preview is opened while the
    // dialog blocks the main window.
    test::onModal<QDialog>([&](QDialog* d) {
        printAndShow(&main, *session, c,
                     reports::buildReport("Shift", *session, c, {2004, 5, 4, {}, {}, {}}));
        auto* view = main.findChild<TfrmFastReportView*>("frmFastReportView");
        // owned by the dialog: not blocked by it, in front of it
        if (view && view->isVisible() && view->parentWidget() == d) {
            QApplication::processEvents();
            // a click reaches it (a window blocked by the dialog would drop it)
            QTest::mouseClick(view->button("btnZoom100"), Qt::LeftButton);
            usable = named<reports::ReportPages>(view, "frPreview1")->zoom() ==
                     reports::ReportPages::Zoom::Percent100;
        }
        // Accepting ends dialog.exec() below, whatever the checks found.
        d->accept();
    });
    dialog.exec();
    EXPECT_TRUE(usable) << boxes.join('|').toStdString();
    auto* view = main.findChild<TfrmFastReportView*>("frmFastReportView");
    ASSERT_TRUE(view);
    // When the dialog closes, the view is given back to the main window and stays visible.
    EXPECT_EQ(view->parentWidget(), &main); // back with the main window when the dialog closes
    EXPECT_TRUE(view->isVisible());
}

TEST_F(Preview, SaveWritesTheFormatOfTheChosenTypeAndAddsItsExtension) {
    TfrmMain main(*session, c);
    registerWindows(main);
    main.item("mnuAttendMonth")->trigger();
    auto* view = main.findChild<TfrmFastReportView*>("frmFastReportView");
    ASSERT_NE(view, nullptr) << boxes.join('|').toStdString();
    const QList<ui::FileType>& types = TfrmFastReportView::saveTypes();
    // A name typed without extension: the chosen type decides the format.
    const std::pair<const char*, QByteArray> written[] = {
        {"month.grp", "{"},
        {"month.pdf", "%PDF"},
        {"month.html", "<!DOCTYPE html>"},
        {"month.csv", "DepartmentName;HolderName;"},
        {"month.xlsx", "PK"}};
    // The save types and the table above are paired by position, so their counts must match.
    ASSERT_EQ(size_t(types.size()), std::size(written));
    for (int i = 0; i < types.size(); ++i) {
        // A name typed without an extension gets the extension of types[i], and that type decides
        // the bytes written.
        const QString path = ui::savePath(*session, dir.filePath("month"), types[i], types, view);
        ASSERT_EQ(path, dir.filePath(written[i].first));
        view->saveTo(path);
        EXPECT_TRUE(head(path, 64).contains(written[i].second))
            << written[i].first << ": " << head(path, 64).toStdString();
    }
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('|').toStdString();
    // A name ending in the type chosen, or another known extension with it, is kept.
    EXPECT_EQ(ui::savePath(*session, "a.HTM", types[2], types, view), "a.HTM");
    EXPECT_EQ(ui::savePath(*session, "a.v2", types[1], types, view), "a.v2.pdf");
    EXPECT_TRUE(boxes.isEmpty());
    // An extension that contradicts the type chosen: asked which is meant.
    choice = 0;
    // A known extension that contradicts the type asks one question; the answer selects the name.
    EXPECT_EQ(ui::savePath(*session, "a.pdf", types[3], types, view), "a.pdf");
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0], "The name ends in .pdf, but the file type chosen is CSV. Save as which?");
    choice = 1;
    EXPECT_EQ(ui::savePath(*session, "a.pdf", types[3], types, view), "a.csv");
    choice = -1; // Cancel: nothing is written
    EXPECT_EQ(ui::savePath(*session, "a.pdf", types[3], types, view), "");
}

namespace {
// Counts the resizes of a widget.
class ResizeCounter : public QObject {
public:
    int count = 0;
    bool eventFilter(QObject*, QEvent* e) override {
        count += e->type() == QEvent::Resize;
        return false;
    }
};
} // namespace

// A page-wide report is shown at fit-to-width, then resized to heights at the edge of needing a
// vertical scroll bar.
TEST(PreviewPages, FitToWidthSettlesWhereTheScrollBarWouldComeAndGo) {
    reports::DataSet d;
    d.name = "frDBTest";
    reports::ReportPages pages;
    pages.setReport(
        reports::PreparedReport({"<p>h</p>", "<p>b</p>", "<p>f</p>"}, true, d, "Wide", ""));
    ASSERT_EQ(pages.zoom(), reports::ReportPages::Zoom::PageWidth);
    pages.resize(800, 600);
    pages.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&pages));
    const QSizeF page = pages.report().pageSize();
    ASSERT_GT(page.width(), page.height());
    // The frame is the part of the widget size not available to the viewport.
    const QSize frame = pages.size() - pages.maximumViewportSize();
    const int bar =
        pages.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, pages.verticalScrollBar());
    // For each width: a height at which the page, fit to the full width, is too tall
    // for the view, and fit beside the vertical bar is not.
    for (const int width : {640, 800, 1013}) {
        // 20 is the margin the page keeps across the view, as the fit check below also uses.
        const double inner = width - frame.width() - 20;
        // Height at the midpoint of the two fits; e.g. with inner 778 and bar 16, the page is
        // scaled to 770 px wide, so it is too tall for 778 px and fits beside the bar at 762 px.
        const int height =
            int(page.height() * (inner + inner - bar) / 2 / page.width()) + 20 + frame.height();
        ResizeCounter resizes;
        pages.widget()->installEventFilter(&resizes);
        pages.resize(width, height);
        QElapsedTimer t;
        t.start();
        // Events are run for 300 ms so that any back-and-forth of the scroll bar shows up in the
        // count.
        while (t.elapsed() < 300)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        pages.widget()->removeEventFilter(&resizes);
        // At most three resizes: the layout settles instead of flipping the bar on and off.
        EXPECT_LE(resizes.count, 3) << width;
        // Settled: the page fits across, and the bar shows exactly when the page is taller than the
        // view.
        EXPECT_LE(page.width() * pages.scale() + 20, pages.viewport()->width() + 1) << width;
        EXPECT_EQ(pages.verticalScrollBar()->isVisible(),
                  pages.widget()->height() > pages.viewport()->height())
            << width;
        EXPECT_FALSE(pages.horizontalScrollBar()->isVisible()) << width;
    }
}
