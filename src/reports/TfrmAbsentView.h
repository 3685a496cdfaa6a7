#pragma once
#include "reports/ReportCatalog.h"
#include "ui/ListWindow.h"

class QDateEdit;

namespace gravo {

// Absent View: the late, early and absent events of a date range (the to-day
// whole) per department, newest first; a click on the Confirm cell confirms or
// un-confirms the event (audit-logged), and Print prints what is listed.
class TfrmAbsentView : public ui::ListWindow {
    Q_OBJECT
public:
    explicit TfrmAbsentView(ui::WindowContext& ctx, QWidget* parent = nullptr);

    void list();
    // A click on a cell: on the Confirm column it turns that event's Confirm over.
    void cellClicked(int row, int column);
    reports::ReportParams params() const;

protected:
    void departmentChosen(const QString& name) override;
    void print() override;

private:
    QDateEdit* picFromDate;
    QDateEdit* picToDate;

    QList<Column> columns() const;
    QString department_;
};

} // namespace gravo
