#pragma once
#include "ui/EditingHooks.h"
#include "ui/GravoDialog.h"
#include "ui/MasterPageUi.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QTabWidget;
class QToolButton;

namespace gravo {
namespace leave {
struct Service;
}
namespace masterdata {
class Holders;
}
namespace ui {
class WindowContext;
}

// Holder Management: departments and holders. Saving a holder enters him into
// attendance (punch card down) or takes him out; deleting removes all his rows.
class TfrmHolder : public ui::GravoDialog, private ui::EditingHooks {
    Q_OBJECT
public:
    TfrmHolder(ui::WindowContext& ctx, QWidget* parent = nullptr);

    ui::MasterPage departmentPage, holderPage;
    ui::EditingPage* departments;
    ui::EditingPage* holders;

    // The photo: loaded from a path, or the no-photo picture for an empty path or
    // a file that cannot be read.
    void setPhoto(const QString& path);
    const QString& photoPath() const { return photoPath_; }

private:
    QTabWidget* pgcHolder;
    QToolButton* btnPunchCard;
    QLabel* imgHolder;
    QLineEdit* edtHolderPIN;
    QLineEdit *edtJoinDate, *edtLeaveDate;
    QComboBox *cmbGroupNo, *cmbDepartmentNo, *cmbOccuTitle, *cmbOccuType;

    // The department page beyond the pattern: the service saves and deletes, the
    // question counts the holders, the lists follow.
    class DepartmentHooks : public ui::EditingHooks {
    public:
        explicit DepartmentHooks(TfrmHolder& w) : w_(w) {}
        void save(const masterdata::RecordStore& store, const Record& r, bool isNew,
                  const QString& originalKey) override;
        void remove(const masterdata::RecordStore& store, const QString& key) override;
        QString deleteNote(const Record& r) override;
        void saved(const Record& r) override;
        void deleted() override;

    private:
        TfrmHolder& w_;
    };

    // The holder page beyond the pattern (the window's own hooks): PIN and photo,
    // the group a new holder starts in, the checks before a save.
    void extraToEdit(const Record& r) override;
    void appended() override;
    void extraFromEdit(Record& r) override;
    bool numberEditable(const Record& r) override;
    bool validate(const Record& r) override;
    void save(const masterdata::RecordStore& store, const Record& r, bool isNew,
              const QString& originalKey) override;
    void remove(const masterdata::RecordStore& store, const QString& key) override;
    void saved(const Record& r) override;
    void deleted() override;
    // A typed PIN follows the PIN rule (an empty box keeps the stored PIN).
    bool pinValid();
    // The joined and left dates as typed; throws when one is not a date.
    leave::Service typedService() const;
    masterdata::Holders service() const;
    // The closed months whose rows the last save left as they were.
    QStringList keptClosed_;

    DepartmentHooks departmentHooks_{*this};
    void buildDepartmentPage();
    void buildHolderPage();
    void makeHolderEditor();
    void wire();
    void loadPhoto();
    void printList(const QString& report);
    void fillCombos();
    void showPunchCard();
    ui::WindowContext& ctx_;
    QString photoPath_;
};

} // namespace gravo
