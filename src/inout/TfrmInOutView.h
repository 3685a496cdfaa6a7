#pragma once
#include "reports/ReportCatalog.h"
#include "ui/GravoDialog.h"

class QDateEdit;
class QPushButton;
class QStandardItemModel;
class QTableView;
class QTreeWidget;

namespace gravo {
class TfrmMain;

// In/Out Data View: the imported punches of a date range, for every department or
// one, with holder and station, and their print. The print repeats the last search.
class TfrmInOutView : public ui::GravoDialog {
    Q_OBJECT
public:
    explicit TfrmInOutView(TfrmMain& main, QWidget* parent = nullptr);

    QTreeWidget* tvwDepartment;
    QDateEdit* picFrom;
    QDateEdit* picTo;
    QTableView* dgdAttendData;
    QStandardItemModel* model;
    QPushButton *btnPrint, *btnClose;

    void actSearch();
    // The request of the last search, as the print uses it.
    reports::ReportRequest lastRequest() const;

protected:
    void showEvent(QShowEvent* e) override;

private:
    TfrmMain& main_;
    reports::ReportParams last_;
};

} // namespace gravo
