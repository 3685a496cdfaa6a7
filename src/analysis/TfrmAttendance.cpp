/*
 * Shows one month's attendance totals per holder and code in a cross-table window. The constructor
 * computes the working month's totals into the database and then lists them. Search recomputes
 * only when a different month is chosen. Choosing a department relists without recomputing. print
 * fills the print table from the table currently shown.
 */
#include "analysis/TfrmAttendance.h"

#include "analysis/AttendanceStats.h"
#include "leave/PrintTables.h"
#include "syslib/Session.h"
#include "ui/Messages.h"
#include "ui/WindowContext.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>

namespace gravo {

TfrmAttendance::TfrmAttendance(ui::WindowContext& ctx, QWidget* parent)
    : CrossWindow(ctx, "frmAttendance", QStringLiteral("Attendance Statistics"), "dgdAttend",
                  parent) {
    addMonthBoxes(cmbYear, cmbMonth);
    btnSearch = button("btnSearch", QStringLiteral("Search"));
    controls()->addWidget(btnSearch);
    controls()->addStretch();
    connect(btnSearch, &QPushButton::clicked, this, &TfrmAttendance::search);
    // month_ must be set before refresh, which computes for it.
    month_ = QDate(s_.sys.WorkYear, s_.sys.WorkMonth, 1);
    refresh();
    list();
}

void TfrmAttendance::refresh() {
    try {
        analysis::refreshAttendance(ctx_.connection(), month_.year(), month_.month());
    } catch (const Error& e) {
        ui::showError(e, this);
    }
}

void TfrmAttendance::list() {
    showCross([this] { return analysis::attendanceStatistics(ctx_.connection(), department_); },
              60);
}

void TfrmAttendance::search() {
    const QDate m = boxMonth(cmbYear, cmbMonth);
    if (!m.isValid()) {
        ui::ShowInfo(ui::messageText(QStringLiteral("InvalidDate"), QStringLiteral("Invalid Date")),
                     this);
        return;
    }
    // The same month is not recomputed; it is only listed again.
    if (m != month_) {
        month_ = m;
        refresh();
    }
    list();
}

void TfrmAttendance::departmentChosen(const QString& name) {
    department_ = name;
    list();
}

void TfrmAttendance::print() {
    reports::ReportParams p;
    p.year = month_.year();
    p.month = month_.month();
    p.department = department_;
    // The shown table is copied into the lambda, so printing uses what the user sees, even if the
    // view changes meanwhile.
    const db::CrossTable shown = cross();
    printCross(
        [this, shown](Progress& pr) {
            leave::fillPrintTable(ctx_.connection(), QStringLiteral("LeaveStaTemp"),
                                  QStringLiteral("HoldertNo"), false, shown, pr);
        },
        p, QStringLiteral("Attendance"));
}

} // namespace gravo
