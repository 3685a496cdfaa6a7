/*
 * Builds the Holiday Management dialog with two tabs: a 12 × 31 grid of checkable day buttons
 * holding the holiday calendar of the chosen shift and year, and an EditingPage for the named
 * annual holidays whose hooks are this dialog. Changing the shift or year relabels every button
 * with its weekday, hides days a month lacks, loads the stored calendar or clears the grid when
 * none exists, and then marks the named holidays in bold blue. Save writes the checked visible
 * days back as one whole calendar, and Delete removes the calendar of the current shift and year.
 * The grid's context menu checks or unchecks every day that shares the weekday of the button it
 * was opened on.
 */
#include "masterdata/TfrmHoliday.h"

#include "masterdata/Lookups.h"
#include "syslib/Session.h"
#include "syslib/TextRoutines.h"
#include "ui/Messages.h"
#include "ui/WindowContext.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace gravo {

using ui::Binding;

// The year and shift signals are connected only after both combos are filled, so filling them
// triggers no reload; the single shiftOrYearChanged call at the end draws the first calendar.
TfrmHoliday::TfrmHoliday(ui::WindowContext& ctx, QWidget* parent)
    : GravoDialog(ctx.session(), "frmHoliday", QStringLiteral("Holiday Management"), parent),
      ctx_(ctx) {
    resize(1000, 560);
    auto* lay = new QVBoxLayout(this);
    pgcHoliday = new QTabWidget(this);
    pgcHoliday->setObjectName(QStringLiteral("pgcHoliday"));
    lay->addWidget(pgcHoliday);
    buildCalendarPage();
    wireCalendar();
    buildTypePage();

    // Shifts, year, and the calendar of the first shift in the working year.
    try {
        // A failing shift lookup is shown, and the dialog still opens with an empty shift list.
        cmbShiftNo->addItems(
            masterdata::codeNameItems(ctx_.connection(), masterdata::CodeList::Shifts));
    } catch (const Error& e) {
        ui::showError(e, this);
    }
    // An empty session year falls back to the current calendar year.
    cmbYear->setCurrentText(s_.sys.YearStr.isEmpty() ? QString::number(QDate::currentDate().year())
                                                     : s_.sys.YearStr);
    connect(cmbYear, &QComboBox::currentTextChanged, this, &TfrmHoliday::shiftOrYearChanged);
    connect(cmbShiftNo, &QComboBox::currentTextChanged, this, &TfrmHoliday::shiftOrYearChanged);
    types->reload();
    types->toEdit();
    shiftOrYearChanged();
}

void TfrmHoliday::buildCalendarPage() {
    QWidget* setup =
        ui::addTranslatedPage(pgcHoliday, "tbsHolidaySetup", QStringLiteral("Holiday Setup"));
    auto* sl = new QVBoxLayout(setup);
    auto* bar = new QHBoxLayout;
    cmbYear = new QComboBox(setup);
    cmbYear->setObjectName(QStringLiteral("cmbYear"));
    cmbYear->setEditable(true);
    // The preset years run from 2002 to 2030; the box is editable, so any other year can be typed.
    for (int y = 2002; y <= 2030; ++y)
        cmbYear->addItem(QString::number(y));
    cmbShiftNo = new QComboBox(setup);
    cmbShiftNo->setObjectName(QStringLiteral("cmbShiftNo"));
    cmbShiftNo->setMinimumWidth(160);
    bar->addWidget(ui::tagged(new QLabel(QStringLiteral("Year"), setup), "labYear"));
    bar->addWidget(cmbYear);
    bar->addWidget(ui::tagged(new QLabel(QStringLiteral("Shift"), setup), "labShift"));
    bar->addWidget(cmbShiftNo);
    bar->addStretch();
    // wireCalendar finds these three buttons again by object name, so the names here must match
    // it.
    for (auto [name, caption] :
         {std::pair{"btnDaySave", "Save"}, std::pair{"btnDayDelete", "Delete"},
          std::pair{"btnDayClose", "Close"}})
        bar->addWidget(ui::tagged(new QPushButton(QString::fromLatin1(caption), setup), name));
    sl->addLayout(bar);
    auto* grid = new QGridLayout;
    grid->setSpacing(1);
    // Row 0 holds the day headers and column 0 the month names, so the button for month m, day d
    // sits at grid row m, column d.
    for (int d = 1; d <= 31; ++d) {
        auto* head = new QLabel(QString::number(d), setup);
        head->setAlignment(Qt::AlignCenter);
        head->setFrameShape(QFrame::Panel);
        grid->addWidget(head, 0, d);
    }
    for (int m = 1; m <= 12; ++m) {
        // The C locale keeps the month names in English whatever the system locale is.
        grid->addWidget(new QLabel(QLocale::c().monthName(m, QLocale::ShortFormat), setup), m, 0);
        for (int d = 1; d <= 31; ++d) {
            auto* b = new QToolButton(setup);
            b->setObjectName(QStringLiteral("btnDay%1_%2").arg(m).arg(d));
            b->setCheckable(true);
            b->setFixedSize(28, 24);
            // Without the custom policy, customContextMenuRequested would not fire and the weekday
            // menu could not open.
            b->setContextMenuPolicy(Qt::CustomContextMenu);
            // buttons_ is zero-based while m and d are one-based; dayButton reads it the same way.
            buttons_[m - 1][d - 1] = b;
            grid->addWidget(b, m, d);
        }
    }
    sl->addLayout(grid);
    sl->addStretch();
}

