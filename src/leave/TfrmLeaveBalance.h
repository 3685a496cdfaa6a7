#pragma once
#include "reports/ReportCatalog.h"
#include "ui/ListWindow.h"

class QComboBox;
class QDateEdit;

namespace gravo {

// Leave Balances: per holder and counted code of a year, what he is entitled to,
// carried over, lost by expiry, took and requested, and what is left, as of a day,
// for the department chosen. A double-click shows the holder's ledger; Year End
// closes the year; Print prints (and the preview exports to CSV and XLSX).
class TfrmLeaveBalance : public ui::ListWindow {
    Q_OBJECT
public:
    explicit TfrmLeaveBalance(ui::WindowContext& ctx, QWidget* parent = nullptr);

    void list();
    // The ledger of the row's holder.
    void showLedger(int row);
    // Asks, then writes the year's expiry and carry-over rows and says what it wrote.
    void yearEnd();
    reports::ReportRequest request() const;
    int year() const;

    QComboBox* cmbYear;
    QDateEdit* picAsOf;
    QPushButton* btnYearEnd;

protected:
    void departmentChosen(const QString& name) override;
    void print() override;

private:
    QList<Column> columns() const;
    QString department_;
};

} // namespace gravo
