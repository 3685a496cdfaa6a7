#pragma once
#include "reports/ReportCatalog.h"
#include "ui/ListWindow.h"

class QDateEdit;

namespace gravo {

// In/Out Data View: the imported punches of a date range, for every department or
// one, with holder and station, and their print. The print repeats the last search.
class TfrmInOutView : public ui::ListWindow {
    Q_OBJECT
public:
    explicit TfrmInOutView(ui::WindowContext& ctx, QWidget* parent = nullptr);

    void actSearch();
    // The request of the last search, as the print uses it.
    reports::ReportRequest lastRequest() const;

protected:
    void showEvent(QShowEvent* e) override;
    void departmentChosen(const QString& name) override;
    void print() override;

private:
    QDateEdit* picFrom;
    QDateEdit* picTo;
    QTableView* dgdAttendData;
    QPushButton* btnAddPunch;
    QPushButton* btnRemovePunch;

    // Add Punch... / Remove Punch... for the chosen row's holder and minute.
    void editPunch(bool add);

    reports::ReportParams last_;
};

} // namespace gravo
