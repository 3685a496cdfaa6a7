/*
 * Shows and edits one month's roster: the department tree picks the shifts listed in the upper
 * grid and the holder rows shown in the roster grid below. The year and month boxes run
 * cmbYearChange, which makes sure the month exists, retitles the day columns and reloads the rows.
 * Each edit writes through a new Roster on the shared connection and then redraws the grid with
 * showRows: putting or clearing a shift, toggling Lock, or pasting days. rows_ keeps the records
 * behind the grid in the same order, so currentRow maps the grid's current row back to its record.
 * year_ stays 0 until a valid month is chosen, and until then showRows and printing do nothing.
 */
#include "masterdata/TfrmArrange.h"

#include "db/Statements.h"
#include "masterdata/Roster.h"
#include "syslib/DayColumns.h"
#include "syslib/Session.h"
#include "ui/DepartmentTree.h"
#include "ui/Messages.h"
#include "ui/MonthGridUi.h"
#include "ui/PrintUi.h"
#include "ui/WindowContext.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStandardItemModel>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace gravo {

namespace {
// Roster model layout (35 columns): 0 holder number, 1 holder name, 2..32 days 1..31 (column = day
// + 1), then Lock and Cycle.
constexpr int LockColumn = 33, CycleColumn = 34;
// Only these columns take a shift; putShift, clearCell and the Space key all check it.
bool isDayColumn(int c) {
    return c >= 2 && c <= 32;
}
} // namespace

TfrmArrange::TfrmArrange(ui::WindowContext& ctx, QWidget* parent)
    : GravoDialog(ctx.session(), "frmArrange", QStringLiteral("Arrange Rules"), parent), ctx_(ctx) {
    resize(1100, 680);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(buildShiftArea(), 2);
    lay->addLayout(buildMonthBar());
    lay->addWidget(buildRoster(), 3);
    auto* btnPrint = ui::tagged(new QPushButton(QStringLiteral("Print"), this), "btnPrint");
    auto* btnClose = ui::tagged(new QPushButton(QStringLiteral("Close"), this), "btnClose");
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(btnPrint);
    bottom->addWidget(btnClose);
    lay->addLayout(bottom);

    trvDepartment->fill(s_, ctx_.connection());
    wire();
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnPrint, &QPushButton::clicked, this, &TfrmArrange::printRoster);
    {
        // The boxes are set with their signals blocked, so the year change does not load the new
        // year with the old month. The single call below then loads the session's month once.
        const QSignalBlocker by(cmbYear), bm(cmbMonth);
        cmbYear->setCurrentText(s_.sys.YearStr);
        cmbMonth->setCurrentText(s_.sys.MonthStr);
    }
    cmbYearChange();
}

QHBoxLayout* TfrmArrange::buildShiftArea() {
    auto* top = new QHBoxLayout;
    trvDepartment = new ui::DepartmentTree(this);
    trvDepartment->setObjectName(QStringLiteral("trvDepartment"));
    trvDepartment->setMaximumWidth(220);
    dbgDepartShift = new QTableView(this);
    dbgDepartShift->setObjectName(QStringLiteral("dbgDepartShift"));
    shiftModel_ = new QStandardItemModel(this);
    dbgDepartShift->setModel(shiftModel_);
    dbgDepartShift->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgDepartShift->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgDepartShift->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgDepartShift->verticalHeader()->setVisible(false);
    top->addWidget(trvDepartment);
    top->addWidget(dbgDepartShift, 1);
    return top;
}

