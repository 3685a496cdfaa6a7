#pragma once
#include "analysis/DayDetail.h"
#include "ui/GravoDialog.h"

#include <array>

class QCheckBox;
class QLabel;
class QPushButton;
class QTableWidget;

namespace gravo {
namespace ui {
class WindowContext;
}

// Analyze Attend: how one holder's day is judged — shift sections with their
// results, leaves, overtimes, the punches and the day code. Writes nothing.
class TfrmAnalyze : public ui::GravoDialog {
    Q_OBJECT
public:
    TfrmAnalyze(Session& s, const analysis::DayDetail& detail, QWidget* parent = nullptr);

    // The double click on a day cell of the main window's grids: opens the window
    // for the holder, the shift in the cell and the day of the working month (a day
    // that month does not have is refused).
    static void showFor(ui::WindowContext& ctx, const QString& holderNo, const QString& shiftNo,
                        int day, QWidget* parent);

protected:
    void showEvent(QShowEvent* e) override;

private:
    QLabel *labHolderName, *labShiftNo, *labShiftName, *labResultCode, *labResultName;
    std::array<QLabel*, 6> pnlStartResult, pnlEndResult, labStartTime, labEndTime;
    std::array<QCheckBox*, 6> chkStart, chkEnd;
    std::array<QLabel*, 2> labLeave, labOverTime;
    QTableWidget* dgdRecord;
    QPushButton* btnClose;
};

} // namespace gravo
