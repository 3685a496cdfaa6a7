/*
 * Builds the shared frame of the list windows: the department tree in column 0 across all three
 * rows, and in column 1 the subclass's controls, the grid and the button row. fill and fillRecords
 * keep the columns and records they were given, so that setField and toggleConfirm can later
 * rewrite single cells from them. fillCross fills the same model but clears those lists, so after
 * it those calls find no row. setBeside moves the grid into a splitter beside a chart, restores
 * the saved divider, sizes it from the columns on the first show when nothing was saved, and
 * writes it back on each hide.
 */
#include "ui/ListWindow.h"

#include "db/CrossTable.h"
#include "db/Statements.h"
#include "leave/Confirmations.h"
#include "syslib/CivilTime.h"
#include "syslib/Session.h"
#include "ui/DateRangeUi.h"
#include "ui/DepartmentTree.h"
#include "ui/FrozenTableView.h"
#include "ui/Messages.h"
#include "ui/MonthGridUi.h"
#include "ui/WindowContext.h"

#include <algorithm>
#include <cstdlib>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTableView>
#include <QTreeWidget>

namespace gravo::ui {

ListWindow::ListWindow(ui::WindowContext& ctx, const char* name, const QString& caption,
                       const char* gridName, QWidget* parent)
    : GravoDialog(ctx.session(), name, caption, parent), ctx_(ctx) {
    resize(900, 520);
    auto* lay = layout_ = new QGridLayout(this);
    tvwDepartment = new DepartmentTree(this);
    tvwDepartment->setObjectName(QStringLiteral("tvwDepartment"));
    tvwDepartment->setRootIsDecorated(false);
    tvwDepartment->setMaximumWidth(220);
    lay->addWidget(tvwDepartment, 0, 0, 3, 1);

    controls_ = new QHBoxLayout;
    lay->addLayout(controls_, 0, 1);

    model = new QStandardItemModel(this);
    grid = new FrozenTableView(this);
    grid->setObjectName(QString::fromLatin1(gridName));
    grid->setModel(model);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setStretchLastSection(true);
    lay->addWidget(grid, 1, 1);
    btnPrint = button("btnPrint", QStringLiteral("Print"));
    btnClose = button("btnClose", QStringLiteral("Close"));
    // buttons_ is kept so that setBeside can put the Chart box at the start of this row.
    lay->addLayout(buttons_ = buttonRow({btnPrint, btnClose}), 2, 1);
    lay->setColumnStretch(1, 1);

    // A click on a node hands the name from departmentOfNode to the subclass's departmentChosen.
    tvwDepartment->fill(s_, ctx.connection());
    connect(tvwDepartment, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item) { departmentChosen(departmentOfNode(item)); });
    connect(btnPrint, &QPushButton::clicked, this, [this] { print(); });
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
}

QString ListWindow::cellText(const Column& c, const QVariant& v) const {
    // Hours rounds to hundredths and then strips trailing zeros and a bare point: 7.456 becomes
    // "7.46", 8.5 becomes "8.50" and then "8.5", and 8 becomes "8.00" and then "8". A Check column
    // shows 1 only for the value 1; anything else, null included, shows 0. Text falls through to
    // the trimmed string below.
    switch (c.show) {
    case Column::Show::Number:
        return v.isNull() ? QString() : QString::number(v.toDouble());
    case Column::Show::Hours: // at most two decimals
        return v.isNull() ? QString()
                          : QString::number(qRound64(v.toDouble() * 100) / 100.0, 'f', 2)
                                .remove(QRegularExpression(QStringLiteral("\\.?0+$")));
    case Column::Show::Day:
        return civilFromValue(v).date().toString(Qt::ISODate);
    case Column::Show::DayTime:
        return civilText(civilFromValue(v)).left(16);
    case Column::Show::DaySeconds:
        return civilText(civilFromValue(v)).left(19);
    case Column::Show::Check:
        return QString::number(v.toInt() == 1 ? 1 : 0);
    case Column::Show::Text:
        break;
    }
    return v.toString().trimmed();
}

void ListWindow::fill(const std::function<QSqlQuery()>& query, const QList<Column>& columns) {
    QList<QSqlRecord> rows;
    try {
        // If an error is thrown part way through, the rows read before it are still shown, because
        // fillRecords runs after the catch either way.
        QSqlQuery q = query ? query() : QSqlQuery();
        // No statement (an empty grid until the user chooses) reads no rows.
        while (q.isActive() && db::next(q))
            rows.append(q.record());
    } catch (const Error& e) {
        showError(e, this);
    }
    fillRecords(rows, columns);
}

