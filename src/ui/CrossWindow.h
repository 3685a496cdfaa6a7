#pragma once
#include "db/CrossTable.h"
#include "reports/ReportCatalog.h"
#include "syslib/Progress.h"
#include "ui/ListWindow.h"
#include "ui/StatChart.h"

namespace gravo::ui {

// The bars of a cross table: per department and code when every department is
// listed (stacked), per code for one department.
BarData crossBars(const db::CrossTable& t, bool perDepartment);

// A statistics window over a cross table (attendance, leave, overtime): the grid of
// holders by code and the chart beside it, both from the same rows; Print fills the
// print table from exactly those rows (in the progress window, Cancel rolls it back)
// and prints the window's report.
class CrossWindow : public ListWindow {
    Q_OBJECT
public:
    CrossWindow(ui::WindowContext& ctx, const char* name, const QString& caption,
                const char* gridName, QWidget* parent);

    // The rows the grid and the chart show.
    const db::CrossTable& cross() const { return cross_; }
    // The department chosen last; empty for every department.
    const QString& department() const { return department_; }

protected:
    StatChart* chart;

    // Shows a cross table in the grid and the chart (an error is shown, the grid emptied).
    void showCross(const std::function<db::CrossTable()>& compute, int codeWidth = 0);
    // Fills the print table from the rows shown and prints the report; false when
    // the fill failed or was cancelled (nothing printed, the table as it was).
    bool printCross(const std::function<void(Progress&)>& fill, const reports::ReportParams& p,
                    const QString& report);
    // The period the rows are of, as the chart's title names it.
    virtual QString period() const = 0;
    QString department_;

private:
    db::CrossTable cross_;
};

} // namespace gravo::ui