// A day button remembers its weekday when pressed; its context menu selects or
// clears that weekday all year.
void TfrmHoliday::wireCalendar() {
    // One menu serves all 372 buttons; each request first records its own button's weekday, so the
    // menu acts on the weekday of the button it was opened on.
    auto* menu = new QMenu(this);
    QAction* every = menu->addAction(QStringLiteral("Select Every Week"));
    every->setObjectName(QStringLiteral("mnuSelectWeek"));
    every->setProperty("tag", 1);
    QAction* cancelEvery = menu->addAction(QStringLiteral("Cancel Select Every Week"));
    cancelEvery->setObjectName(QStringLiteral("mnuCancelWeek"));
    cancelEvery->setProperty("tag", 1);
    connect(every, &QAction::triggered, this, [this] { selectEveryWeek(true); });
    connect(cancelEvery, &QAction::triggered, this, [this] { selectEveryWeek(false); });
    for (int m = 1; m <= 12; ++m) {
        for (int d = 1; d <= 31; ++d) {
            QToolButton* b = buttons_[m - 1][d - 1];
            // A plain press also records the weekday, so the menu can later act on the last button
            // pressed.
            connect(b, &QToolButton::pressed, this, [this, m, d] { rememberWeekday(m, d); });
            connect(b, &QToolButton::customContextMenuRequested, this,
                    [this, m, d, b, menu](const QPoint& at) {
                        rememberWeekday(m, d);
                        menu->popup(b->mapToGlobal(at));
                    });
        }
    }
    connect(findChild<QPushButton*>(QStringLiteral("btnDaySave")), &QPushButton::clicked, this,
            &TfrmHoliday::btnDaySaveClick);
    connect(findChild<QPushButton*>(QStringLiteral("btnDayDelete")), &QPushButton::clicked, this,
            &TfrmHoliday::btnDayDeleteClick);
    connect(findChild<QPushButton*>(QStringLiteral("btnDayClose")), &QPushButton::clicked, this,
            &QDialog::accept);
}

