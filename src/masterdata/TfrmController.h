#pragma once
#include "ui/GravoDialog.h"
#include "ui/MasterPageUi.h"

namespace gravo {
namespace ui {
class WindowContext;
}

// Controller ID Setup: the gates and their station names.
class TfrmController : public ui::GravoDialog {
    Q_OBJECT
public:
    TfrmController(ui::WindowContext& ctx, QWidget* parent = nullptr);
    ui::EditingPage* editor;
    ui::MasterPage page;

protected:
    void showEvent(QShowEvent* e) override;
};

} // namespace gravo
