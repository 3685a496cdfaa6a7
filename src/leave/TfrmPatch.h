#pragma once
#include "ui/MonthListWindow.h"

namespace gravo {

// Patch Days of Employee: credits the working month's confirmed overtime of holders
// whose rule says so when the window opens, then lists and prints any month's credit.
class TfrmPatch : public ui::MonthListWindow {
    Q_OBJECT
public:
    explicit TfrmPatch(ui::WindowContext& ctx, QWidget* parent = nullptr);

protected:
    QList<Column> columns() const override;
};

} // namespace gravo