void ListWindow::fillRecords(const QList<QSqlRecord>& rows, const QList<Column>& columns) {
    columns_ = columns;
    rows_ = rows;
    // clear also drops the header labels, so they are set again below for this fill's columns.
    model->clear();
    QStringList titles;
    QSet<int> checks;
    for (int i = 0; i < columns.size(); ++i) {
        titles << columns[i].title;
        if (columns[i].show == Column::Show::Check) checks << i;
    }
    model->setHorizontalHeaderLabels(titles);
    // A new delegate is made on each fill with this fill's check columns and set on both the grid
    // and its frozen part, so a check cell looks the same on either side. The previous delegate is
    // deleted only after neither view still uses it.
    auto* delegate = new CheckColumnsDelegate(checks, grid);
    grid->setItemDelegate(delegate);
    grid->frozenPart()->setItemDelegate(delegate);
    delete delegate_;
    delegate_ = delegate;
    for (const QSqlRecord& r : rows_) {
        QList<QStandardItem*> items;
        for (const Column& c : columns) {
            auto* item = new QStandardItem(cellText(c, r.value(c.field)));
            if (c.show == Column::Show::Number || c.show == Column::Show::Hours)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            if (c.show == Column::Show::Text)
                item->setToolTip(item->text()); // a name cut short shows whole
            items << item;
        }
        model->appendRow(items);
    }
    // The columns are sized to their contents first. Interactive columns then keep that width, and
    // Stretch columns share whatever is left.
    grid->resizeColumnsToContents();
    bool stretched = false;
    for (int i = 0; i < columns.size(); ++i) {
        grid->horizontalHeader()->setSectionResizeMode(
            i, columns[i].stretch ? QHeaderView::Stretch : QHeaderView::Interactive);
        stretched = stretched || columns[i].stretch;
    }
    // The last column fills the leftover width only when no column asked to stretch.
    grid->horizontalHeader()->setStretchLastSection(!stretched);
    // A QSet's order is not defined, which is why freezeColumns sorts the list.
    freezeColumns(QList<int>(checks.cbegin(), checks.cend()));
}

void ListWindow::freezeColumns(const QList<int>& checks) {
    // No and Name are always frozen, followed by the check columns in ascending order; for
    // example, checks {5, 3} give the frozen list {0, 1, 3, 5}.
    QList<int> frozen{0, 1};
    QList<int> sorted = checks;
    std::sort(sorted.begin(), sorted.end());
    grid->setFrozenColumns(frozen + sorted);
}

namespace {

// A long code name over two lines, broken at the blank nearest its middle, so that
// its column needs half the width.
QString twoLines(const QString& title) {
    // Titles of up to eight characters stay on one line. For "Paid leave hours" (16 characters,
    // middle 8), the blanks are at 4 and 10; 10 is nearer the middle, so the result is "Paid
    // leave\nhours". On a tie the earlier blank wins because the comparison is strict. A title
    // with no blank is returned unchanged.
    if (title.size() <= 8) return title;
    int best = -1;
    for (int i = 0; i < title.size(); ++i)
        if (title[i] == QLatin1Char(' ') &&
            (best < 0 || std::abs(i - title.size() / 2) < std::abs(best - title.size() / 2)))
            best = i;
    return best < 0 ? title : title.left(best) + QLatin1Char('\n') + title.mid(best + 1);
}

} // namespace

void ListWindow::fillCross(const db::CrossTable& t, const QStringList& codeTitles, int codeWidth) {
    columns_.clear();
    rows_.clear();
    model->clear();
    // The No and Name titles come from the session's common "Field" section, with the English text
    // as the default.
    auto field = [this](const char* key, const char* def) {
        return s_.common(QStringLiteral("Field"), QString::fromLatin1(key),
                         QString::fromLatin1(def));
    };
    QStringList titles{field("HolderNo", "No"), field("HolderName", "Name")};
    for (const QString& title : codeTitles)
        titles << twoLines(title);
    model->setHorizontalHeaderLabels(titles);
    // The code and its whole name in the title's hint.
    for (int i = 0; i < codeTitles.size() && i < t.codes.size(); ++i)
        model->setHeaderData(2 + i, Qt::Horizontal,
                             t.codes[i] == codeTitles[i]
                                 ? codeTitles[i]
                                 : t.codes[i] + QStringLiteral(": ") + codeTitles[i],
                             Qt::ToolTipRole);
    for (const db::CrossRow& r : t.rows) {
        QList<QStandardItem*> items{new QStandardItem(r.holderNo), new QStandardItem(r.holderName)};
        items[1]->setToolTip(r.holderName);
        for (int i = 0; i < codeTitles.size() && i < t.codes.size(); ++i) {
            // A holder with no total for a code shows an empty cell, not 0.
            const auto it = r.totals.constFind(t.codes[i]);
            auto* item =
                new QStandardItem(it == r.totals.cend() ? QString() : QString::number(it.value()));
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            items << item;
        }
        model->appendRow(items);
    }
    // Every code column as wide as its title (at least codeWidth): no name is cut.
    grid->resizeColumnsToContents();
    // The width is only ever raised. With codeWidth 60, a 45-pixel title gets 60 and an 80-pixel
    // title keeps 80; a codeWidth of 0 or less leaves the content widths.
    if (codeWidth > 0)
        for (int i = 0; i < codeTitles.size(); ++i)
            grid->setColumnWidth(2 + i, std::max(codeWidth, grid->columnWidth(2 + i)));
    // Only No and Name stay frozen, because a cross table has no check columns.
    freezeColumns({});
}