void TfrmHoliday::buildTypePage() {
    QWidget* typeTab =
        ui::addTranslatedPage(pgcHoliday, "tbsHolidayType", QStringLiteral("Holiday Type"));
    (new QVBoxLayout(typeTab))
        ->addWidget(
            (typePage = ui::makeMasterPage(typeTab, QStringLiteral("Type"), false, false)).page);
    typePage.view->setObjectName(QStringLiteral("lsbType"));
    QLineEdit* name = typePage.line(QStringLiteral("edtTypeName"), QStringLiteral("labTypeName"),
                                    QStringLiteral("Name"), 50);
    QComboBox* month = typePage.combo(QStringLiteral("cmbMonth"), QStringLiteral("labTypeMonth"),
                                      QStringLiteral("Month"));
    QComboBox* day = typePage.combo(QStringLiteral("cmbDay"), QStringLiteral("labTypeDay"),
                                    QStringLiteral("Day"));
    // One loop fills both combos, months 1–12 and days 1–31; no day is checked against its month.
    for (int i = 1; i <= 31; ++i) {
        if (i <= 12) month->addItem(QString::number(i));
        day->addItem(QString::number(i));
    }
    QLineEdit* remarks =
        typePage.line(QStringLiteral("edtTypeRemarks"), QStringLiteral("labTypeRemarks"),
                      QStringLiteral("Remarks"), 50);
    // The list shows only HolidayName; month and day are not bound and travel through extraToEdit
    // and extraFromEdit.
    types = new ui::EditingPage(masterdata::Holidays(ctx_.connection()).named(), typePage.view,
                                {QStringLiteral("HolidayName")}, typePage.panel, name,
                                typePage.buttons, this);
    types->bind(QStringLiteral("HolidayName"), name, Binding::Kind::Text, true, true);
    types->bind(QStringLiteral("Remarks"), remarks, Binding::Kind::Text);
    // No number is suggested and the editor's own existence check is off, which leaves the save to
    // saveNamed.
    types->suggestNumber = false;
    types->checkExists = false;
    types->setHooks(this);
    connect(typePage.close, &QPushButton::clicked, this, &QDialog::accept);
}

// Replaces the editor's default listing with the holidays sorted in calendar order.
std::optional<QList<ui::EditingHooks::Record>> TfrmHoliday::listRows() {
    return masterdata::Holidays(ctx_.connection()).namedInCalendarOrder();
}

// The stored numbers select the combo items by their text, e.g. a stored 3 picks the item "3".
void TfrmHoliday::extraToEdit(const Record& r) {
    findChild<QComboBox*>(QStringLiteral("cmbMonth"))
        ->setCurrentText(r.value(QStringLiteral("HolidayMonth")).toString());
    findChild<QComboBox*>(QStringLiteral("cmbDay"))
        ->setCurrentText(r.value(QStringLiteral("HolidayDay")).toString());
}

// Writes the combo texts, e.g. "12" and "25".
void TfrmHoliday::extraFromEdit(Record& r) {
    r[QStringLiteral("HolidayMonth")] =
        findChild<QComboBox*>(QStringLiteral("cmbMonth"))->currentText();
    r[QStringLiteral("HolidayDay")] =
        findChild<QComboBox*>(QStringLiteral("cmbDay"))->currentText();
}

// The store argument is unused; the record, the new flag and the key it was loaded under all go to
// saveNamed.
void TfrmHoliday::save(const masterdata::RecordStore&, const Record& r, bool isNew,
                       const QString& dataNo) {
    masterdata::Holidays(ctx_.connection()).saveNamed(r, isNew, dataNo);
}

// The shift number is the code part of the selected "code name" item.
QString TfrmHoliday::shiftNo() const {
    return masterdata::codeOfItem(cmbShiftNo->currentText());
}

// dayOfWeek follows Qt's numbering, 1 = Monday to 7 = Sunday, so index dayOfWeek − 1 picks both
// the translation key and its two-letter default.
QString TfrmHoliday::weekdayText(int dayOfWeek) const {
    static const char* keys[] = {"btnMo", "btnTu", "btnWe", "btnTh", "btnFr", "btnSa", "btnSu"};
    static const char* defaults[] = {"Mo", "Tu", "We", "Th", "Fr", "Sa", "Su"};
    return s_.manager(QStringLiteral("frmHoliday"), QString::fromLatin1(keys[dayOfWeek - 1]),
                      QString::fromLatin1(defaults[dayOfWeek - 1]));
}

// QDate rejects days a month lacks, e.g. 30 February or 31 April, so those buttons are hidden;
// selectEveryWeek and the save both skip hidden buttons. Saturday and Sunday (6 and 7) turn red.
// Each style sheet is replaced here, which also clears the blue of named holidays, so GetHoliday
// must run after this.
void TfrmHoliday::SetBtnWeek(int year) {
    for (int m = 1; m <= 12; ++m) {
        for (int d = 1; d <= 31; ++d) {
            QToolButton* b = buttons_[m - 1][d - 1];
            const QDate date(year, m, d);
            b->setVisible(date.isValid());
            if (!date.isValid()) continue;
            b->setText(weekdayText(date.dayOfWeek()));
            b->setStyleSheet(date.dayOfWeek() >= 6 ? QStringLiteral("color: red;")
                                                   : QStringLiteral("color: black;"));
        }
    }
}

