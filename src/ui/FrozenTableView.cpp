/*
 * Keeps chosen columns of a table in sight while the others scroll sideways. It lays a second,
 * frameless table view over the grid's left edge; that view shares the grid's model and selection
 * and shows only those columns. Signal connections keep the two in step: vertical scrolling runs
 * both ways, row heights go from the grid to the overlay, and column widths go both ways under the
 * file-wide syncing guard. setFrozenColumns needs the model already set: it moves the chosen
 * columns to the front of both headers and records their natural widths. fitFrozen then narrows
 * the widest of them when together they take too much room, and place sizes the overlay to cover
 * them.
 */
#include "ui/FrozenTableView.h"

#include <algorithm>
#include <QHeaderView>
#include <QScrollBar>

namespace gravo::ui {

namespace {
// One header follows the other, never back (widths clamped differently would
// otherwise bounce between them). The windows run on one thread.
bool syncing = false;
} // namespace

// frozen_ is a child of the view, so Qt deletes it with the view.
FrozenTableView::FrozenTableView(QWidget* parent)
    : QTableView(parent), frozen_(new QTableView(this)) {
    // Keyboard focus and the current cell stay with the grid; clicks on the overlay reach
    // listeners through the forwarded signals below.
    frozen_->setFocusPolicy(Qt::NoFocus);
    frozen_->verticalHeader()->hide();
    frozen_->horizontalHeader()->setStretchLastSection(false);
    frozen_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    frozen_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    frozen_->setFrameShape(QFrame::NoFrame);
    frozen_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    frozen_->hide();
    // The viewport is placed under the overlay, so the frozen cells paint on top of the cells
    // scrolling beneath them.
    viewport()->stackUnder(frozen_);
    // Scrolling by pixels lets scrollTo below move the view back by the exact number of pixels a
    // cell is hidden.
    setHorizontalScrollMode(ScrollPerPixel);

    // Each scroll bar sets the other; valueChanged is only emitted on a real change, so the pair
    // settles after one round.
    connect(frozen_->verticalScrollBar(), &QAbstractSlider::valueChanged, verticalScrollBar(),
            &QAbstractSlider::setValue);
    connect(verticalScrollBar(), &QAbstractSlider::valueChanged, frozen_->verticalScrollBar(),
            &QAbstractSlider::setValue);
    // Row heights only flow from the grid to the overlay, whose vertical header is hidden and so
    // cannot be dragged.
    connect(verticalHeader(), &QHeaderView::sectionResized, frozen_,
            [this](int row, int, int height) { frozen_->setRowHeight(row, height); });
    connect(horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int column, int, int width) {
                // Widths set while fitFrozen runs are not stored as natural, so a column narrowed
                // to fit can return to its own width later.
                if (syncing || !columns_.contains(column)) return;
                if (!fitting_) natural_[column] = width; // the user's width is the column's own
                syncing = true;
                frozen_->setColumnWidth(column, width);
                syncing = false;
                place();
            });
    // The frozen columns' titles lie over the grid's: a drag there resizes the grid's.
    connect(frozen_->horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int column, int, int width) {
                if (syncing || !columns_.contains(column)) return;
                syncing = true;
                setColumnWidth(column, width);
                syncing = false;
                // Stored here, because the grid's own handler returns early while syncing is set.
                natural_[column] = width;
                place();
            });
    // A click on a frozen cell reaches listeners as a click on the grid.
    connect(frozen_, &QTableView::clicked, this, &QTableView::clicked);
    connect(frozen_, &QTableView::doubleClicked, this, &QTableView::doubleClicked);
}

