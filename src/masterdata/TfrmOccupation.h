#pragma once
#include "ui/GravoDialog.h"
#include "ui/MasterPageUi.h"

class QTabWidget;

namespace gravo {
namespace ui {
class WindowContext;
}

// Occupation Management: occupation titles and types, one page each.
class TfrmOccupation : public ui::GravoDialog {
    Q_OBJECT
public:
    TfrmOccupation(ui::WindowContext& ctx, QWidget* parent = nullptr);
    QTabWidget* pgcOccupation;
    ui::EditingPage* titles;
    ui::EditingPage* types;
    ui::MasterPage titlePage, typePage;
};

} // namespace gravo
