/*
 * Shows the per-holder, per-kind totals from Statistics.cpp in a cross grid for one Kind, leave or
 * overtime, fixed at construction. The constructor picks the window, title and grid names by kind
 * and ties both date pickers to list(). list() reruns the statistics and sizes the kind columns.
 * print() hands the grid's current cross table to the kind's statistics print table.
 */
#include "leave/StatisticalUi.h"

#include "leave/PrintTables.h"
#include "leave/Statistics.h"
#include "syslib/Session.h"
#include "ui/WindowContext.h"

#include <QDateEdit>
#include <QHBoxLayout>

namespace gravo {

StatisticalWindow::StatisticalWindow(ui::WindowContext& ctx, leave::Kind kind, QWidget* parent)
    : CrossWindow(ctx,
                  kind == leave::Kind::Leave ? "frmLeaveStatistical" : "frmOverTimeStatistical",
                  kind == leave::Kind::Leave ? QStringLiteral("Leave Statistics")
                                             : QStringLiteral("Overtime Statistics"),
                  kind == leave::Kind::Leave ? "dgdStatistical" : "dgdOverTime", parent),
      kind_(kind) {
    // Both pickers are connected and read by list() just below, so they are set up first.
    addDateRange(picFromDate, picToDate);
    controls()->addStretch();
    for (QDateEdit* d : {picFromDate, picToDate})
        connect(d, &QDateEdit::dateChanged, this, &StatisticalWindow::list);
    // Every department is listed until a department is chosen.
    list();
}

void StatisticalWindow::list() {
    const QDate from = picFromDate->date(), to = picToDate->date();
    // The count comes from the same visibleCodes call, with the same argument, that the statistics
    // use for their columns, so the width split matches the columns shown.
    const int codes = int(leave::visibleCodes(ctx_.connection(), kind_ == leave::Kind::Leave
                                                                     ? QStringLiteral("3")
                                                                     : QStringLiteral("1"))
                              .size());
    // The leave kinds share 580 pixels; an overtime kind is 90 wide.
    const int width = kind_ == leave::Kind::Leave ? (codes > 0 ? 580 / codes : 0) : 90;
    showCross([&] { return leave::statistics(ctx_.connection(), kind_, from, to, department_); },
              width);
}

QString StatisticalWindow::period() const {
    return picFromDate->date().toString(Qt::ISODate) + QStringLiteral(" ~ ") +
           picToDate->date().toString(Qt::ISODate);
}

void StatisticalWindow::departmentChosen(const QString& name) {
    department_ = name;
    list();
}

void StatisticalWindow::print() {
    reports::ReportParams p;
    p.year = s_.sys.WorkYear;
    p.month = s_.sys.WorkMonth;
    p.from = picFromDate->date();
    p.to = picToDate->date();
    p.department = department_;
    // Its own object, captured by value below, so the print table gets exactly the rows on screen
    // when Print was pressed.
    const db::CrossTable shown = cross();
    printCross(
        [this, shown](Progress& pr) {
            leave::fillStatisticsTable(ctx_.connection(), kind_, shown, pr);
        },
        p,
        kind_ == leave::Kind::Leave ? QStringLiteral("LeaveSta") : QStringLiteral("OverTimeSta"));
}

} // namespace gravo