QHBoxLayout* TfrmArrange::buildMonthBar() {
    auto* bar = new QHBoxLayout;
    cmbYear = new QComboBox(this);
    cmbYear->setObjectName(QStringLiteral("cmbYear"));
    cmbYear->setEditable(true);
    // The boxes are editable, so other text can be typed; cmbYearChange rejects anything
    // validRosterMonth does not accept.
    for (int y = 2002; y <= 2030; ++y)
        cmbYear->addItem(QString::number(y));
    cmbMonth = new QComboBox(this);
    cmbMonth->setObjectName(QStringLiteral("cmbMonth"));
    cmbMonth->setEditable(true);
    for (int m = 1; m <= 12; ++m)
        cmbMonth->addItem(QString::number(m));
    pnlHolderNo = new QLabel(this);
    pnlHolderNo->setObjectName(QStringLiteral("pnlHolderNo"));
    pnlHolderName = new QLabel(this);
    pnlHolderName->setObjectName(QStringLiteral("pnlHolderName"));
    for (QLabel* p : {pnlHolderNo, pnlHolderName}) {
        p->setFrameShape(QFrame::Panel);
        p->setFrameShadow(QFrame::Sunken);
        p->setMinimumWidth(120);
    }
    btnCopy = ui::tagged(new QPushButton(QStringLiteral("Copy"), this), "btnCopy");
    btnPaste = ui::tagged(new QPushButton(QStringLiteral("Paste"), this), "btnPaste");
    // Paste stays off until Copy has been clicked at least once.
    btnPaste->setEnabled(false);
    bar->addWidget(ui::tagged(new QLabel(QStringLiteral("Year"), this), "labYear"));
    bar->addWidget(cmbYear);
    bar->addWidget(ui::tagged(new QLabel(QStringLiteral("Month"), this), "labMonth"));
    bar->addWidget(cmbMonth);
    bar->addWidget(pnlHolderNo);
    bar->addWidget(pnlHolderName);
    bar->addStretch();
    bar->addWidget(btnCopy);
    bar->addWidget(btnPaste);
    return bar;
}

QTableView* TfrmArrange::buildRoster() {
    roster_ = new QStandardItemModel(0, 35, this);
    dgdArrange = new QTableView(this);
    dgdArrange->setObjectName(QStringLiteral("dgdArrange"));
    dgdArrange->setModel(roster_);
    dgdArrange->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dgdArrange->setSelectionMode(QAbstractItemView::SingleSelection);
    dgdArrange->verticalHeader()->setVisible(false);
    dgdArrange->setItemDelegate(new ui::CheckColumnsDelegate({LockColumn}, dgdArrange));
    // Lets eventFilter see Space in the roster before the table view handles it.
    dgdArrange->installEventFilter(this);
    dgdArrange->setColumnWidth(0, 50);
    dgdArrange->setColumnWidth(1, 80);
    // Narrow widths for the 31 day columns (2..32).
    for (int c = 2; c < 33; ++c)
        dgdArrange->setColumnWidth(c, 24);
    return dgdArrange;
}

void TfrmArrange::wire() {
    // A null node is ignored; otherwise the node's department reloads both the shift list and the
    // roster rows.
    connect(trvDepartment, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* node) {
        if (node) chooseDepartment(ui::departmentOfNode(node));
    });
    connect(cmbYear, &QComboBox::currentTextChanged, this, &TfrmArrange::cmbYearChange);
    connect(cmbMonth, &QComboBox::currentTextChanged, this, &TfrmArrange::cmbYearChange);
    // putShift reads the current index of both grids. Double-clicking a shift therefore writes it
    // into whichever roster cell is current, and double-clicking a roster cell writes the selected
    // shift into it.
    connect(dbgDepartShift, &QTableView::doubleClicked, this, &TfrmArrange::putShift);
    connect(dgdArrange, &QTableView::doubleClicked, this, &TfrmArrange::putShift);
    connect(dgdArrange, &QTableView::clicked, this, &TfrmArrange::dgdArrangeCellClick);
    connect(btnCopy, &QPushButton::clicked, this, &TfrmArrange::btnCopyClick);
    connect(btnPaste, &QPushButton::clicked, this, &TfrmArrange::btnPasteClick);
}

void TfrmArrange::printRoster() {
    reports::ReportParams p{year_, month_, 1, {}, {}, {}};
    // Nothing is printed until a month has been loaded (year_ is still 0 before that).
    if (year_ > 0)
        printAndShow(ctx_.mainWindow(), s_, ctx_.connection(),
                     reports::buildReport(QStringLiteral("ArrangeData"), s_, ctx_.connection(), p));
}

void TfrmArrange::showEvent(QShowEvent* e) {
    GravoDialog::showEvent(e);
    auto f = [this](const char* key, const char* def) {
        return s_.common(QStringLiteral("Field"), QString::fromLatin1(key),
                         QString::fromLatin1(def));
    };
    // Fixed-column headers come from the session's Field texts, falling back to the English
    // default. The day headers depend on the month, so cmbYearChange sets them instead.
    roster_->setHeaderData(0, Qt::Horizontal, f("HolderNo", "No"));
    roster_->setHeaderData(1, Qt::Horizontal, f("HolderName", "Name"));
    roster_->setHeaderData(LockColumn, Qt::Horizontal, f("Lock", "Lock"));
    roster_->setHeaderData(CycleColumn, Qt::Horizontal, f("CycleTime", "Cycle"));
}

