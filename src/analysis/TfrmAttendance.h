#pragma once
#include "ui/CrossWindow.h"

class QComboBox;

namespace gravo {

// The Attendance of Employee: a month's totals per holder and code (events, leave,
// overtime), computed into Attendance when a new month is searched, listed per
// department, charted and printed.
class TfrmAttendance : public ui::CrossWindow {
    Q_OBJECT
public:
    explicit TfrmAttendance(ui::WindowContext& ctx, QWidget* parent = nullptr);

    // Search: a month other than the one computed is computed first.
    void search();
    // The month whose totals Attendance holds.
    QDate month() const { return month_; }

protected:
    void departmentChosen(const QString& name) override;
    void print() override;
    QString period() const override { return month_.toString(QStringLiteral("yyyy-MM")); }

private:
    QComboBox* cmbYear;
    QComboBox* cmbMonth;
    QPushButton* btnSearch;

    void refresh();
    void list();
    QDate month_;
};

} // namespace gravo
