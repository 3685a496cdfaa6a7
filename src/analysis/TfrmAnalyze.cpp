/*
 * Shows how one holder's day was judged, in a read-only dialog. On the left a grid lists the
 * holder, the shift, six section rows (start result, check, start time ~ end time, check, end
 * result), two leave slots, two overtime slots and the day code. On the right a table lists the
 * day's punches with time and station, above a Close button. Everything is filled from the
 * DayDetail passed to the constructor. showFor checks the day, runs evaluateDay and shows the
 * dialog modally, reporting any Error instead. showEvent sets the punch table's header texts.
 */
#include "analysis/TfrmAnalyze.h"

#include "syslib/Session.h"
#include "ui/Messages.h"
#include "ui/WindowContext.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>

namespace gravo {

using ui::tagged;

namespace {

// Gives each value label an object name and a minimum width of 40, so an empty value still keeps
// its space in the grid.
QLabel* value(QWidget* parent, const QString& name, const QString& text = QString()) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setMinimumWidth(40);
    return l;
}

// An empty code gives an empty line. Example: code "L1", name "Sick", from "08:00", to "12:00"
// gives "L1  Sick  08:00 ~ 12:00".
QString slotText(const analysis::SlotStruct& s) {
    if (s.code.isEmpty()) return QString();
    return s.code + QStringLiteral("  ") + s.name + QStringLiteral("  ") + s.from +
           QStringLiteral(" ~ ") + s.to;
}

} // namespace

TfrmAnalyze::TfrmAnalyze(Session& s, const analysis::DayDetail& detail, QWidget* parent)
    : GravoDialog(s, "frmAnalyze", QStringLiteral("Analyze Attend"), parent) {
    const analysis::DayEvaluator& ev = detail.ev;
    auto* lay = new QHBoxLayout(this);
    auto* result = tagged(new QGroupBox(QStringLiteral("Analyze Result"), this), "grbResult");
    auto* g = new QGridLayout(result);
    // Grid row counter. The row++ on the last widget placed moves to the next grid line.
    int row = 0;
    g->addWidget(tagged(new QLabel(QStringLiteral("Name:"), result), "labName"), row, 0);
    labHolderName = value(result, QStringLiteral("labHolderName"), ev.holder.HolderName);
    g->addWidget(labHolderName, row++, 1, 1, 6);
    g->addWidget(tagged(new QLabel(QStringLiteral("Shift:"), result), "labShift"), row, 0);
    labShiftNo = value(result, QStringLiteral("labShiftNo"), ev.shift.ShiftNo);
    labShiftName = value(result, QStringLiteral("labShiftName"), ev.shift.ShiftName);
    g->addWidget(labShiftNo, row, 1);
    g->addWidget(labShiftName, row++, 2, 1, 5);
    // i and row advance together, one grid line per section. k is the same index as size_t for the
    // std::array members.
    for (int i = 0; i < 6; ++i, ++row) {
        const size_t k = size_t(i);
        const QString n = QString::number(i + 1);
        pnlStartResult[k] =
            value(result, QStringLiteral("pnlStartResult") + n, ev.result.startName[k]);
        chkStart[k] = new QCheckBox(result);
        chkStart[k]->setObjectName(QStringLiteral("chkStart") + n);
        labStartTime[k] =
            value(result, QStringLiteral("labStartTime") + n, ev.shift.section[k].startText);
        labEndTime[k] =
            value(result, QStringLiteral("labEndTime") + n, ev.shift.section[k].endText);
        chkEnd[k] = new QCheckBox(result);
        chkEnd[k]->setObjectName(QStringLiteral("chkEnd") + n);
        pnlEndResult[k] = value(result, QStringLiteral("pnlEndResult") + n, ev.result.endName[k]);
        chkStart[k]->setChecked(ev.shift.section[k].startCheck);
        chkEnd[k]->setChecked(ev.shift.section[k].endCheck);
        for (QCheckBox* c : {chkStart[k], chkEnd[k]})
            c->setAttribute(Qt::WA_TransparentForMouseEvents); // display only
        for (QLabel* p : {pnlStartResult[k], pnlEndResult[k]})
            p->setFrameShape(QFrame::StyledPanel);
        g->addWidget(pnlStartResult[k], row, 0);
        g->addWidget(chkStart[k], row, 1);
        g->addWidget(labStartTime[k], row, 2);
        g->addWidget(new QLabel(QStringLiteral("~"), result), row, 3);
        g->addWidget(labEndTime[k], row, 4);
        g->addWidget(chkEnd[k], row, 5);
        g->addWidget(pnlEndResult[k], row, 6);
    }
    g->addWidget(tagged(new QLabel(QStringLiteral("Ask For Leave"), result), "labLeave"), row++, 0,
                 1, 7);
    for (size_t k = 0; k < 2; ++k) {
        labLeave[k] =
            value(result, QStringLiteral("labLeave%1").arg(k + 1), slotText(ev.result.leave[k]));
        g->addWidget(labLeave[k], row++, 0, 1, 7);
    }
    g->addWidget(tagged(new QLabel(QStringLiteral("Ask For OT"), result), "labOverTime"), row++, 0,
                 1, 7);
    for (size_t k = 0; k < 2; ++k) {
        labOverTime[k] = value(result, QStringLiteral("labOverTime%1").arg(k + 1),
                               slotText(ev.result.overtime[k]));
        g->addWidget(labOverTime[k], row++, 0, 1, 7);
    }
    g->addWidget(tagged(new QLabel(QStringLiteral("Result:"), result), "labResult"), row, 0);
    labResultCode = value(result, QStringLiteral("labResultCode"), ev.result.day);
    labResultName = value(result, QStringLiteral("labResultName"), ev.result.dayName);
    g->addWidget(labResultCode, row, 1);
    g->addWidget(labResultName, row, 2, 1, 5);
    lay->addWidget(result);

    auto* punches = tagged(new QGroupBox(QStringLiteral("In / Out Data"), this), "grbInOut");
    auto* pl = new QVBoxLayout(punches);
    // One row per punch, with two columns: time and station.
    dgdRecord = new QTableWidget(int(detail.punches.size()), 2, punches);
    dgdRecord->setObjectName(QStringLiteral("dgdRecord"));
    dgdRecord->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dgdRecord->verticalHeader()->hide();
    dgdRecord->horizontalHeader()->setStretchLastSection(true);
    for (int r = 0; r < detail.punches.size(); ++r) {
        dgdRecord->setItem(r, 0,
                           new QTableWidgetItem(detail.punches[r].when.toString(
                               QStringLiteral("yyyy-MM-dd HH:mm:ss"))));
        dgdRecord->setItem(r, 1, new QTableWidgetItem(detail.punches[r].station));
    }
    dgdRecord->resizeColumnToContents(0);
    pl->addWidget(dgdRecord);
    btnClose = button("btnClose", QStringLiteral("Close"));
    btnClose->setDefault(true);
    pl->addLayout(buttonRow({btnClose}));
    // Stretch factor 1 gives the punch box the width the window gains.
    lay->addWidget(punches, 1);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
    resize(760, 520);
}

