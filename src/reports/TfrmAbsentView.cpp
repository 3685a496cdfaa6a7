/*
 * A list window of the AbsentView report for a date range and the chosen department, listed again
 * whenever either date or the department changes. A click on the Confirm column toggles that row's
 * confirmation through the ListWindow base.
 */
#include "reports/TfrmAbsentView.h"

#include "leave/Confirmations.h"
#include "syslib/Session.h"
#include "ui/Messages.h"
#include "ui/PrintUi.h"
#include "ui/WindowContext.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QTableView>

namespace gravo {

namespace {
// Index of the Confirm entry in columns(), the sixth of its six columns; the two must change
// together.
constexpr int ConfirmColumn = 5;
}

TfrmAbsentView::TfrmAbsentView(ui::WindowContext& ctx, QWidget* parent)
    : ListWindow(ctx, "frmAbsentView", QStringLiteral("Absent View"), "dgdAbsent", parent) {
    addDateRange(picFromDate, picToDate);
    controls()->addStretch();
    for (QDateEdit* d : {picFromDate, picToDate})
        connect(d, &QDateEdit::dateChanged, this, &TfrmAbsentView::list);
    connect(grid, &QTableView::clicked, this,
            [this](const QModelIndex& i) { cellClicked(i.row(), i.column()); });
    // Every department is listed until a department is chosen.
    list();
}

// Captions come from the session's common Field texts, with the given defaults when none is set.
QList<ui::ListWindow::Column> TfrmAbsentView::columns() const {
    auto field = [this](const char* key, const char* def) {
        return s_.common(QStringLiteral("Field"), QString::fromLatin1(key),
                         QString::fromLatin1(def));
    };
    using S = Column::Show;
    return {{QStringLiteral("HolderNo"), field("HolderNo", "No")},
            {QStringLiteral("HolderName"), field("HolderName", "Name")},
            {QStringLiteral("RecDateTime"), field("RecDateTime", "RecDateTime"), S::DayTime},
            {QStringLiteral("ScheDateTime"), field("ScheDateTime", "ScheDateTime"), S::DayTime},
            {QStringLiteral("AttendName"), field("Reason", "Reason")},
            {QStringLiteral("Confirm"), field("Confirm", "Confirm"), S::Check}};
}

// The work year and month come from the session; the department is empty until departmentChosen
// sets it.
reports::ReportParams TfrmAbsentView::params() const {
    reports::ReportParams p;
    p.year = s_.sys.WorkYear;
    p.month = s_.sys.WorkMonth;
    p.from = picFromDate->date();
    p.to = picToDate->date();
    p.department = department_;
    return p;
}

void TfrmAbsentView::list() {
    fill(
        [this] {
            const reports::ReportRequest r =
                reports::buildReport(QStringLiteral("AbsentView"), s_, ctx_.connection(), params());
            return ctx_.connection().runNamed(r.sql, r.values);
        },
        columns());
}

void TfrmAbsentView::departmentChosen(const QString& name) {
    department_ = name;
    list();
}

void TfrmAbsentView::cellClicked(int row, int column) {
    if (column != ConfirmColumn || row < 0 || row >= rows().size()) return;
    // When toggleConfirm returns false, the list is read again from the database.
    if (!toggleConfirm(row, leave::Confirmable::Events)) list();
}

void TfrmAbsentView::print() {
    printAndShow(
        ctx_.mainWindow(), s_, ctx_.connection(),
        reports::buildReport(QStringLiteral("AbsentView"), s_, ctx_.connection(), params()));
}

} // namespace gravo
