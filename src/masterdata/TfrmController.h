#pragma once
#include "ui/GravoDialog.h"
#include "ui/MasterPageUi.h"

namespace gravo {
class TfrmMain;

// Controller ID Setup: the gates and their station names.
class TfrmController : public ui::GravoDialog {
    Q_OBJECT
public:
    TfrmController(TfrmMain& main, QWidget* parent = nullptr);
    ui::EditingPage* editor;
    ui::MasterPage page;

protected:
    void showEvent(QShowEvent* e) override;
};

} // namespace gravo
