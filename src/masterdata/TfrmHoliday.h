#pragma once
#include "masterdata/Holidays.h"
#include "ui/GravoDialog.h"
#include "ui/MasterPageUi.h"

class QComboBox;
class QTabWidget;
class QToolButton;

namespace gravo {
namespace ui {
class WindowContext;
}

// Holiday Management: the holiday calendar of a shift and year (12 × 31 day
// buttons) and the named annual holidays.
class TfrmHoliday : public ui::GravoDialog {
    Q_OBJECT
public:
    TfrmHoliday(ui::WindowContext& ctx, QWidget* parent = nullptr);

    QTabWidget* pgcHoliday;
    QComboBox* cmbYear;
    QComboBox* cmbShiftNo;
    ui::MasterPage typePage;
    ui::EditingPage* types;
    QToolButton* dayButton(int month, int day) const { return buttons_[month - 1][day - 1]; }

    void SetBtnWeek(int year);
    void HolidayToBtn();
    void GetHoliday();
    void selectEveryWeek(bool down);
    void rememberWeekday(int month, int day);
    void btnDaySaveClick();
    void btnDayDeleteClick();
    void shiftOrYearChanged();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void buildCalendarPage();
    void wireCalendar();
    void buildTypePage();
    QString weekdayText(int dayOfWeek) const;
    QString shiftNo() const;
    ui::WindowContext& ctx_;
    QToolButton* buttons_[12][31];
    QString lastWeekday_;
};

} // namespace gravo
