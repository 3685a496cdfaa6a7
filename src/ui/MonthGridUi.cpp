/*
 * Holds the rows of a month grid as strings read whole from a query and serves them to a read-only
 * table view, with day titles and colours taken from a day-columns format. load, keepMatching and
 * clear replace the rows inside a model reset, while setDayFormat and setNameTitles only change
 * what headers and cells report, and signal it. Two delegates draw day codes "V"/"X", or the
 * values of chosen columns, as a tick or cross from shared pictures. makeMonthGrid builds the
 * view, and fitNameColumns, nameColumnWidths and setNameColumnWidths cooperate through the dynamic
 * properties "fitting" and "userWidths", so that a width the user drags is kept and saved while
 * the automatic fit never counts as one.
 */
#include "ui/MonthGridUi.h"

#include "db/Connection.h"

#include <algorithm>
#include <QApplication>
#include <QEvent>
#include <QHeaderView>
#include <QPainter>
#include <QSqlRecord>

namespace gravo::ui {

// Unset falls through to the same yellow as Workday, which titleColor also gives every column
// before a format is set.
QColor toColor(TitleColor c) {
    switch (c) {
    case TitleColor::Weekend:
        return QColor(255, 0, 255); // fuchsia
    case TitleColor::Workday:
        return QColor(255, 255, 0);
    case TitleColor::Holiday:
        return QColor(0, 0, 255);
    case TitleColor::Unset:
        break;
    }
    return QColor(255, 255, 0);
}

// Only WorkingDay has a colour; Normal and Unset end at white here, though data() gives no
// background at all for such cells.
QColor toColor(CellColor c) {
    switch (c) {
    case CellColor::WorkingDay:
        return QColor(166, 202, 240); // sky blue
    case CellColor::Normal:
    case CellColor::Unset:
        break;
    }
    return QColor(Qt::white);
}

void MonthGridModel::load(QSqlQuery& q) {
    beginResetModel();
    rows_.clear();
    const QSqlRecord r = q.record();
    // Column positions are looked up once by name: idx[0] and idx[1] for number and name,
    // idx[2..32] for Day1..Day31. A column the query lacks gets -1 and gives an empty string in
    // every row, so each row always holds 33 entries and text() may index any column 0..32; a
    // query without Day31 still yields rows of 33 whose last entry is empty.
    std::array<int, 33> idx;
    idx[0] = r.indexOf(QStringLiteral("HolderNo"));
    idx[1] = r.indexOf(QStringLiteral("HolderName"));
    for (int d = 1; d <= 31; ++d)
        idx[d + 1] = r.indexOf(QStringLiteral("Day%1").arg(d));
    while (db::next(q)) {
        QStringList row;
        row.reserve(33);
        for (int i : idx)
            row << (i >= 0 ? q.value(i).toString() : QString());
        rows_.push_back(std::move(row));
    }
    endResetModel();
}

void MonthGridModel::keepMatching(const QString& text) {
    const QString needle = text.trimmed();
    // Blank or whitespace-only text returns before any reset, so every row stays and the view is
    // not reset.
    if (needle.isEmpty()) return;
    beginResetModel();
    // A row stays when its number (row[0]) or name (row[1]) contains the trimmed text, ignoring
    // case: "ann" keeps "Joanna". Rows only go; load brings them back.
    std::erase_if(rows_, [&needle](const QStringList& row) {
        return !row[0].contains(needle, Qt::CaseInsensitive) &&
               !row[1].contains(needle, Qt::CaseInsensitive);
    });
    endResetModel();
}

void MonthGridModel::clear() {
    beginResetModel();
    rows_.clear();
    endResetModel();
}

void MonthGridModel::setDayFormat(const DayColumnsFormat& f) {
    format_ = f;
    // From here titleText, titleColor and workingDayCell read format_.days instead of their
    // defaults, so all 33 titles and every cell are signalled changed.
    formatted_ = true;
    Q_EMIT headerDataChanged(Qt::Horizontal, 0, 32);
    // With no rows there is nothing to repaint, and index(-1, 32) would be invalid.
    if (!rows_.empty()) Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, 32));
}

void MonthGridModel::setNameTitles(const QString& no, const QString& name) {
    noTitle_ = no;
    nameTitle_ = name;
    Q_EMIT headerDataChanged(Qt::Horizontal, 0, 1);
}

QString MonthGridModel::text(int row, int column) const {
    // Out-of-range cells give an empty string, so data() and other callers need no checks of their
    // own.
    if (row < 0 || row >= rowCount() || column < 0 || column > 32) return QString();
    return rows_[size_t(row)][column];
}

QString MonthGridModel::titleText(int column) const {
    if (column == 0) return noTitle_;
    if (column == 1) return nameTitle_;
    // Before a format, day columns are titled by day number: column 2 shows "1", column 32 shows
    // "31".
    if (!formatted_) return QString::number(column - 1);
    // Day column c reads format_.days[c - 2], so column 32 needs days[30] to exist in the format.
    return format_.days[size_t(column - 2)].title;
}