// With no stored calendar, every button is unchecked and only the named holidays are marked.
// Otherwise the stored flags set each button, including the hidden ones.
void TfrmHoliday::HolidayToBtn() {
    masterdata::Holidays h(ctx_.connection());
    if (!h.hasCalendar(shiftNo(), cmbYear->currentText())) {
        for (auto& month : buttons_)
            for (QToolButton* b : month)
                b->setChecked(false);
        GetHoliday();
        return;
    }
    const masterdata::HolidayCalendar cal = h.calendar(shiftNo(), cmbYear->currentText());
    for (int m = 0; m < 12; ++m)
        for (int d = 0; d < 31; ++d)
            buttons_[m][d]->setChecked(cal[size_t(m)][size_t(d)]);
}

// namedDays yields one-based (month, day) pairs that index the grid directly, so they must lie
// within 1–12 and 1–31; each such day is checked on top of whatever the calendar already set.
void TfrmHoliday::GetHoliday() {
    for (const auto& [m, d] : masterdata::Holidays(ctx_.connection()).namedDays()) {
        QToolButton* b = buttons_[m - 1][d - 1];
        b->setStyleSheet(QStringLiteral("color: blue; font-weight: bold;"));
        b->setChecked(true);
    }
}

// The order matters: weekday text and colour first, then the stored checks, then the named
// holidays last, so that their blue style survives.
void TfrmHoliday::shiftOrYearChanged() {
    try {
        SetBtnWeek(TextToInt(cmbYear->currentText()));
        HolidayToBtn();
        GetHoliday();
    } catch (const Error& e) {
        ui::showError(e, this);
    }
}

// The weekday is the button's translated label, not a number, so matching later is by label.
void TfrmHoliday::rememberWeekday(int month, int day) {
    lastWeekday_ = buttons_[month - 1][day - 1]->text();
}

// Nothing happens until a button has been pressed. Matching is by label, so e.g. every visible
// "Mo" button in all twelve months changes, while hidden out-of-month buttons are skipped.
void TfrmHoliday::selectEveryWeek(bool down) {
    if (lastWeekday_.isEmpty()) return;
    for (auto& month : buttons_)
        for (QToolButton* b : month)
            if (b->isVisibleTo(this) && b->text() == lastWeekday_) b->setChecked(down);
}

// Both a shift and a year are required. An existing calendar is replaced only when AskOkCancel
// returns 1. Hidden buttons count as unchecked, so a check left on 31 April is never saved.
void TfrmHoliday::btnDaySaveClick() {
    if (cmbShiftNo->currentText().isEmpty() || cmbYear->currentText().isEmpty()) return;
    masterdata::Holidays h(ctx_.connection());
    try {
        if (h.hasCalendar(shiftNo(), cmbYear->currentText()) &&
            ui::AskOkCancel(
                ui::messageText(QStringLiteral("RecordReplace"),
                                QStringLiteral("This Record is exist,Are you sure to replace it?")),
                this) != 1)
            return;
        masterdata::HolidayCalendar cal{};
        for (int m = 0; m < 12; ++m)
            for (int d = 0; d < 31; ++d)
                cal[size_t(m)][size_t(d)] =
                    buttons_[m][d]->isVisibleTo(this) && buttons_[m][d]->isChecked();
        h.saveCalendar(shiftNo(), cmbYear->currentText(), cal);
    } catch (const Error& e) {
        ui::showError(e, this);
    }
}

void TfrmHoliday::btnDayDeleteClick() {
    // Asks first, then deletes the calendar of the shown shift and year; the checks on the grid
    // stay as they are.
    if (ui::AskOkCancel(
            ui::messageText(QStringLiteral("DeleteRecord"), QStringLiteral("Delete this Record ?")),
            this) != 1)
        return;
    try {
        masterdata::Holidays(ctx_.connection()).deleteCalendar(shiftNo(), cmbYear->currentText());
    } catch (const Error& e) {
        ui::showError(e, this);
    }
}

// Each show relabels the grid for the typed year and marks the named holidays again; the stored
// calendar checks are not reloaded here.
void TfrmHoliday::showEvent(QShowEvent* e) {
    GravoDialog::showEvent(e);
    SetBtnWeek(TextToInt(cmbYear->currentText()));
    GetHoliday();
}

} // namespace gravo
