#pragma once
#include "ui/EditingHooks.h"
#include "ui/GravoDialog.h"
#include "ui/MasterPageUi.h"

namespace gravo {
namespace ui {
class WindowContext;
}

// System Management: the user groups and the functions each may use.
class TfrmSystem : public ui::GravoDialog, private ui::EditingHooks {
    Q_OBJECT
public:
    TfrmSystem(ui::WindowContext& ctx, QWidget* parent = nullptr);
    ui::EditingPage* editor;
    ui::MasterPage page;

private:
    // The built-in group cannot be deleted.
    bool canDelete(const Record& r) override;
};

// Group flags with their check boxes and captions, in the order the window copies them.
struct GroupFlag {
    const char* column;
    const char* caption;
};
const QList<GroupFlag>& groupFlags();

} // namespace gravo
