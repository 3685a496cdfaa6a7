#pragma once
#include "ui/GravoDialog.h"
#include "ui/MasterPageUi.h"

namespace gravo {
namespace ui {
class WindowContext;
}

// System Management: the user groups and the functions each may use.
class TfrmSystem : public ui::GravoDialog {
    Q_OBJECT
public:
    TfrmSystem(ui::WindowContext& ctx, QWidget* parent = nullptr);
    ui::EditingPage* editor;
    ui::MasterPage page;
};

// Group flags with their check boxes and captions, in the order the window copies them.
struct GroupFlag {
    const char* column;
    const char* caption;
};
const QList<GroupFlag>& groupFlags();

} // namespace gravo