void ListWindow::addMonthBoxes(QComboBox*& year, QComboBox*& month) {
    year = new QComboBox(this);
    year->setObjectName(QStringLiteral("cmbYear"));
    month = new QComboBox(this);
    month->setObjectName(QStringLiteral("cmbMonth"));
    // Being editable with NoInsert lets the user type a year outside this list without it being
    // added as an item.
    for (int y = 2002; y <= 2030; ++y)
        year->addItem(QString::number(y));
    for (int m = 1; m <= 12; ++m)
        month->addItem(QString::number(m));
    for (QComboBox* b : {year, month}) {
        b->setEditable(true);
        b->setInsertPolicy(QComboBox::NoInsert);
    }
    year->setCurrentText(QString::number(s_.sys.WorkYear));
    month->setCurrentText(QString::number(s_.sys.WorkMonth));
    controls_->addWidget(year);
    controls_->addWidget(month);
}

// Text that is a number but names no month, such as month 13, also gives an invalid date, because
// QDate rejects it.
QDate ListWindow::boxMonth(const QComboBox* year, const QComboBox* month) {
    bool okYear = false, okMonth = false;
    const int y = year->currentText().trimmed().toInt(&okYear);
    const int m = month->currentText().trimmed().toInt(&okMonth);
    return okYear && okMonth ? QDate(y, m, 1) : QDate();
}

void ListWindow::addDateRange(QDateEdit*& from, QDateEdit*& to) {
    const SysStruct& sys = s_.sys;
    // When the session's month bounds are not set, both pickers start at today.
    const QDate first = sys.MonthFirst.isValid() ? sys.MonthFirst.date() : QDate::currentDate();
    const QDate last = sys.MonthLast.isValid() ? sys.MonthLast.date() : QDate::currentDate();
    // dateRange creates both pickers and returns them through the references; the names are set
    // afterwards, so they are in place before the language pass on show.
    controls_->addLayout(dateRange(this, from, to, first, last));
    from->setObjectName(QStringLiteral("picFromDate"));
    to->setObjectName(QStringLiteral("picToDate"));
}

void ListWindow::setBeside(QWidget* w) {
    splitter_ = new QSplitter(Qt::Horizontal, this);
    splitter_->setObjectName(QStringLiteral("splChart"));
    // The grid leaves its grid-layout cell and the splitter takes that same cell (1, 1) instead.
    layout_->removeWidget(grid);
    splitter_->addWidget(grid);
    splitter_->addWidget(w);
    splitter_->setStretchFactor(0, 1);
    splitter_->setChildrenCollapsible(true);
    layout_->addWidget(splitter_, 1, 1);
    resize(1200, 600);
    // Tag 3 has the language file translate both the box's caption and its hint.
    auto* show = tagged(new QCheckBox(QStringLiteral("Chart"), this), "chkChart", 3);
    buttons_->insertWidget(0, show);
    // Where the user left the divider (the chart's width 0: hidden); the grid
    // gets what the chart leaves.
    const QStringList kept =
        s_.ReadSetting(objectName(), QStringLiteral("Chart"), QString()).split(QLatin1Char(','));
    bool okGrid = false, okChart = false;
    const int gridWidth = kept.value(0).toInt(&okGrid), chartWidth = kept.value(1).toInt(&okChart);
    const bool valid = kept.size() == 2 && okGrid && okChart && gridWidth >= 0 && chartWidth >= 0;
    splitter_->setSizes(valid && chartWidth > 0 ? QList<int>{gridWidth, chartWidth}
                                                : QList<int>{760, 420});
    const bool hidden = valid && chartWidth == 0;
    // Any valid saved value, a hidden chart included, stops showEvent from sizing the split from
    // the columns.
    splitKept_ = valid;
    show->setChecked(!hidden);
    w->setVisible(!hidden);
    connect(show, &QCheckBox::toggled, this, [this, w](bool on) {
        w->setVisible(on);
        if (on && splitter_->sizes().value(1) == 0) // dragged shut: open it again
            splitter_->setSizes({std::max(1, splitter_->width() - 420), 420});
    });
    // Dragging the chart shut clears the box and dragging it open sets it again. The blocker keeps
    // toggled from firing, so the handler above does not reset sizes the user just dragged.
    connect(splitter_, &QSplitter::splitterMoved, this, [this, show] {
        const bool open = splitter_->sizes().value(1) > 0;
        if (show->isChecked() != open) {
            const QSignalBlocker quiet(show);
            show->setChecked(open);
        }
    });
}

