#pragma once
#include "ui/EditingHooks.h"
#include "ui/GravoDialog.h"
#include "ui/MasterPageUi.h"

class QTabWidget;

namespace gravo {
namespace ui {
class WindowContext;
}

// Occupation Management: occupation titles and types, one page each.
class TfrmOccupation : public ui::GravoDialog, private ui::EditingHooks {
    Q_OBJECT
public:
    TfrmOccupation(ui::WindowContext& ctx, QWidget* parent = nullptr);
    ui::EditingPage* titles;
    ui::EditingPage* types;
    ui::MasterPage titlePage, typePage;

private:
    QTabWidget* pgcOccupation;

    // The main window's filters list the names.
    void saved(const Record&) override;
    ui::WindowContext& ctx_;
};

} // namespace gravo
