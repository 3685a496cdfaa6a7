/*
 * Lists imported punches for a date range and for one department or all of them, and opens the
 * manual punch dialog on the chosen row. Each search records the work year and month, the two
 * dates and the department in last_. Both the grid fill and the print build their query from
 * lastRequest(), so a print repeats exactly the last search. A search runs when the window is
 * shown, when either date changes and when a department is chosen, and again after a punch dialog
 * is accepted.
 */
#include "inout/TfrmInOutView.h"

#include "inout/TfrmManualPunch.h"
#include "syslib/CivilTime.h"
#include "syslib/Session.h"
#include "ui/DateRangeUi.h"
#include "ui/PrintUi.h"
#include "ui/WindowContext.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

namespace gravo {

using ui::tagged;

TfrmInOutView::TfrmInOutView(ui::WindowContext& ctx, QWidget* parent)
    : ListWindow(ctx, "frmInOutView", QStringLiteral("In/Out Data View"), "dgdAttendData", parent) {
    resize(760, 480);
    dgdAttendData = grid;
    controls()->addWidget(tagged(new QLabel(QStringLiteral("Date:"), this), "labDate"));
    // Both date pickers start on the session's work date, or on today when no work date is set.
    const QDate work = s_.sys.WorkDate.isValid() ? s_.sys.WorkDate : QDate::currentDate();
    controls()->addLayout(ui::dateRange(this, picFrom, picTo, work, work));
    controls()->addStretch();
    btnAddPunch = button("btnAddPunch", QStringLiteral("Add Punch..."));
    btnRemovePunch = button("btnRemovePunch", QStringLiteral("Remove Punch..."));
    controls()->addWidget(btnAddPunch);
    controls()->addWidget(btnRemovePunch);
    connect(btnAddPunch, &QPushButton::clicked, this, [this] { editPunch(true); });
    connect(btnRemovePunch, &QPushButton::clicked, this, [this] { editPunch(false); });
    tvwDepartment->setCurrentItem(tvwDepartment->topLevelItem(0));
    // Every change of either date reruns the search at once, so the grid always follows the
    // pickers.
    connect(picFrom, &QDateEdit::dateChanged, this, &TfrmInOutView::actSearch);
    connect(picTo, &QDateEdit::dateChanged, this, &TfrmInOutView::actSearch);
}

void TfrmInOutView::editPunch(bool add) {
    // The chosen punch's holder and minute; a new punch starts at the first day's 08:00.
    const int row = grid->currentIndex().row();
    QString holder;
    QDateTime at = civil(picFrom->date(), QTime(8, 0));
    // With no row chosen (row -1) the holder stays empty and the time stays at 08:00 of the first
    // day. A row whose RecDateTime is not valid passes on only its holder.
    if (row >= 0 && row < rows().size()) {
        holder = rows()[row].value(QStringLiteral("HolderNo")).toString();
        const QDateTime punch = civilFromValue(rows()[row].value(QStringLiteral("RecDateTime")));
        if (punch.isValid()) at = punch;
    }
    TfrmManualPunch dialog(ctx_, add ? TfrmManualPunch::Mode::Add : TfrmManualPunch::Mode::Remove,
                           holder, at, this);
    // Only an accepted dialog refreshes the grid; Cancel leaves it as it was.
    if (dialog.exec() == QDialog::Accepted) actSearch();
}

void TfrmInOutView::showEvent(QShowEvent* e) {
    ListWindow::showEvent(e);
    // Searching on every show brings the list up to date each time the window comes back.
    actSearch();
}

void TfrmInOutView::departmentChosen(const QString& name) {
    last_.department = name;
    actSearch();
}

void TfrmInOutView::print() {
    printAndShow(ctx_.mainWindow(), s_, ctx_.connection(), lastRequest());
}

reports::ReportRequest TfrmInOutView::lastRequest() const {
    return reports::buildReport(QStringLiteral("InOutView"), s_, ctx_.connection(), last_);
}

void TfrmInOutView::actSearch() {
    // The work year and month are taken from the session on every search. The dates come from the
    // pickers, and the department stays as departmentChosen last set it.
    last_.year = s_.sys.WorkYear;
    last_.month = s_.sys.WorkMonth;
    last_.from = picFrom->date();
    last_.to = picTo->date();
    // Column captions come from the common file's [Field] section, with the English default when a
    // key is absent.
    auto field = [this](const char* key, const char* def) {
        return s_.common(QStringLiteral("Field"), QString::fromLatin1(key),
                         QString::fromLatin1(def));
    };
    // fill gets a callback, not a finished query, so the SQL is built from last_ at the moment it
    // runs. RecDateTime uses the DaySeconds display.
    fill(
        [this] {
            const reports::ReportRequest r = lastRequest();
            return ctx_.connection().runNamed(r.sql, r.values);
        },
        {{QStringLiteral("HolderNo"), field("HolderNo", "No")},
         {QStringLiteral("HolderName"), field("HolderName", "Name")},
         {QStringLiteral("RecDateTime"), field("RecDateTime", "Record DateTime"),
          Column::Show::DaySeconds},
         {QStringLiteral("StationName"), field("StationName", "Station")}});
}

} // namespace gravo
