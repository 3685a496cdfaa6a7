/*
 * Runs a month listing for a department: the year and month boxes give the month, the department
 * chosen in the tree gives the department, and both the grid and Print build the same named report
 * from them. A change in either box calls monthChanged, by default list, and a department chosen
 * lists again.
 */
#include "ui/MonthListWindow.h"

#include "syslib/Session.h"
#include "ui/PrintUi.h"
#include "ui/WindowContext.h"

#include <QComboBox>
#include <QHBoxLayout>

namespace gravo::ui {

MonthListWindow::MonthListWindow(ui::WindowContext& ctx, const char* name, const QString& caption,
                                 const char* gridName, const QString& report, QWidget* parent)
    : ListWindow(ctx, name, caption, gridName, parent), report_(report) {
    addMonthBoxes(cmbYear, cmbMonth);
    controls()->addStretch();
    for (QComboBox* b : {cmbYear, cmbMonth})
        connect(b, &QComboBox::currentTextChanged, this, [this] { monthChanged(); });
}

QString MonthListWindow::field(const char* key, const char* def) const {
    return s_.common(QStringLiteral("Field"), QString::fromLatin1(key), QString::fromLatin1(def));
}

reports::ReportParams MonthListWindow::params() const {
    const QDate m = boxMonth(cmbYear, cmbMonth);
    reports::ReportParams p;
    // A month the boxes do not name gives year 0 and month 0, which list and print take as nothing
    // to show.
    p.year = m.isValid() ? m.year() : 0;
    p.month = m.isValid() ? m.month() : 0;
    p.department = department_;
    return p;
}

void MonthListWindow::list() {
    const reports::ReportParams p = params();
    if (p.year == 0) {
        fill({}, columns());
        return;
    }
    fill(
        [this, p] {
            const reports::ReportRequest r =
                reports::buildReport(report_, s_, ctx_.connection(), p);
            return ctx_.connection().runNamed(r.sql, r.values);
        },
        columns());
}

void MonthListWindow::departmentChosen(const QString& name) {
    department_ = name;
    list();
}

void MonthListWindow::print() {
    // Without a month nothing is printed and no message shows.
    if (params().year == 0) return;
    printAndShow(ctx_.mainWindow(), s_, ctx_.connection(),
                 reports::buildReport(report_, s_, ctx_.connection(), params()));
}

} // namespace gravo::ui
