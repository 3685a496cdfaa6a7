#pragma once
#include "reports/ReportCatalog.h"
#include "ui/ListWindow.h"

class QComboBox;

namespace gravo::ui {

// A month listing per department (patch credit, working time): the year and month
// boxes, the tree, and the grid filled by the report's own statement, so that the
// print lists what the grid lists.
class MonthListWindow : public ListWindow {
    Q_OBJECT
public:
    MonthListWindow(ui::WindowContext& ctx, const char* name, const QString& caption,
                    const char* gridName, const QString& report, QWidget* parent);

    // What the grid lists and Print prints: the boxes' month, the department chosen.
    reports::ReportParams params() const;
    // Lists the month of the boxes for the department chosen (nothing when the
    // boxes do not name a month).
    void list();

protected:
    QComboBox* cmbYear;
    QComboBox* cmbMonth;

    void departmentChosen(const QString& name) override;
    void print() override;
    // A new month was typed or picked.
    virtual void monthChanged() { list(); }
    virtual QList<Column> columns() const = 0;
    QString field(const char* key, const char* def) const;
    QString department_;

private:
    QString report_;
};

} // namespace gravo::ui