void TfrmArrange::cmbYearChange() {
    int y = 0, m = 0;
    // A year or month still being typed ("20" of "2004") loads and creates nothing.
    if (!masterdata::validRosterMonth(cmbYear->currentText(), cmbMonth->currentText(), &y, &m))
        return;
    year_ = y;
    month_ = m;
    try {
        // The month's rows are created when it has none, before the grid reads them.
        masterdata::Roster(ctx_.connection()).createMonthIfEmpty(y, m);
        const DayColumnsFormat f =
            FormatDayColumns(y, m, s_.sys.WorkDay, db::holidayDaysOfMonth(ctx_.connection(), m));
        // All 31 columns are titled whatever the month's length, from the 31 entries of f.days;
        // day d goes in column d + 1, so day 1 is column 2.
        for (int d = 1; d <= 31; ++d) {
            const DayColumn& dc = f.days[size_t(d - 1)];
            roster_->setHeaderData(d + 1, Qt::Horizontal, dc.title);
            roster_->setHeaderData(d + 1, Qt::Horizontal, ui::toColor(dc.titleColor),
                                   Qt::BackgroundRole);
        }
        showRows(department_);
    } catch (const Error& e) {
        // year_ and month_ already hold the new month, even when creating or reading it failed.
        ui::showError(e, this);
    }
}

void TfrmArrange::chooseDepartment(const QString& name) {
    department_ = name;
    // clear() also drops the header labels, so they are rebuilt here: No plus six Start/End pairs,
    // 13 columns matching StartTime1..6 and EndTime1..6.
    shiftModel_->clear();
    QStringList titles{
        s_.common(QStringLiteral("Field"), QStringLiteral("ShiftNo"), QStringLiteral("No"))};
    for (int k = 1; k <= 6; ++k)
        titles << s_.common(QStringLiteral("Field"), QStringLiteral("Start"),
                            QStringLiteral("Start"))
               << s_.common(QStringLiteral("Field"), QStringLiteral("End"), QStringLiteral("End"));
    shiftModel_->setHorizontalHeaderLabels(titles);
    try {
        for (const masterdata::Record& r : masterdata::Roster(ctx_.connection()).shifts(name)) {
            QList<QStandardItem*> items{
                new QStandardItem(r.value(QStringLiteral("ShiftNo")).toString())};
            for (int k = 1; k <= 6; ++k)
                items << new QStandardItem(r.value(QStringLiteral("StartTime%1").arg(k)).toString())
                      << new QStandardItem(r.value(QStringLiteral("EndTime%1").arg(k)).toString());
            shiftModel_->appendRow(items);
        }
        // The first shift is selected, so a double click in the roster already has a shift to put.
        if (shiftModel_->rowCount() > 0) dbgDepartShift->selectRow(0);
    } catch (const Error& e) {
        ui::showError(e, this);
    }
    // The rows are reloaded even when reading the shifts failed.
    showRows(name);
}

void TfrmArrange::showRows(const QString& department) {
    if (year_ == 0) return;
    // The previous cell is kept so the cursor stays in place after a reload. Its row is clamped to
    // the new count: row 7 with 5 rows left becomes row 4. With no previous index, row and column
    // are -1 and become 0.
    const QModelIndex keep = dgdArrange->currentIndex();
    // rows_ is replaced before the model is rebuilt, so the grid row i and rows_[i] stay the same
    // record. Read errors are not caught here.
    rows_ = masterdata::Roster(ctx_.connection())
                .rows(QString::number(year_), QString::number(month_), department);
    roster_->removeRows(0, roster_->rowCount());
    for (const masterdata::Record& r : rows_) {
        QList<QStandardItem*> items{
            new QStandardItem(r.value(QStringLiteral("HolderNo")).toString()),
            new QStandardItem(r.value(QStringLiteral("HolderName")).toString())};
        for (int d = 1; d <= 31; ++d)
            items << new QStandardItem(r.value(QStringLiteral("Day%1").arg(d)).toString());
        items << new QStandardItem(r.value(QStringLiteral("Lock")).toString())
              << new QStandardItem(r.value(QStringLiteral("Cycle")).toString());
        for (QStandardItem* i : items)
            i->setTextAlignment(Qt::AlignCenter);
        roster_->appendRow(items);
    }
    if (roster_->rowCount() > 0)
        dgdArrange->setCurrentIndex(roster_->index(
            std::clamp(keep.row(), 0, roster_->rowCount() - 1), std::max(keep.column(), 0)));
    // The holder labels follow the current row, and are blank when there is none.
    showHolder();
}

