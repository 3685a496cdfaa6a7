#pragma once
#include "ui/EditingHooks.h"
#include "ui/GravoDialog.h"
#include "ui/MasterPageUi.h"

class QGridLayout;
class QStackedWidget;
class QTableView;
class QStandardItemModel;
class QToolButton;

namespace gravo {
namespace ui {
class WindowContext;
}

// Shift Management: shift types with up to six sections, and on a second page the
// departments that may use the current shift.
class TfrmShift : public ui::GravoDialog, private ui::EditingHooks {
    Q_OBJECT
public:
    TfrmShift(ui::WindowContext& ctx, QWidget* parent = nullptr);

    ui::MasterPage typePage;
    ui::EditingPage* editor;
    QToolButton* checkPanel(const QString& name) const;

    void showDepartments(); // the "Department" button
    void dgdSetClicked(const QModelIndex& index);

protected:
    void showEvent(QShowEvent* e) override;
    void done(int r) override;

private:
    QStackedWidget* pages;
    QTableView* dgdSet;
    QPushButton* btnDepartment;

    // The shift page beyond its bound fields: the cycle, the sections a new shift
    // starts with, and the service's checks on save and delete.
    void extraToEdit(const Record& r) override;
    void extraFromEdit(Record& r) override;
    void appended() override;
    void save(const masterdata::RecordStore& store, const Record& r, bool isNew,
              const QString& originalKey) override;
    void remove(const masterdata::RecordStore& store, const QString& key) override;

    void buildTypePage();
    void addSection(QGridLayout* sections, int k);
    QWidget* buildSetPage();
    void wire();
    void printShifts();
    void showCheck(QToolButton* panel);
    void setGridTitles();
    ui::WindowContext& ctx_;
    QStandardItemModel* setModel_;
    QString shownShift_;
};

} // namespace gravo