void ListWindow::showEvent(QShowEvent* e) {
    GravoDialog::showEvent(e);
    // Nothing is sized without a splitter, when a saved divider is in force, or when the chart is
    // hidden.
    if (!splitter_ || splitKept_ || !splitter_->widget(1)->isVisibleTo(this)) return;
    // Until the user moves the divider, the grid takes the room its columns need
    // and the chart the rest, never less than a readable chart.
    splitKept_ = true;
    // need is both frames plus the vertical scroll bar plus each column's larger content or header
    // hint. For example, with total 1180 and need 700 the chart gets 480 and the grid 700; with
    // need 1000 the chart gets its minimum of 320 and the grid 860.
    int need = 2 * grid->frameWidth() + grid->verticalScrollBar()->sizeHint().width();
    // sizeHintForColumn is public on QAbstractItemView, so the call goes through that type; it
    // still dispatches to the table's override.
    const auto* view = static_cast<const QAbstractItemView*>(grid);
    for (int c = 0; c < model->columnCount(); ++c) // as wide as its content, not as stretched
        need += std::max(view->sizeHintForColumn(c), grid->horizontalHeader()->sectionSizeHint(c));
    const int total = splitter_->width() - splitter_->handleWidth();
    const int chartWidth = std::max(320, total - need);
    splitter_->setSizes({std::max(0, total - chartWidth), chartWidth});
}

void ListWindow::hideEvent(QHideEvent* e) {
    GravoDialog::hideEvent(e);
    if (!splitter_) return;
    const QList<int> sizes = splitter_->sizes();
    // A chart hidden by the box, or dragged to zero width, is saved as 0, so the next setBeside
    // restores it hidden.
    const bool open = splitter_->widget(1)->isVisibleTo(this) && sizes.value(1) > 0;
    s_.WriteSetting(objectName(), QStringLiteral("Chart"),
                    QStringLiteral("%1,%2").arg(sizes.value(0)).arg(open ? sizes.value(1) : 0));
}

void ListWindow::setField(int row, const QString& field, const QVariant& value) {
    if (row < 0 || row >= rows_.size()) return;
    // The kept record is updated as well as the cells, so later calls such as toggleConfirm read
    // the new value; every column showing this field is rewritten.
    rows_[row].setValue(field, value);
    for (int c = 0; c < columns_.size(); ++c)
        if (columns_[c].field == field) model->item(row, c)->setText(cellText(columns_[c], value));
}

} // namespace gravo::ui

namespace gravo::ui {

bool ListWindow::toggleConfirm(int row, leave::Confirmable t) {
    // A row outside the list returns true, since there is nothing to write and nothing to list
    // again.
    if (row < 0 || row >= rows_.size()) return true;
    const QSqlRecord& r = rows_[row];
    // Any Confirm value other than 1 counts as 0, which matches how cellText shows a Check column.
    const int shown = r.value(QStringLiteral("Confirm")).toInt() == 1 ? 1 : 0;
    try {
        // The value the list shows is passed together with its opposite, and only the Done outcome
        // flips the cell. Changed and Missing leave the cell as it was.
        switch (leave::setConfirm(ctx_.connection(), t,
                                  r.value(QStringLiteral("DataNo")).toLongLong(), shown,
                                  shown == 1 ? 0 : 1, s_.sys.LoginHolderNo)) {
        case leave::ConfirmOutcome::Done:
            setField(row, QStringLiteral("Confirm"), shown == 1 ? 0 : 1);
            return true;
        case leave::ConfirmOutcome::Changed:
            ShowInfo(
                messageText(QStringLiteral("RecordChanged"),
                            QStringLiteral("This record was changed by another user meanwhile; the "
                                           "list now shows it as it is.")),
                this);
            break;
        case leave::ConfirmOutcome::Missing:
            ShowInfo(
                messageText(QStringLiteral("RecordGone"),
                            QStringLiteral("This record was deleted by another user meanwhile.")),
                this);
            break;
        }
    } catch (const Error& e) {
        showError(e, this);
    }
    // Reached after Changed, Missing or a thrown error; false tells the caller to list again.
    return false;
}

} // namespace gravo::ui