void TfrmAnalyze::showEvent(QShowEvent* e) {
    GravoDialog::showEvent(e);
    // The header texts come from the session's common texts under "Field".
    dgdRecord->setHorizontalHeaderLabels(
        {s_.common(QStringLiteral("Field"), QStringLiteral("RecDateTime"),
                   QStringLiteral("RecDateTime")),
         s_.common(QStringLiteral("Field"), QStringLiteral("StationName"),
                   QStringLiteral("Station Name"))});
    // Focus goes to Close, so the keyboard closes the dialog at once.
    btnClose->setFocus();
}

void TfrmAnalyze::showFor(ui::WindowContext& ctx, const QString& holderNo, const QString& shiftNo,
                          int d, QWidget* parent) {
    Session& s = ctx.session();
    // Example: WorkYear 2024, WorkMonth 4 and d 31 make an invalid date, and the message ends with
    // "2024/4/31".
    const QDate day(s.sys.WorkYear, s.sys.WorkMonth, d);
    if (!day.isValid()) {
        ui::ShowInfo(
            ui::messageText(QStringLiteral("InvalidDate"), QStringLiteral("Invalid Date")) +
                QStringLiteral("%1/%2/%3").arg(s.sys.WorkYear).arg(s.sys.WorkMonth).arg(d),
            parent);
        return;
    }
    try {
        const analysis::DayDetail detail =
            analysis::evaluateDay(ctx.connection(), holderNo, day, shiftNo);
        // Runs modally; the dialog is destroyed when exec returns.
        TfrmAnalyze(s, detail, parent).exec();
    } catch (const Error& e) {
        ui::showError(e, parent);
    }
}

} // namespace gravo
