/*
 * Checks two parts of the month grid UI. The first is that the grid's TickCrossDelegate paints the
 * codes V and X with no white-text pixels, while other codes still show as text. The second is how
 * fitNameColumns sizes the name column against the grid's viewport. lightPixels paints a single
 * cell into an offscreen image and counts its light pixels. The second test loads one row from an
 * in-memory SQLite query into a MonthGridModel, builds the grid with makeMonthGrid, and resizes
 * it. After each resize it processes events, and the name column's width follows the new size
 * without fitNameColumns being called again.
 */
#include "ui/MonthGridUi.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QPainter>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QTableView>

using namespace gravo;

namespace {

// Pixels of a cell drawn by the grid's delegate on a dark theme that are as light
// as its text.
int lightPixels(const QString& code) {
    // One row with three columns; only column 2 gets the code, and that is the index painted
    // below.
    QStandardItemModel m(1, 3);
    m.setItem(0, 2, new QStandardItem(code));
    QTableView view;
    view.setModel(&m);
    ui::TickCrossDelegate delegate(&view);
    QPalette dark;
    dark.setColor(QPalette::Base, Qt::black);
    dark.setColor(QPalette::Text, Qt::white);
    // The image is filled black to match the dark Base colour, so a pixel light in all three
    // channels can only come from what the delegate drew in the white Text colour.
    QImage img(24, 24, QImage::Format_ARGB32);
    img.fill(Qt::black);
    QPainter p(&img);
    QStyleOptionViewItem opt;
    opt.rect = QRect(0, 0, 24, 24);
    opt.palette = dark;
    opt.font = view.font();
    opt.state = QStyle::State_Enabled;
    delegate.paint(&p, opt, m.index(0, 2));
    p.end();
    int light = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QColor c = img.pixelColor(x, y);
            // A pixel counts only when red, green and blue all exceed 170; the boolean adds 0 or 1
            // to the total.
            light += c.red() > 170 && c.green() > 170 && c.blue() > 170;
        }
    return light;
}

} // namespace

TEST(MonthGrid, TickAndCrossAreDrawnInPlaceOfTheirLetter) {
    EXPECT_GT(lightPixels("LA"), 0); // an ordinary code shows as text
    // A count of zero means V and X leave no white letter pixels, unlike the ordinary code LA
    // above.
    EXPECT_EQ(lightPixels("V"), 0);
    EXPECT_EQ(lightPixels("X"), 0);
}

TEST(MonthGrid, NameColumnFitsTheLongestNameUpToHalfTheFreeWidth) {
    const QString name = QStringLiteral("Maximiliana Konstantinopoulou-Vandenberghe Jr");
    ASSERT_EQ(name.size(), 45);
    {
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("monthgrid"));
        db.setDatabaseName(QStringLiteral(":memory:"));
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec("Select '0001' As HolderNo, '" + name + "' As HolderName, 'V' As Day1"));
        ui::MonthGridModel model;
        model.load(q);
        QTableView* grid = ui::makeMonthGrid(nullptr, QStringLiteral("dgdAttend"), &model);
        grid->resize(1450, 300);
        grid->show();
        QApplication::processEvents();
        ui::fitNameColumns(grid);
        EXPECT_GE(grid->columnWidth(1), grid->fontMetrics().horizontalAdvance(name)); // whole
        grid->resize(600, 300); // narrow: half of what the number leaves
        QApplication::processEvents();
        // On the 600-pixel grid the name column may take at most half of the viewport width left
        // after column 0, with one pixel of slack; the next check keeps it at 52 pixels or more.
        EXPECT_LE(grid->columnWidth(1), (grid->viewport()->width() - grid->columnWidth(0)) / 2 + 1);
        EXPECT_GE(grid->columnWidth(1), 52);
        grid->resize(1450, 300);
        QApplication::processEvents();
        EXPECT_GE(grid->columnWidth(1), grid->fontMetrics().horizontalAdvance(name));
        // A width the user dragged is his.
        grid->horizontalHeader()->resizeSection(1, 333);
        grid->resize(900, 300);
        QApplication::processEvents();
        // After a manual resize of section 1, a later grid resize leaves the width at 333 instead
        // of refitting it as the earlier resizes did.
        EXPECT_EQ(grid->columnWidth(1), 333);
        delete grid;
    }
    QSqlDatabase::removeDatabase(QStringLiteral("monthgrid"));
}
