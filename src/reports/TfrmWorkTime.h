#pragma once
#include "ui/MonthListWindow.h"
#include "ui/StatChart.h"

namespace gravo {

// Working Time Statistical: each holder's standard, actual and arranged hours of a
// month. A new month recomputes the arranged and actual hours of the department
// chosen first; the chart sets arranged against actual hours.
class TfrmWorkTime : public ui::MonthListWindow {
    Q_OBJECT
public:
    explicit TfrmWorkTime(ui::WindowContext& ctx, QWidget* parent = nullptr);

protected:
    QList<Column> columns() const override;
    void monthChanged() override;
    void departmentChosen(const QString& name) override;

private:
    ui::StatChart* chart;

    void showChart();
};

} // namespace gravo
