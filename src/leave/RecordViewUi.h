#pragma once
#include "leave/Confirmations.h"
#include "leave/LeaveRules.h"
#include "reports/ReportCatalog.h"
#include "ui/ListWindow.h"

class QDateEdit;
class QGroupBox;
class QRadioButton;

namespace gravo {

// The leave and overtime views: the records of a department (tree) or of a date
// range (Search), a click on the Confirm cell confirms or un-confirms that record,
// and Print prints exactly what the last tree choice or search listed.
class RecordView : public ui::ListWindow {
    Q_OBJECT
public:
    RecordView(ui::WindowContext& ctx, leave::Kind kind, QWidget* parent);

    // Search with the dates and the confirm option.
    void search();
    // A click on a cell: on the Confirm column it turns that record's Confirm over.
    void cellClicked(int row, int column);
    // What the print repeats: the last tree choice or search.
    reports::ReportRequest lastRequest() const;

protected:
    void showEvent(QShowEvent* e) override;
    void departmentChosen(const QString& name) override;
    void print() override;

private:
    QGroupBox* ragConfirm;
    QRadioButton *rabAll, *rabConfirmed, *rabNotConfirm;
    QGroupBox* grbDate;
    QDateEdit* picFromDate;
    QDateEdit* picToDate;
    QPushButton* btnSearch;

    void run(const reports::ReportParams& p);
    QList<Column> columns() const;
    leave::Kind kind_;
    QString report_, section_;
    reports::ReportParams last_;
    bool ranOnce_ = false;
};

} // namespace gravo