masterdata::Record TfrmArrange::currentRow() const {
    const int row = dgdArrange->currentIndex().row();
    // An empty record stands for no usable current row; every caller uses isEmpty() to stop.
    return row >= 0 && row < rows_.size() ? rows_[row] : masterdata::Record();
}

void TfrmArrange::showHolder() {
    const masterdata::Record r = currentRow();
    pnlHolderNo->setText(r.value(QStringLiteral("HolderNo")).toString());
    pnlHolderName->setText(r.value(QStringLiteral("HolderName")).toString());
}

void TfrmArrange::putShift() {
    const masterdata::Record r = currentRow();
    const int column = dgdArrange->currentIndex().column();
    const int shiftRow = dbgDepartShift->currentIndex().row();
    // Needs a roster row, a day column and a selected shift.
    if (r.isEmpty() || !isDayColumn(column) || shiftRow < 0) return;
    const QString shift = shiftModel_->item(shiftRow, 0)->text().trimmed();
    if (shift.isEmpty()) return;
    try {
        masterdata::Roster(ctx_.connection())
            .setCell(r.value(QStringLiteral("DataNo")).toInt(), column - 1, shift);
        showRows(department_);
    } catch (const Error& e) {
        ui::showError(e, this);
    }
}

void TfrmArrange::clearCell() {
    const masterdata::Record r = currentRow();
    const int column = dgdArrange->currentIndex().column();
    if (r.isEmpty() || !isDayColumn(column)) return;
    try {
        masterdata::Roster(ctx_.connection())
            .setCell(r.value(QStringLiteral("DataNo")).toInt(), column - 1, QString());
        showRows(department_);
    } catch (const Error& e) {
        ui::showError(e, this);
    }
}

bool TfrmArrange::eventFilter(QObject* o, QEvent* e) {
    if (o == dgdArrange && e->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(e)->key() == Qt::Key_Space &&
        isDayColumn(dgdArrange->currentIndex().column())) {
        clearCell();
        return true; // the key is consumed
    }
    return GravoDialog::eventFilter(o, e);
}

void TfrmArrange::dgdArrangeCellClick(const QModelIndex& index) {
    const masterdata::Record r = currentRow();
    // Only a click in the Lock column writes anything; every click refreshes the holder labels.
    if (!r.isEmpty() && index.column() == LockColumn) {
        try {
            masterdata::Roster(ctx_.connection())
                .toggleLock(r.value(QStringLiteral("DataNo")).toInt());
            showRows(department_);
        } catch (const Error& e) {
            ui::showError(e, this);
        }
    }
    showHolder();
}

void TfrmArrange::btnCopyClick() {
    const masterdata::Record r = currentRow();
    // Only a row with a holder number is copied. A copy from a blank row keeps the old buffer, yet
    // Paste is still enabled.
    if (!r.value(QStringLiteral("HolderNo")).toString().trimmed().isEmpty()) {
        buffer_.clear();
        for (int d = 1; d <= 31; ++d)
            buffer_ << r.value(QStringLiteral("Day%1").arg(d)).toString();
    }
    btnPaste->setEnabled(true);
}

void TfrmArrange::btnPasteClick() {
    const masterdata::Record r = currentRow();
    // Pasting needs a holder row and something copied; the copied 31 values go to the current row
    // through setDays.
    if (r.value(QStringLiteral("HolderNo")).toString().trimmed().isEmpty() || buffer_.isEmpty())
        return;
    try {
        masterdata::Roster(ctx_.connection())
            .setDays(r.value(QStringLiteral("DataNo")).toInt(), buffer_);
        showRows(department_);
    } catch (const Error& e) {
        ui::showError(e, this);
    }
}

void TfrmArrange::done(int r) {
    GravoDialog::done(r);
    // A Rows change is reported to the window context on every close, whatever the result.
    ctx_.changed(ui::WindowContext::Change::Rows);
}

} // namespace gravo
