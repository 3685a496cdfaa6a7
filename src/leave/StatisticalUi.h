#pragma once
#include "leave/LeaveRules.h"
#include "ui/CrossWindow.h"

class QDateEdit;

namespace gravo {

// Leave Statistical and Over Time Statistical: the hours of confirmed leave (of the
// visible kinds) or confirmed overtime per holder and kind over a date range, for
// every department or the one chosen; the dates act at once. Print prints exactly
// the rows shown.
class StatisticalWindow : public ui::CrossWindow {
    Q_OBJECT
public:
    StatisticalWindow(ui::WindowContext& ctx, leave::Kind kind, QWidget* parent);

    // Lists the range and department chosen.
    void list();

protected:
    void departmentChosen(const QString& name) override;
    void print() override;
    QString period() const override;

private:
    QDateEdit* picFromDate;
    QDateEdit* picToDate;

    leave::Kind kind_;
};

} // namespace gravo
