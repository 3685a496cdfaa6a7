#pragma once
#include "masterdata/Holidays.h"
#include "ui/EditingHooks.h"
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
class TfrmHoliday : public ui::GravoDialog, private ui::EditingHooks {
    Q_OBJECT
public:
    TfrmHoliday(ui::WindowContext& ctx, QWidget* parent = nullptr);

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
    QTabWidget* pgcHoliday;
    QComboBox* cmbYear;
    QComboBox* cmbShiftNo;

    // The named holidays' page: listed in calendar order, month and day beyond the
    // bound fields, saved by the service; a save shows the calendar again.
    std::optional<QList<Record>> listRows() override;
    bool numberEditable(const Record&) override { return true; }
    void extraToEdit(const Record& r) override;
    void extraFromEdit(Record& r) override;
    void save(const masterdata::RecordStore& store, const Record& r, bool isNew,
              const QString& originalKey) override;
    void saved(const Record&) override { GetHoliday(); }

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
