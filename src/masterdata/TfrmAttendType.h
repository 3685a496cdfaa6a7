#pragma once
#include "ui/GravoDialog.h"
#include "ui/MasterPageUi.h"

class QTabBar;

namespace gravo {
namespace ui {
class WindowContext;
}

// Attend Type: the attendance codes by group (General, Over Time, Night Shift, Leave).
class TfrmAttendType : public ui::GravoDialog {
    Q_OBJECT
public:
    TfrmAttendType(ui::WindowContext& ctx, QWidget* parent = nullptr);
    QTabBar* tabType;
    ui::EditingPage* editor;
    ui::MasterPage page;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void fillUnits();
};

} // namespace gravo
