/*
 * Shows leave or overtime records in a grid, listed either by a department choice or by a Search
 * with a date range and a confirmation filter. Each listing goes through run, which keeps its
 * parameters in last_ and fills the grid through a loader that rebuilds the report statement from
 * last_. Print and the relisting after a Confirm click both reuse that same request. Clicking the
 * Confirm cell asks toggleConfirm to turn that record's state over.
 */
#include "leave/RecordViewUi.h"

#include "leave/Confirmations.h"
#include "syslib/Session.h"
#include "ui/DateRangeUi.h"
#include "ui/Messages.h"
#include "ui/PrintUi.h"
#include "ui/WindowContext.h"

#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTableView>

namespace gravo {

using ui::tagged;

namespace {
// This is the index of Confirm in columns(), the ninth entry counted from 0. It must change
// whenever that list does.
constexpr int ConfirmColumn = 8;
}

RecordView::RecordView(ui::WindowContext& ctx, leave::Kind kind, QWidget* parent)
    : ListWindow(ctx, kind == leave::Kind::Leave ? "frmLeaveView" : "frmOverTimeView",
                 kind == leave::Kind::Leave ? QStringLiteral("Leave View")
                                            : QStringLiteral("Overtime View"),
                 kind == leave::Kind::Leave ? "dgdLeave" : "dgdOverTime", parent),
      kind_(kind), report_(kind == leave::Kind::Leave ? QStringLiteral("LeaveView")
                                                      : QStringLiteral("OverTimeView")),
      section_(kind == leave::Kind::Leave ? QStringLiteral("frmLeaveView")
                                          : QStringLiteral("frmOverTimeView")) {
    ragConfirm = tagged(new QGroupBox(QStringLiteral("Confirmation"), this), "ragConfirm");
    auto* radios = new QHBoxLayout(ragConfirm);
    rabAll = new QRadioButton(ragConfirm);
    rabConfirmed = new QRadioButton(ragConfirm);
    rabNotConfirm = new QRadioButton(ragConfirm);
    rabAll->setObjectName(QStringLiteral("rabAll"));
    rabConfirmed->setObjectName(QStringLiteral("rabConfirmed"));
    rabNotConfirm->setObjectName(QStringLiteral("rabNotConfirm"));
    for (QRadioButton* r : {rabAll, rabConfirmed, rabNotConfirm})
        radios->addWidget(r);
    rabAll->setChecked(true);
    controls()->addWidget(ragConfirm);

    grbDate = tagged(new QGroupBox(QStringLiteral("Date"), this), "grbDate");
    auto* dates = new QHBoxLayout(grbDate);
    const SysStruct& sys = s_.sys;
    // The range starts at the session's month bounds. Each end falls back to today when the
    // session's value is invalid.
    const QDate first = sys.MonthFirst.isValid() ? sys.MonthFirst.date() : QDate::currentDate();
    const QDate last = sys.MonthLast.isValid() ? sys.MonthLast.date() : QDate::currentDate();
    // dateRange sets picFromDate and picToDate, which are named just after this call.
    dates->addLayout(ui::dateRange(grbDate, picFromDate, picToDate, first, last));
    picFromDate->setObjectName(QStringLiteral("picFromDate"));
    picToDate->setObjectName(QStringLiteral("picToDate"));
    btnSearch = button("btnSearch", QStringLiteral("Search"));
    dates->addWidget(btnSearch);
    controls()->addWidget(grbDate);
    controls()->addStretch();

    connect(btnSearch, &QPushButton::clicked, this, &RecordView::search);
    connect(grid, &QTableView::clicked, this,
            [this](const QModelIndex& i) { cellClicked(i.row(), i.column()); });
    // The grid stays empty until a department is chosen or a search runs.
    fill({}, columns());
}

QList<ui::ListWindow::Column> RecordView::columns() const {
    // Each title is read from the session's Field texts, with the given default when none is
    // found.
    auto field = [this](const char* key, const char* def) {
        return s_.common(QStringLiteral("Field"), QString::fromLatin1(key),
                         QString::fromLatin1(def));
    };
    using S = Column::Show;
    const QString date = leave::dateColumnOf(kind_);
    return {{QStringLiteral("HolderNo"), field("HolderNo", "No")},
            {QStringLiteral("HolderName"), field("HolderName", "Name")},
            {date, s_.common(QStringLiteral("Field"), date, QStringLiteral("Date")), S::Day},
            {QStringLiteral("FromTime"), field("FromTime", "From")},
            {QStringLiteral("ToTime"), field("ToTime", "To")},
            {QStringLiteral("TotalTime"), field("TotalTime", "Total(hr)"), S::Number},
            {QStringLiteral("AttendNo"), field("AttendNo", "Type")},
            {QStringLiteral("Reason"), field("Reason", "Reason"), S::Text, true},
            {QStringLiteral("Confirm"), field("Confirm", "Confirm"), S::Check}};
}

// The texts are read again on every show, so a change of language takes effect without rebuilding
// the window.
void RecordView::showEvent(QShowEvent* e) {
    ListWindow::showEvent(e);
    auto text = [this](const char* key, const char* def) {
        return s_.manager(section_, QString::fromLatin1(key), QString::fromLatin1(def));
    };
    rabAll->setText(text("All", "All"));
    rabConfirmed->setText(text("Confirmed", "Confirmed"));
    rabNotConfirm->setText(text("NotConfirm", "Not Confirmed"));
    // Column titles follow the language in force; the rows stay.
    const QList<Column> cols = columns();
    // Only the header titles are replaced. The model's rows are not refetched.
    for (int c = 0; c < cols.size(); ++c)
        model->setHeaderData(c, Qt::Horizontal, cols[c].title);
}

void RecordView::run(const reports::ReportParams& p) {
    last_ = p;
    // The year and month come from the session at run time, not from the caller.
    last_.year = s_.sys.WorkYear;
    last_.month = s_.sys.WorkMonth;
    ranOnce_ = true;
    // The loader reads last_ only when it runs, through lastRequest, so it always matches the
    // parameters stored here.
    fill(
        [this] {
            const reports::ReportRequest r = lastRequest();
            return ctx_.connection().runNamed(r.sql, r.values);
        },
        columns());
}

void RecordView::departmentChosen(const QString& name) {
    reports::ReportParams p;
    p.department = name;
    // A department choice lists every date and leaves the confirmation filter at its default.
    p.allDates = true;
    run(p);
}

void RecordView::search() {
    // A reversed range is refused with a notice, and the grid stays as it was.
    if (picFromDate->date() > picToDate->date()) {
        ui::ShowInfo(ui::messageText(QStringLiteral("InvalidDate"), QStringLiteral("Invalid Date")),
                     this);
        return;
    }
    reports::ReportParams p;
    p.from = picFromDate->date();
    p.to = picToDate->date();
    // Neither specific button checked means -1, which lists both confirmed and unconfirmed
    // records.
    p.confirm = rabConfirmed->isChecked() ? 1 : rabNotConfirm->isChecked() ? 0 : -1;
    run(p);
}

reports::ReportRequest RecordView::lastRequest() const {
    return reports::buildReport(report_, s_, ctx_.connection(), last_);
}

void RecordView::cellClicked(int row, int column) {
    // Clicks outside the Confirm column, or outside the listed rows, are ignored.
    if (column != ConfirmColumn || row < 0 || row >= rows().size()) return;
    const leave::Confirmable t =
        kind_ == leave::Kind::Leave ? leave::Confirmable::Leave : leave::Confirmable::OverTime;
    if (toggleConfirm(row, t)) return;
    // When toggleConfirm returns false and a listing has run, the last listing is run again.
    if (ranOnce_) run(last_);
}

void RecordView::print() {
    if (!ranOnce_) search(); // nothing listed yet: list the range shown, then print it
    printAndShow(ctx_.mainWindow(), s_, ctx_.connection(), lastRequest());
}

} // namespace gravo
