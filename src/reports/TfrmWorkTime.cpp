/*
 * Shows a month's working-time statistics: a table of each holder's standard, actual and arranged
 * hours beside a bar chart of arranged against actual hours. Choosing a month first recomputes
 * that month's WorkTimeData through reports::recomputeWorkTime, which is skipped once the month is
 * closed, then reloads the list and redraws the chart. Choosing a department defers to the base
 * window and then redraws. showChart sums the rows already loaded, so it must run after list().
 */
#include "reports/TfrmWorkTime.h"

#include "db/DepartmentFilter.h"
#include "leave/MonthClose.h"
#include "reports/WorkTime.h"
#include "syslib/Session.h"
#include "ui/Messages.h"
#include "ui/WindowContext.h"

#include <QHash>
#include <QSqlRecord>

namespace gravo {

TfrmWorkTime::TfrmWorkTime(ui::WindowContext& ctx, QWidget* parent)
    : MonthListWindow(ctx, "frmWorkTime", QStringLiteral("Working Time Statistics"), "dgdWorkTime",
                      QStringLiteral("WorkTime"), parent) {
    chart = new ui::StatChart(this, &s_);
    setBeside(chart);
    // Runs the first recompute, load and chart at construction, so the window opens filled.
    monthChanged();
}

QList<ui::ListWindow::Column> TfrmWorkTime::columns() const {
    using S = Column::Show;
    return {{QStringLiteral("HolderNo"), field("HolderNo", "No")},
            {QStringLiteral("HolderName"), field("HolderName", "Name")},
            {QStringLiteral("StandardTime"), field("StandardTime", "Standard"), S::Hours},
            {QStringLiteral("ActualTime"), field("ActualTime", "Actual"), S::Hours},
            {QStringLiteral("ArrangeTime"), field("ArrangeTime", "Arrange"), S::Hours}};
}

void TfrmWorkTime::monthChanged() {
    const reports::ReportParams p = params();
    // A year of 0 means no month is chosen: nothing is recomputed, but the list and chart are
    // still refreshed.
    if (p.year != 0) {
        try {
            NullProgress progress;
            // A closed month shows its working time as it was frozen.
            if (!leave::monthState(ctx_.connection(), p.year, p.month).closed)
                reports::recomputeWorkTime(ctx_.connection(), p.year, p.month, p.department,
                                           progress);
        } catch (const Error& e) {
            // A failed recompute is reported, and the list still loads whatever is stored.
            ui::showError(e, this);
        }
    }
    list();
    showChart();
}

void TfrmWorkTime::departmentChosen(const QString& name) {
    MonthListWindow::departmentChosen(name);
    showChart();
}

void TfrmWorkTime::showChart() {
    // Every department: hours per department; one department: per holder.
    ui::BarData d;
    QVector<double> arranged, actual;
    QHash<QString, int> at;
    // Rows that share a key are summed into one bar. The hash maps each key to its index in the
    // category and series lists, so categories keep the order of their first row.
    for (const QSqlRecord& r : rows()) {
        // With no department chosen, the key is the department's shown name. Otherwise it is the
        // holder's name, so two holders with the same name share a bar.
        const QString key =
            department_.isEmpty()
                ? db::departmentShown(
                      s_, r.value(QStringLiteral("DepartmentName")).toString().trimmed())
                : r.value(QStringLiteral("HolderName")).toString().trimmed();
        if (!at.contains(key)) {
            at.insert(key, int(d.categories.size()));
            d.categories << key;
            arranged << 0;
            actual << 0;
        }
        arranged[at[key]] += r.value(QStringLiteral("ArrangeTime")).toDouble();
        actual[at[key]] += r.value(QStringLiteral("ActualTime")).toDouble();
    }
    d.series = {{field("ArrangeTime", "Arrange"), arranged},
                {field("ActualTime", "Actual"), actual}};
    const bool perHolder = !department_.isEmpty();
    const reports::ReportParams p = params();
    // The subtitle pads the month to two digits, so month 3 shows as "03" after the year. A year
    // of 0 leaves the subtitle blank.
    chart->setTitle(s_.manager(objectName(), QStringLiteral("Title"), windowTitle()),
                    p.year == 0
                        ? QString()
                        : QStringLiteral("%1-%2").arg(p.year).arg(p.month, 2, 10, QLatin1Char('0')),
                    perHolder ? department_ : field("AllDepartment", "ALL Department"));
    // The holders or departments past the first fourteen make one bar of their average.
    chart->showBars(ui::capBars(d, 15, 2, field("Other", "Other"), true,
                                field("OtherAverage", "Other (average of %1)")),
                    false);
}

} // namespace gravo
