#pragma once
#include "ui/EditingHooks.h"
#include "ui/GravoDialog.h"
#include "ui/MasterPageUi.h"

class QCheckBox;

namespace gravo {
namespace db {
class Connection;
}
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
    // The Close Month right is a row of GroupRight, not a GroupData column: it is
    // shown, saved and deleted beside the group's row.
    void extraToEdit(const Record& r) override;
    void save(const masterdata::RecordStore& store, const Record& r, bool isNew,
              const QString& originalKey) override;
    void remove(const masterdata::RecordStore& store, const QString& key) override;

    db::Connection& c_;
    QCheckBox* chkCloseMonth;
};

// Group flags with their check boxes and captions, in the order the window copies them.
struct GroupFlag {
    const char* column;
    const char* caption;
};
const QList<GroupFlag>& groupFlags();

} // namespace gravo
