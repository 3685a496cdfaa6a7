/*
 * Reads the gates of the configured In/Out source into a three-column list, lets the clerk toggle
 * each gate's flag, and runs the punch, card and department imports. The first show defers
 * activate, which opens the source, fills the list with the stored selection, and enables the card
 * and department buttons only when the source holds them; if activate fails, the dialog rejects
 * itself. Each import button goes through runImport, which opens the source anew, runs the import
 * inside a progress window and writes log and summary lines to the read-only pane. Close saves
 * each gate's number and flag to the settings.
 */
#include "inout/TfrmInOutRead.h"

#include "inout/ImportSummary.h"
#include "inout/InOutRun.h"
#include "syslib/DetailedError.h"
#include "syslib/Session.h"
#include "ui/DateRangeUi.h"
#include "ui/Messages.h"
#include "ui/MonthGridUi.h"
#include "ui/TfrmProgress.h"
#include "ui/WindowContext.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>

namespace gravo {

using ui::tagged;

TfrmInOutRead::TfrmInOutRead(ui::WindowContext& ctx, QWidget* parent)
    : GravoDialog(ctx.session(), "frmInOutRead", QStringLiteral("In/Out Data Read"), parent),
      ctx_(ctx) {
    resize(760, 440); // room for the import summary beside the gate list
    auto* lay = new QGridLayout(this);
    lay->addWidget(tagged(new QLabel(QStringLiteral("Gate Select"), this), "labGateSelect"), 0, 0);
    sgdGateSelect = new QTableWidget(0, 3, this);
    sgdGateSelect->setObjectName(QStringLiteral("sgdGateSelect"));
    // Cells are never edited directly; the flag column changes only through the click handler
    // below.
    sgdGateSelect->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sgdGateSelect->setSelectionMode(QAbstractItemView::SingleSelection);
    sgdGateSelect->verticalHeader()->hide();
    sgdGateSelect->setItemDelegate(new ui::CheckColumnsDelegate({2}, sgdGateSelect));
    lay->addWidget(sgdGateSelect, 1, 0, 3, 1);

    lay->addLayout(
        ui::dateRange(this, picFrom, picTo, s_.sys.MonthFirst.date(), s_.sys.MonthLast.date()), 0,
        1);
    rdtRead = new QTextEdit(this);
    rdtRead->setObjectName(QStringLiteral("rdtRead"));
    rdtRead->setReadOnly(true);
    lay->addWidget(rdtRead, 1, 1);
    btnInOutRead = button("btnInOutRead", QStringLiteral("In/Out Read"));
    btnCardRead = button("btnCardRead", QStringLiteral("Card Read"));
    btnDepartRead = button("btnDepartRead", QStringLiteral("Depart Read"));
    btnClose = button("btnClose", QStringLiteral("Close"));
    lay->addLayout(buttonRow({btnInOutRead, btnCardRead, btnDepartRead, btnClose}), 2, 1);
    lay->setColumnStretch(1, 1);

    connect(btnInOutRead, &QPushButton::clicked, this, [this] { btnInOutReadClick(); });
    connect(btnCardRead, &QPushButton::clicked, this, [this] { btnCardReadClick(); });
    connect(btnDepartRead, &QPushButton::clicked, this, [this] { btnDepartReadClick(); });
    connect(btnClose, &QPushButton::clicked, this, &TfrmInOutRead::btnCloseClick);
    connect(sgdGateSelect, &QTableWidget::cellClicked, this, [this](int row, int column) {
        // Only the flag column toggles: "1" becomes "0", and any other text becomes "1".
        if (column != 2) return;
        QTableWidgetItem* flag = sgdGateSelect->item(row, 2);
        flag->setText(flag->text() == QLatin1String("1") ? QStringLiteral("0")
                                                         : QStringLiteral("1"));
    });
}

void TfrmInOutRead::later(const std::function<void()>& fn) {
    // Because the timer is tied to this dialog, the call is dropped if the dialog is destroyed
    // first.
    QTimer::singleShot(100, this, fn);
}

void TfrmInOutRead::showEvent(QShowEvent* e) {
    GravoDialog::showEvent(e);
    // The headers are set on every show, each looked up by form name and key with a default
    // caption.
    sgdGateSelect->setHorizontalHeaderLabels(
        {s_.manager(QStringLiteral("frmInOutRead"), QStringLiteral("GateNo"),
                    QStringLiteral("Gate No")),
         s_.manager(QStringLiteral("frmInOutRead"), QStringLiteral("GateName"),
                    QStringLiteral("Gate Name")),
         s_.manager(QStringLiteral("frmInOutRead"), QStringLiteral("GateSelect"),
                    QStringLiteral("Select"))});
    // The gate list is loaded once, on the first show only.
    if (activated_) return;
    activated_ = true;
    // A zero-delay timer runs activate after showEvent returns, so its messages appear over a
    // dialog already on screen; a failure closes the dialog through reject a little later.
    QTimer::singleShot(0, this, [this] {
        if (!activate()) later([this] { reject(); });
    });
}

std::unique_ptr<inout::InOutSource> TfrmInOutRead::CheckOpen(const inout::InOutMapping& m) {
    try {
        return inout::openConfiguredSource(s_, m);
    } catch (const Error& e) {
        // The message is built from the error's own key and text, with errorDetail on a line of
        // its own.
        ui::ShowInfo(withDetail(ui::messageText(e.key(), e.text()), errorDetail(e)), this);
        return nullptr;
    }
}

bool TfrmInOutRead::activate() {
    const inout::InOutMapping m = inout::configuredMapping(s_);
    std::unique_ptr<inout::InOutSource> source = CheckOpen(m);
    if (!source) return false;
    try {
        inout::InOutImport imp(ctx_.connection(), *source, m);
        // The stored selection is passed to gates, whose result supplies each row's flag.
        const QList<inout::Gate> gates = imp.gates(inout::readGateSelection(s_.SysIni));
        sgdGateSelect->setRowCount(int(gates.size()));
        for (int r = 0; r < gates.size(); ++r) {
            sgdGateSelect->setItem(r, 0, new QTableWidgetItem(gates[r].number));
            sgdGateSelect->setItem(r, 1, new QTableWidgetItem(gates[r].name));
            sgdGateSelect->setItem(r, 2, new QTableWidgetItem(gates[r].flag));
        }
    } catch (const Error& e) {
        // Any Error while listing gates is reported under the FieldError message with its detail,
        // and activation fails, which rejects the dialog.
        ui::ShowInfo(withDetail(ui::messageText(QStringLiteral("FieldError"),
                                                QStringLiteral("Field Name Error!")),
                                errorDetail(e)),
                     this);
        return false;
    }
    // Opening only reads: departments are imported by their button, so one the
    // clerk deleted does not come back unasked.
    const bool departments = source->holdsCardsAndDepartments();
    btnCardRead->setEnabled(departments);
    btnDepartRead->setEnabled(departments);
    return true;
}

QList<inout::Gate> TfrmInOutRead::gateRows() const {
    QList<inout::Gate> rows;
    // Every row is expected to hold items in all three columns, as activate creates them; before
    // activation the list has no rows and this gives an empty list.
    for (int r = 0; r < sgdGateSelect->rowCount(); ++r)
        rows.push_back({sgdGateSelect->item(r, 0)->text(), sgdGateSelect->item(r, 1)->text(),
                        sgdGateSelect->item(r, 2)->text()});
    return rows;
}

bool TfrmInOutRead::runImport(const char* textKey, const QString& defaultText, const ImportFn& fn) {
    const inout::InOutMapping m = inout::configuredMapping(s_);
    // The mapping and source are fetched again for each import, so settings saved since activation
    // take effect.
    std::unique_ptr<inout::InOutSource> source = CheckOpen(m);
    if (!source) return false;
    rdtRead->clear();
    inout::InOutImport imp(ctx_.connection(), *source, m);
    std::optional<Error> failure;
    QString detail;
    QStringList summary;
    const inout::LogFn log = [this](const QString& line) { appendLog(line); };
    TfrmProgress progress(
        s_, ui::messageText(QLatin1String(textKey), defaultText),
        [&](Progress& p) {
            // Cancelled passes through untouched, so a cancel is never recorded as a failure; an
            // Error is recorded and then rethrown so the progress window ends without success.
            try {
                summary = fn(imp, p, log);
            } catch (const Cancelled&) {
                throw;
            } catch (const Error& e) {
                failure = e;
                detail = errorDetail(e);
                throw;
            }
        },
        this);
    // summary is filled only when fn returned, so only a finished import adds its summary lines
    // after the log.
    const bool done = progress.run();
    for (const QString& line : summary)
        log(line);
    if (failure) {
        // A database failure (no message key) shows its own text; every other one
        // is a field error, followed by the table and column it met.
        if (failure->key().isEmpty())
            ui::showError(failure->text(), this);
        else
            ui::ShowInfo(withDetail(ui::messageText(QStringLiteral("FieldError"),
                                                    QStringLiteral("Field Name Error!")),
                                    detail),
                         this);
    } else if (!done && !progress.wasCancelled()) {
        // The import stopped for a reason that was neither an Error nor a cancel, so the progress
        // window's own error text is shown; a cancel shows nothing.
        ui::showError(progress.error(), this);
    }
    return done;
}

void TfrmInOutRead::appendLog(const QString& line) {
    // As plain text: a name holding "<" stays a name, and the summary's indent stays.
    QTextCursor cursor(rdtRead->document());
    cursor.movePosition(QTextCursor::End);
    // A new block is opened only between lines, so the pane never begins with an empty line.
    if (!rdtRead->document()->isEmpty()) cursor.insertBlock();
    cursor.insertText(line);
    rdtRead->ensureCursorVisible();
}

// Example: the headline "Field Name Error!" with a non-empty detail gives two lines; an empty
// detail leaves the headline alone.
QString TfrmInOutRead::withDetail(const QString& headline, const QString& detail) {
    return detail.isEmpty() ? headline : headline + QLatin1Char('\n') + detail;
}

inout::Texts TfrmInOutRead::texts() const {
    return inout::sessionTexts(s_);
}

bool TfrmInOutRead::btnInOutReadClick() {
    // Gates and dates are read before the progress window opens. The lambda captures them by
    // reference, which holds because runImport runs it before returning.
    const QStringList gates = inout::selectedGates(gateRows());
    const QDate from = picFrom->date(), to = picTo->date();
    return runImport("actInOutRead", QStringLiteral("Download In/Out Data,Please Wait..."),
                     [&](inout::InOutImport& imp, Progress& p, const inout::LogFn& log) {
                         // texts() is taken after the import returns, to word the summary lines.
                         return inout::punchSummary(imp.importPunches(gates, from, to, p, log),
                                                    texts());
                     });
}

bool TfrmInOutRead::btnCardReadClick() {
    const bool done =
        runImport("actCardRead", QStringLiteral("Download Card Data.Please Wait..."),
                  [this](inout::InOutImport& imp, Progress& p, const inout::LogFn& log) {
                      // The card import uses the session's working year and month, not the
                      // dialog's date range.
                      return inout::cardSummary(
                          imp.importCards(s_.sys.WorkYear, s_.sys.WorkMonth, p, log), texts());
                  });
    // Other windows are told that rows changed whether the import finished, failed or was
    // cancelled.
    ctx_.changed(ui::WindowContext::Change::Rows);
    return done;
}

bool TfrmInOutRead::btnDepartReadClick() {
    return runImport("actDepartRead", QStringLiteral("Download Department Data.Please Wait..."),
                     [this](inout::InOutImport& imp, Progress& p, const inout::LogFn& log) {
                         return inout::departmentSummary(imp.importDepartments(p, log), texts());
                     });
}

void TfrmInOutRead::btnCloseClick() {
    QList<QPair<QString, QString>> rows;
    // Only each gate's number and flag are stored; the names are not saved.
    for (const inout::Gate& g : gateRows())
        rows.append({g.number, g.flag});
    inout::writeGateSelection(s_.SysIni, rows);
    accept();
}

} // namespace gravo
