#pragma once
#include "ui/GravoDialog.h"
#include "ui/MasterPageUi.h"

class QTabWidget;

namespace gravo {
class TfrmMain;

// Occupation Management: occupation titles and types, one page each.
class TfrmOccupation : public ui::GravoDialog {
    Q_OBJECT
public:
    TfrmOccupation(TfrmMain& main, QWidget* parent = nullptr);
    QTabWidget* pgcOccupation;
    ui::EditingPage* titles;
    ui::EditingPage* types;
    ui::MasterPage titlePage, typePage;
};

} // namespace gravo