QColor MonthGridModel::titleColor(int column) const {
    if (column < 2 || !formatted_) return QColor(255, 255, 0);
    return toColor(format_.days[size_t(column - 2)].titleColor);
}

QVariant MonthGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    switch (role) {
    case Qt::DisplayRole:
        return text(index.row(), index.column());
    case Qt::TextAlignmentRole:
        return int(Qt::AlignCenter);
    // Only colours that mean something are set; the rest follows the desktop's
    // palette (a dark theme gets light text on a dark cell, never on white).
    case Qt::BackgroundRole:
        // Background and text colour go together: a sky-blue cell always gets black text, whatever
        // the theme's own text colour.
        if (workingDayCell(index.column())) return toColor(CellColor::WorkingDay);
        return {};
    case Qt::ForegroundRole:
        if (workingDayCell(index.column())) return QColor(Qt::black);
        return {};
    case Qt::ToolTipRole:
        // The name column's hint repeats the whole name, which the narrow column may elide.
        if (index.column() == 1) return text(index.row(), 1);
        // A blank day code gives no tooltip, so hint is only asked about real codes, and only when
        // one is set.
        if (index.column() >= 2 && hint) {
            const QString code = text(index.row(), index.column()).trimmed();
            return code.isEmpty() ? QVariant() : QVariant(hint(code));
        }
        return {};
    default:
        return {};
    }
}

bool MonthGridModel::workingDayCell(int column) const {
    return column >= 2 && formatted_ &&
           format_.days[size_t(column - 2)].cellColor == CellColor::WorkingDay;
}

QVariant MonthGridModel::headerData(int section, Qt::Orientation o, int role) const {
    // Vertical headers are hidden by makeMonthGrid; they show no text and other roles fall to the
    // base class.
    if (o != Qt::Horizontal)
        return role == Qt::DisplayRole ? QVariant()
                                       : QAbstractTableModel::headerData(section, o, role);
    switch (role) {
    case Qt::DisplayRole:
        return titleText(section);
    case Qt::BackgroundRole:
        return titleColor(section);
    case Qt::ForegroundRole: // readable on its own title colour, whatever the theme
        // Chooses by the resolved colour: blue holiday titles get white text; yellow and fuchsia
        // titles, and the default yellow, get black.
        return titleColor(section) == toColor(TitleColor::Holiday) ? QColor(Qt::white)
                                                                   : QColor(Qt::black);
    case Qt::TextAlignmentRole:
        return int(Qt::AlignCenter);
    default:
        return {};
    }
}

TickCrossDelegate::TickCrossDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

void TickCrossDelegate::initStyleOption(QStyleOptionViewItem* option,
                                        const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    if (index.column() >= 2) option->textElideMode = Qt::ElideNone;
}

QPixmap TickCrossDelegate::tick() {
    // Painted once on 24x24 transparency on first call and kept in a function-local static; every
    // call returns the same picture, which paint stretches to the cell.
    static QPixmap pm = [] {
        QPixmap p(24, 24);
        p.fill(Qt::transparent);
        QPainter g(&p);
        g.setRenderHint(QPainter::Antialiasing);
        g.setPen(QPen(QColor(0, 160, 0), 3.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        g.drawPolyline(QPolygonF{{4, 13}, {10, 19}, {20, 5}});
        return p;
    }();
    return pm;
}

QPixmap TickCrossDelegate::cross() {
    static QPixmap pm = [] {
        QPixmap p(24, 24);
        p.fill(Qt::transparent);
        QPainter g(&p);
        g.setRenderHint(QPainter::Antialiasing);
        g.setPen(QPen(QColor(210, 0, 0), 3.5, Qt::SolidLine, Qt::RoundCap));
        g.drawLine(5, 5, 19, 19);
        g.drawLine(19, 5, 5, 19);
        return p;
    }();
    return pm;
}

void TickCrossDelegate::paint(QPainter* p, const QStyleOptionViewItem& opt,
                              const QModelIndex& index) const {
    // Only day columns (2 and above) are looked at, so a number or name of "V" paints as text; the
    // match is exact, so "v" or " V" shows its letter.
    const QString t = index.column() >= 2 ? index.data().toString() : QString();
    const bool tick = t == QLatin1String("V"), cross = t == QLatin1String("X");
    if (!tick && !cross) {
        QStyledItemDelegate::paint(p, opt, index);
        return;
    }
    // The picture stands for the code: its letter is not drawn underneath.
    QStyleOptionViewItem o(opt);
    // The style draws background, selection and focus as for any cell, with the text emptied; the
    // picture then covers the whole cell rect.
    initStyleOption(&o, index);
    o.text.clear();
    const QWidget* w = o.widget;
    (w ? w->style() : QApplication::style())->drawControl(QStyle::CE_ItemViewItem, &o, p, w);
    p->drawPixmap(opt.rect, tick ? TickCrossDelegate::tick() : TickCrossDelegate::cross());
}

void CheckColumnsDelegate::paint(QPainter* p, const QStyleOptionViewItem& opt,
                                 const QModelIndex& index) const {
    if (!columns_.contains(index.column())) {
        QStyledItemDelegate::paint(p, opt, index);
        return;
    }
    p->fillRect(opt.rect,
                opt.state & QStyle::State_Selected ? opt.palette.highlight() : opt.palette.base());
    const QPixmap pic =
        index.data().toInt() == 1 ? TickCrossDelegate::tick() : TickCrossDelegate::cross();
    // The picture stays square and centred: a 60x22 cell gets a 22x22 picture in its middle.
    const int side = std::min(opt.rect.width(), opt.rect.height());
    p->drawPixmap(QRect(opt.rect.center() - QPoint(side / 2, side / 2), QSize(side, side)), pic);
}

namespace {

// Owned by the grid it watches, so it goes with it; it refits on each viewport resize and returns
// false so the resize is still handled normally.
class RefitOnResize : public QObject {
public:
    explicit RefitOnResize(QTableView* grid) : QObject(grid), grid_(grid) {}
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Resize && o == grid_->viewport()) fitNameColumns(grid_);
        return false;
    }

private:
    QTableView* grid_;
};

} // namespace

