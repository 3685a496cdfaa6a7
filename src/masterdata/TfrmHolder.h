#pragma once
#include "masterdata/Holders.h"
#include "ui/GravoDialog.h"
#include "ui/MasterPageUi.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QTabWidget;
class QToolButton;

namespace gravo {
namespace ui {
class WindowContext;
}

// Holder Management: departments and holders. Saving a holder enters him into
// attendance (punch card down) or takes him out; deleting removes all his rows.
class TfrmHolder : public ui::GravoDialog {
    Q_OBJECT
public:
    TfrmHolder(ui::WindowContext& ctx, QWidget* parent = nullptr);

    QTabWidget* pgcHolder;
    ui::MasterPage departmentPage, holderPage;
    ui::EditingPage* departments;
    ui::EditingPage* holders;
    QToolButton* btnPunchCard;
    QLabel* imgHolder;
    QLineEdit* edtHolderPIN;
    QComboBox *cmbGroupNo, *cmbDepartmentNo, *cmbOccuTitle, *cmbOccuType;

    // The photo: loaded from a path, or the no-photo picture for an empty path or
    // a file that cannot be read.
    void setPhoto(const QString& path);
    const QString& photoPath() const { return photoPath_; }

private:
    void buildDepartmentPage();
    void buildHolderPage();
    void makeHolderEditor();
    void wire();
    void fillCombos();
    QString departmentDeleteNote(const masterdata::Record& r) const;
    void departmentDeleted();
    void showHolderExtras(const masterdata::Record& r);
    void startNewHolder();
    bool pinValid();
    bool holderMaySave(const masterdata::Record& r);
    void loadPhoto();
    void printList(const QString& report);
    void showPunchCard();
    ui::WindowContext& ctx_;
    masterdata::Holders service_;
    QString photoPath_;
};

} // namespace gravo