void FrozenTableView::setFrozenColumns(const QList<int>& columns) {
    QAbstractItemModel* m = model();
    if (!m) return;
    if (frozen_->model() != m) frozen_->setModel(m);
    // A shared selection model makes a selection made in either view show in both.
    if (frozen_->selectionModel() != selectionModel()) frozen_->setSelectionModel(selectionModel());
    frozen_->setItemDelegate(itemDelegate());
    frozen_->setSelectionBehavior(selectionBehavior());
    frozen_->setSelectionMode(selectionMode());
    frozen_->setTextElideMode(textElideMode());
    frozen_->verticalHeader()->setDefaultSectionSize(verticalHeader()->defaultSectionSize());

    columns_.clear();
    natural_.clear();
    // Out-of-range and repeated columns are dropped and the given order is kept: {3,1,3,9} with
    // five columns gives {3,1}.
    for (int c : columns)
        if (c >= 0 && c < m->columnCount() && !columns_.contains(c)) columns_ << c;
    // In both headers the frozen columns move to visual positions 0..n-1 in the same order, so the
    // grid's copies lie exactly under the overlay.
    for (QHeaderView* h : {horizontalHeader(), frozen_->horizontalHeader()})
        for (int i = 0; i < columns_.size(); ++i)
            h->moveSection(h->visualIndex(columns_[i]), i);
    for (int c = 0; c < m->columnCount(); ++c)
        frozen_->setColumnHidden(c, !columns_.contains(c));
    // Widths are copied under the guard so the resize handlers do not echo them back.
    syncing = true;
    for (int c : columns_) {
        natural_[c] = columnWidth(c);
        frozen_->setColumnWidth(c, columnWidth(c));
    }
    syncing = false;
    frozen_->setVisible(!columns_.isEmpty());
    fitFrozen();
    place();
}

// These are the grid's current widths, which after fitFrozen may be narrower than the natural
// ones.
int FrozenTableView::frozenWidth() const {
    int w = 0;
    for (int c : columns_)
        w += columnWidth(c);
    return w;
}

void FrozenTableView::fitFrozen() {
    // Before the window is laid out the grid has no width worth sharing.
    const int room = viewport()->width() * 3 / 5;
    if (columns_.isEmpty() || viewport()->width() < 200) return;
    int total = 0, widest = columns_.first();
    for (int c : columns_) {
        total += natural_.value(c);
        if (natural_.value(c) > natural_.value(widest)) widest = c;
    }
    // fitting_ tells the grid's resize handler that these widths are not the user's.
    fitting_ = true;
    for (int c : columns_) {
        // The room is three fifths of the viewport. With a viewport of 500 the room is 300;
        // natural widths 200 and 160 total 360, so the widest becomes max(40, 200 - 60) = 140.
        // When the total fits, every column gets its natural width back.
        const int w = c == widest && total > room ? std::max(40, natural_.value(c) - (total - room))
                                                  : natural_.value(c);
        if (columnWidth(c) != w) setColumnWidth(c, w);
    }
    fitting_ = false;
}

void FrozenTableView::place() {
    if (columns_.isEmpty()) return;
    // Headers of equal height keep the overlay's rows level with the grid's.
    frozen_->horizontalHeader()->setFixedHeight(horizontalHeader()->height());
    const int x = frameWidth() + (verticalHeader()->isVisible() ? verticalHeader()->width() : 0);
    // The overlay starts right after the frame and any vertical header, is never wider than the
    // viewport, and is tall enough to cover the header as well as the rows.
    frozen_->setGeometry(x, frameWidth(), std::min(frozenWidth(), viewport()->width()),
                         viewport()->height() + horizontalHeader()->height());
}

void FrozenTableView::resizeEvent(QResizeEvent* e) {
    QTableView::resizeEvent(e);
    // The room depends on the viewport's width, so a resize fits the columns again before placing
    // the overlay.
    fitFrozen();
    place();
}

void FrozenTableView::updateGeometries() {
    QTableView::updateGeometries();
    // Runs when the table lays out its headers and scroll bars, so the overlay follows their new
    // sizes.
    place();
}

void FrozenTableView::scrollTo(const QModelIndex& index, ScrollHint hint) {
    // Saved so that a frozen cell can leave the sideways scroll where it was.
    const int across = horizontalScrollBar()->value();
    QTableView::scrollTo(index, hint);
    if (!index.isValid() || columns_.isEmpty()) return;
    if (columns_.contains(index.column())) { // always in sight: only the rows move
        horizontalScrollBar()->setValue(across);
        return;
    }
    // A cell scrolled in from the right must not end under the frozen columns.
    const int hidden = frozenWidth() - visualRect(index).left();
    // With frozen columns 150 wide and a cell whose left edge shows at 100, 50 pixels lie under
    // the overlay and the view scrolls back by 50.
    if (hidden > 0) horizontalScrollBar()->setValue(horizontalScrollBar()->value() - hidden);
}

} // namespace gravo::ui