QTableView* makeMonthGrid(QWidget* parent, const QString& name, MonthGridModel* model) {
    auto* v = new QTableView(parent);
    v->setObjectName(name);
    v->setModel(model);
    v->setItemDelegate(new TickCrossDelegate(v));
    v->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v->setTextElideMode(Qt::ElideRight);
    v->verticalHeader()->setVisible(false);
    v->setSelectionMode(QAbstractItemView::SingleSelection);
    v->setSelectionBehavior(QAbstractItemView::SelectItems);
    v->verticalHeader()->setDefaultSectionSize(22);
    v->setMouseTracking(true); // hints follow the cell under the mouse
    QHeaderView* h = v->horizontalHeader();
    h->setMinimumSectionSize(20);
    // Every column stretches, then the first two are made interactive, so only the 31 day columns
    // share the width left over.
    h->setSectionResizeMode(QHeaderView::Stretch);
    h->setSectionResizeMode(0, QHeaderView::Interactive);
    h->setSectionResizeMode(1, QHeaderView::Interactive);
    v->setColumnWidth(0, 44);
    v->setColumnWidth(1, 52);
    // A width the user drags is his: it is kept (and remembered) instead of the fit.
    QObject::connect(h, &QHeaderView::sectionResized, v, [v](int column) {
        // fitNameColumns raises "fitting" around its own setColumnWidth calls, so only other
        // resizes of columns 0 or 1, such as a drag, set "userWidths"; from then on fitNameColumns
        // leaves this grid alone.
        if (column < 2 && !v->property("fitting").toBool()) v->setProperty("userWidths", true);
    });
    // The name column's share follows the grid's width.
    v->viewport()->installEventFilter(new RefitOnResize(v));
    return v;
}

void fitNameColumns(QTableView* grid) {
    if (grid->property("userWidths").toBool()) return;
    grid->setProperty("fitting", true);
    // sizeHintForColumn is public in QAbstractItemView but protected in QTableView, so it is
    // called through the base class.
    const auto* view = static_cast<const QAbstractItemView*>(grid);
    // The number column takes the largest of 44, its widest content plus 8, and its title's hint.
    const int no = std::max(
        {44, view->sizeHintForColumn(0) + 8, grid->horizontalHeader()->sectionSizeHint(0)});
    // The longest name fits, up to half of what the number column leaves.
    const int room = std::max(52, (grid->viewport()->width() - no) / 2);
    const int name = std::clamp(view->sizeHintForColumn(1) + 8, 52, room);
    grid->setColumnWidth(0, no);
    // The title's own hint wins over the clamp, so a long title still shows whole.
    grid->setColumnWidth(1, std::max(name, grid->horizontalHeader()->sectionSizeHint(1)));
    // Cleared only after both widths are set, so neither of the fit's resizes counts as the
    // user's.
    grid->setProperty("fitting", false);
}

QString nameColumnWidths(const QTableView* grid) {
    // Empty when the user set none, so nothing is saved and the next start fits again.
    if (!grid->property("userWidths").toBool()) return QString();
    return QStringLiteral("%1,%2").arg(grid->columnWidth(0)).arg(grid->columnWidth(1));
}

void setNameColumnWidths(QTableView* grid, const QString& widths) {
    const QStringList parts = widths.split(QLatin1Char(','));
    bool ok0 = false, ok1 = false;
    const int no = parts.value(0).toInt(&ok0), name = parts.value(1).toInt(&ok1);
    // Anything but exactly two integers, such as "" or "44", is ignored and the grid keeps
    // fitting; "44,120" sets 44 and 120.
    if (parts.size() != 2 || !ok0 || !ok1) return;
    grid->setColumnWidth(0, std::max(44, no)); // never below the least widths
    grid->setColumnWidth(1, std::max(52, name));
    // From now on fits and viewport resizes keep these widths.
    grid->setProperty("userWidths", true);
}

} // namespace gravo::ui
