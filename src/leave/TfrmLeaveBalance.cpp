/*
 * Lists leave balances of a year as of a day for the chosen department, opens a holder's ledger on
 * double-click, runs year end and prints. Each Balance from leave::balances becomes a QSqlRecord
 * whose fields follow Columns. Those records feed both the grid, through columns(), which leaves
 * the department out, and the print request, which takes every entry of Columns. Changing the year
 * moves the as-of date to that year's end, and it is the date change that relists; the department
 * comes from departmentChosen.
 */
#include "leave/TfrmLeaveBalance.h"

#include "db/DepartmentFilter.h"
#include "leave/Balances.h"
#include "leave/TfrmLeaveLedger.h"
#include "reports/ReportData.h"
#include "syslib/Session.h"
#include "ui/Messages.h"
#include "ui/PrintUi.h"
#include "ui/WindowContext.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSqlField>
#include <QTableView>

namespace gravo {

namespace {

// The figures of a row, in the order the grid and the print show them.
const QStringList Figures{QStringLiteral("Entitled"),  QStringLiteral("Carried"),
                          QStringLiteral("Expired"),   QStringLiteral("Taken"),
                          QStringLiteral("Requested"), QStringLiteral("Left")};
// The record and print columns; DepartmentName leads here even though the grid does not show it.
const QStringList Columns =
    QStringList{QStringLiteral("DepartmentName"), QStringLiteral("HolderNo"),
                QStringLiteral("HolderName"), QStringLiteral("AttendNo")} +
    Figures;

// Must yield exactly one value per entry of Columns, in the same order: list() indexes both by the
// same position. Left comes from b.left(), not from a stored field.
QList<QVariant> valuesOf(const leave::Balance& b, const QString& department) {
    return {department, b.holderNo, b.holderName, b.attendNo,  b.entitled,
            b.carried,  b.expired,  b.taken,      b.requested, b.left()};
}

} // namespace

TfrmLeaveBalance::TfrmLeaveBalance(ui::WindowContext& ctx, QWidget* parent)
    : ListWindow(ctx, "frmLeaveBalance", QStringLiteral("Leave Balances"), "dgdBalance", parent) {
    controls()->addWidget(ui::tagged(new QLabel(QStringLiteral("Year"), this), "labYear"));
    cmbYear = new QComboBox(this);
    cmbYear->setObjectName(QStringLiteral("cmbYear"));
    // The list offers fixed years; the box is editable, so year() also accepts any year typed in
    // its range.
    for (int y = 2002; y <= 2030; ++y)
        cmbYear->addItem(QString::number(y));
    cmbYear->setEditable(true);
    // NoInsert keeps typed years out of the list; a typed year stays only as the current text.
    cmbYear->setInsertPolicy(QComboBox::NoInsert);
    cmbYear->setCurrentText(QString::number(s_.sys.WorkYear));
    controls()->addWidget(cmbYear);
    controls()->addWidget(ui::tagged(new QLabel(QStringLiteral("As of"), this), "labAsOf"));
    picAsOf = new QDateEdit(QDate(s_.sys.WorkYear, 12, 31), this);
    picAsOf->setObjectName(QStringLiteral("picAsOf"));
    picAsOf->setCalendarPopup(true);
    picAsOf->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    controls()->addWidget(picAsOf);
    controls()->addStretch();
    btnYearEnd = button("btnYearEnd", QStringLiteral("Year End"));
    controls()->addWidget(btnYearEnd);
    // A new year shows its balances at its end.
    connect(cmbYear, &QComboBox::currentTextChanged, this, [this] {
        // An unreadable year leaves the date alone; otherwise setting 31 December of that year
        // relists through dateChanged.
        if (year() > 0) picAsOf->setDate(QDate(year(), 12, 31));
    });
    connect(picAsOf, &QDateEdit::dateChanged, this, &TfrmLeaveBalance::list);
    connect(btnYearEnd, &QPushButton::clicked, this, &TfrmLeaveBalance::yearEnd);
    connect(grid, &QTableView::doubleClicked, this,
            [this](const QModelIndex& i) { showLedger(i.row()); });
    resize(1120, 560); // the figures beside a long name without scrolling
    list();
}

// Gives 0 for anything that is not a whole number from 1900 to 9999: " 2010 " gives 2010, but
// "123" or "20x0" give 0. Callers treat 0 as no year.
int TfrmLeaveBalance::year() const {
    bool ok = false;
    const int y = cmbYear->currentText().trimmed().toInt(&ok);
    return ok && y >= 1900 && y <= 9999 ? y : 0;
}

// The grid's columns are the three key fields, then every figure shown as a number, each titled
// from the Field section with its key as fallback.
QList<ui::ListWindow::Column> TfrmLeaveBalance::columns() const {
    auto field = [this](const QString& key) {
        return s_.common(QStringLiteral("Field"), key, key);
    };
    using S = Column::Show;
    QList<Column> out{{QStringLiteral("HolderNo"), field(QStringLiteral("HolderNo"))},
                      {QStringLiteral("HolderName"), field(QStringLiteral("HolderName"))},
                      {QStringLiteral("AttendNo"), field(QStringLiteral("AttendNo"))}};
    for (const QString& f : Figures)
        out.append({f, field(f), S::Number});
    return out;
}

void TfrmLeaveBalance::list() {
    QList<QSqlRecord> rows;
    // Without a valid year the grid is filled with no rows.
    if (year() > 0) {
        leave::BalanceQuery q;
        q.year = year();
        q.asOf = picAsOf->date();
        q.department = department_;
        try {
            for (const leave::Balance& b : leave::balances(ctx_.connection(), q)) {
                QSqlRecord r;
                const QList<QVariant> values = valuesOf(b, db::departmentShown(s_, b.department));
                for (int i = 0; i < Columns.size(); ++i) {
                    r.append(QSqlField(Columns[i], values[i].metaType()));
                    r.setValue(i, values[i]);
                }
                rows.append(r);
            }
        } catch (const Error& e) {
            ui::showError(e, this);
        }
    }
    fillRecords(rows, columns());
}

void TfrmLeaveBalance::departmentChosen(const QString& name) {
    department_ = name;
    list();
}

void TfrmLeaveBalance::showLedger(int row) {
    // Guards against an invalid index, whose row is -1, and against any row past the end.
    if (row < 0 || row >= rows().size()) return;
    const QSqlRecord& r = rows()[row];
    // Modal and on the stack, so the dialog lives only until exec returns; it gets the year and
    // as-of date currently chosen.
    TfrmLeaveLedger ledger(s_, ctx_.connection(), r.value(QStringLiteral("HolderNo")).toString(),
                           r.value(QStringLiteral("HolderName")).toString(), year(),
                           picAsOf->date(), this);
    ledger.exec();
}

void TfrmLeaveBalance::yearEnd() {
    const int y = year();
    // Without a valid year there is no question and nothing is written.
    if (y == 0) return;
    const QString ask =
        ui::messageText(QStringLiteral("YearEndAsk"),
                        QStringLiteral("Close %1: write the carried days that expired and carry "
                                       "what is left into %2?"))
            .arg(y)
            .arg(y + 1);
    // Any answer but 1 ends here without writing.
    if (ui::AskOkCancel(ask, this) != 1) return;
    try {
        // The logged-in holder is passed as the writer; the counts shown below come back in the
        // result.
        const leave::YearEndResult r = leave::yearEnd(ctx_.connection(), y, s_.sys.LoginHolderNo);
        ui::ShowInfo(ui::messageText(QStringLiteral("YearEndDone"),
                                     QStringLiteral("Expired: %1 days in %2 row(s). Carried into "
                                                    "%3: %4 days in %5 row(s)."))
                         .arg(r.expiredDays)
                         .arg(r.expiryRows)
                         .arg(y + 1)
                         .arg(r.carriedDays)
                         .arg(r.carryRows),
                     this);
    } catch (const Error& e) {
        ui::showError(e, this);
    }
    // Relisted after success and after an error alike, so the grid shows whatever is now stored.
    list();
}

reports::ReportRequest TfrmLeaveBalance::request() const {
    reports::ReportRequest r;
    r.templateFile = QStringLiteral("LeaveBalance.frf");
    r.dataSetName = QStringLiteral("frDBLeaveBalance");
    reports::DataSet data;
    data.columns = Columns;
    // Each grid row becomes one line of text cells in Columns order, DepartmentName included.
    for (const QSqlRecord& row : rows()) {
        QStringList cells;
        for (const QString& c : Columns)
            cells << reports::printable(row.value(c));
        data.rows << cells;
    }
    r.rows = data;
    r.titleTexts[QStringLiteral("ReportName")] =
        s_.manager(QStringLiteral("repLeaveBalance"), QStringLiteral("ReportName"), windowTitle());
    // Starts at 1, so HolderNo is ReportField1 and Left is ReportField9; the department column
    // gets no ReportField title.
    for (int i = 1; i < Columns.size(); ++i)
        r.titleTexts[QStringLiteral("ReportField%1").arg(i)] =
            s_.common(QStringLiteral("Field"), Columns[i], Columns[i]);
    // The report comment is the year as typed and the as-of date.
    r.comment =
        QStringLiteral("%1 %2").arg(cmbYear->currentText(), picAsOf->date().toString(Qt::ISODate));
    return r;
}

void TfrmLeaveBalance::print() {
    printAndShow(ctx_.mainWindow(), s_, ctx_.connection(), request());
}

} // namespace gravo
