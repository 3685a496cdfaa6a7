/*
 * A dialog that writes a month's payroll export file for one department, in the wide or the long
 * layout, and can close the month in the same run. btnExportClick checks the file name and the
 * output path, then runs the export under a progress dialog. That run collects the month's prior
 * state, the summary of the written file and the unconfirmed counts into a PayrollOutcome, which
 * summaryText turns into the text shown under the form. The close-month box is enabled on each
 * show only for holders with the close-month right.
 */
#include "reports/TfrmPayrollExport.h"

#include "db/DepartmentFilter.h"
#include "inout/FilesInUse.h"
#include "leave/MonthClose.h"
#include "masterdata/GroupRights.h"
#include "masterdata/Lookups.h"
#include "reports/PayrollExport.h"
#include "syslib/Session.h"
#include "ui/FileTypes.h"
#include "ui/Messages.h"
#include "ui/TfrmProgress.h"
#include "ui/WindowContext.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace gravo {

using ui::tagged;

// What one export did, for the summary.
struct PayrollOutcome {
    // What exportPayroll reports: the path written, the row, holder and code counts, and whether
    // it closed the month.
    reports::PayrollSummary summary;
    // Counts of leave, overtime and events still unconfirmed in the month and department, read
    // after the export.
    reports::Unconfirmed unconfirmed;
    leave::MonthState before; // the month's state before the export
    // The month as yyyy-MM, used in every summary line.
    QString month;
};

namespace {
// The two save types Browse offers, the workbook first.
const QList<ui::FileType>& payrollTypes() {
    static const QList<ui::FileType> types = {{"Xlsx", "Excel workbook", {QStringLiteral("xlsx")}},
                                              {"Csv", "CSV", {QStringLiteral("csv")}}};
    return types;
}
} // namespace

TfrmPayrollExport::TfrmPayrollExport(ui::WindowContext& ctx, QWidget* parent)
    : GravoDialog(ctx.session(), "frmPayrollExport", QStringLiteral("Payroll Export"), parent),
      ctx_(ctx) {
    auto* g = new QGridLayout(this);
    g->addWidget(tagged(new QLabel(QStringLiteral("Month"), this), "labMonth"), 0, 0);
    // Starts on the first day of the session's work month; only the year and month are shown and
    // used.
    dtpMonth = new QDateEdit(QDate(s_.sys.WorkYear, s_.sys.WorkMonth, 1), this);
    dtpMonth->setObjectName(QStringLiteral("dtpMonth"));
    dtpMonth->setDisplayFormat(QStringLiteral("yyyy-MM"));
    g->addWidget(dtpMonth, 0, 1);
    g->addWidget(tagged(new QLabel(QStringLiteral("Department"), this), "labDepartment"), 1, 0);
    cmbDepartmentName = new QComboBox(this);
    cmbDepartmentName->setObjectName(QStringLiteral("cmbDepartmentName"));
    g->addWidget(cmbDepartmentName, 1, 1, 1, 2);
    g->addWidget(tagged(new QLabel(QStringLiteral("Layout"), this), "labLayout"), 2, 0);
    cmbLayout = new QComboBox(this);
    cmbLayout->setObjectName(QStringLiteral("cmbLayout"));
    g->addWidget(cmbLayout, 2, 1, 1, 2);
    g->addWidget(tagged(new QLabel(QStringLiteral("File"), this), "labFile"), 3, 0);
    edtFile = new QLineEdit(this);
    edtFile->setObjectName(QStringLiteral("edtFile"));
    g->addWidget(edtFile, 3, 1);
    btnBrowse = button("btnBrowse", QStringLiteral("Browse…"));
    g->addWidget(btnBrowse, 3, 2);
    chkBom = tagged(new QCheckBox(QStringLiteral("CSV with a byte-order mark"), this), "chkBom", 3);
    g->addWidget(chkBom, 4, 1, 1, 2);
    chkCloseMonth = tagged(new QCheckBox(QStringLiteral("Close the month after export"), this),
                           "chkCloseMonth", 3);
    g->addWidget(chkCloseMonth, 5, 1, 1, 2);
    memSummary = new QPlainTextEdit(this);
    memSummary->setObjectName(QStringLiteral("memSummary"));
    memSummary->setReadOnly(true);
    g->addWidget(memSummary, 6, 0, 1, 3);
    g->setRowStretch(6, 1);
    btnExport = button("btnExport", QStringLiteral("Export"));
    btnClose = button("btnClose", QStringLiteral("Close"));
    g->addLayout(buttonRow({btnExport, btnClose}), 7, 0, 1, 3);
    resize(560, 360);

    // The department list is read once per dialog, while the layout list is built again on every
    // show.
    fillDepartments();
    fillLayouts();
    connect(btnBrowse, &QPushButton::clicked, this, &TfrmPayrollExport::btnBrowseClick);
    connect(btnExport, &QPushButton::clicked, this, &TfrmPayrollExport::btnExportClick);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
}

void TfrmPayrollExport::showEvent(QShowEvent* e) {
    GravoDialog::showEvent(e);
    // Built again so its captions are read afresh from the session's manager texts.
    fillLayouts();
    // Closing with the export is for those who may close a month in its own window.
    bool mayClose = false;
    // If the rights check throws, the error is shown and closing stays disabled.
    try {
        mayClose = masterdata::holderHasRight(ctx_.connection(), s_.sys.LoginHolderNo,
                                              QString::fromLatin1(masterdata::CloseMonthRight));
    } catch (const Error& e) {
        ui::showError(e, this);
    }
    chkCloseMonth->setEnabled(mayClose);
    // Also unticked, so no earlier choice stays checked on a disabled box.
    if (!mayClose) chkCloseMonth->setChecked(false);
    // Item 0 is the entry with empty data that fillDepartments puts first; its caption is set here
    // from the common texts.
    cmbDepartmentName->setItemText(0, s_.common(QStringLiteral("Field"),
                                                QStringLiteral("AllDepartment"),
                                                QStringLiteral("ALL Department")));
}

void TfrmPayrollExport::fillDepartments() {
    // The item's data is the department as the export chooses it.
    cmbDepartmentName->addItem(QString(), QString());
    try {
        for (const QString& name : masterdata::departmentNames(ctx_.connection()))
            cmbDepartmentName->addItem(name, name);
        // The no-department entry is offered only when some holder has no department.
        if (db::anyHolderWithoutDepartment(ctx_.connection()))
            cmbDepartmentName->addItem(db::noDepartmentCaption(s_), db::noDepartment());
    } catch (const Error& e) {
        ui::showError(e, this);
    }
}

void TfrmPayrollExport::fillLayouts() {
    // The current choice survives the rebuild. Before any item exists currentIndex is -1, which
    // becomes 0, the wide layout.
    const int shown = std::max(0, cmbLayout->currentIndex());
    cmbLayout->clear();
    cmbLayout->addItem(s_.manager(QStringLiteral("frmPayrollExport"), QStringLiteral("cmbLayout0"),
                                  QStringLiteral("Wide: one row per holder")));
    cmbLayout->addItem(s_.manager(QStringLiteral("frmPayrollExport"), QStringLiteral("cmbLayout1"),
                                  QStringLiteral("Long: one row per holder and pay code")));
    cmbLayout->setCurrentIndex(shown);
}

void TfrmPayrollExport::btnBrowseClick() {
    // Browsing starts in the application folder, or in the folder of the file already typed.
    const QString dir =
        edtFile->text().isEmpty() ? s_.sys.AppPath : QFileInfo(edtFile->text()).absolutePath();
    const QString file = ui::askSaveFile(s_, this, dir, payrollTypes());
    if (!file.isEmpty()) edtFile->setText(QDir::toNativeSeparators(file));
}

bool TfrmPayrollExport::btnExportClick() {
    reports::PayrollRequest r;
    const QDate month = dtpMonth->date();
    r.year = month.year();
    r.month = month.month();
    r.department = cmbDepartmentName->currentData().toString();
    // Index 1 is the long layout; any other index, including -1, gives the wide one.
    r.layout = cmbLayout->currentIndex() == 1 ? reports::PayrollLayout::Long
                                              : reports::PayrollLayout::Wide;
    r.path = edtFile->text().trimmed();
    r.byteOrderMark = chkBom->isChecked();
    // Only the extension is checked here; checkOutputPath below can still refuse the path by
    // throwing.
    if (!reports::isPayrollFile(r.path)) {
        ui::showWarning(ui::messageText(QStringLiteral("PayrollFileType"),
                                        QStringLiteral("Choose a file ending in .csv or .xlsx.")),
                        this);
        edtFile->setFocus();
        return false;
    }
    PayrollOutcome o;
    o.month = month.toString(QStringLiteral("yyyy-MM"));
    try {
        inout::checkOutputPath(s_, r.path);
    } catch (const Error& e) {
        ui::showError(e, this);
        return false;
    }
    // The work runs under the progress dialog and fills o by reference, so o holds results only
    // when run() succeeds.
    TfrmProgress progress(
        s_,
        ui::messageText(QStringLiteral("actPayrollExport"),
                        QStringLiteral("Computing the month's figures. Please wait...")),
        [&](Progress& p) {
            db::Connection& c = ctx_.connection();
            // The state is read before exporting, so summaryText can tell a month this run closed
            // from one closed earlier.
            o.before = leave::monthState(c, r.year, r.month);
            reports::MonthCloser closer;
            // A closer is made only when the box is enabled (the holder has the right) and ticked,
            // and the month is not already closed; otherwise exportPayroll gets an empty closer.
            if (chkCloseMonth->isEnabled() && chkCloseMonth->isChecked() && !o.before.closed)
                closer = [&](db::Connection& conn) {
                    // The close is recorded with the exporting holder and the exported file's
                    // name.
                    leave::closeMonth(conn, r.year, r.month, s_.sys.LoginHolderNo,
                                      QStringLiteral("Payroll export ") +
                                          QFileInfo(r.path).fileName());
                };
            o.summary = reports::exportPayroll(c, s_, r, p, closer);
            // Read after the export, so the counts describe the month as it was exported.
            o.unconfirmed =
                reports::unconfirmedRecords(ctx_.connection(), r.year, r.month, r.department);
        },
        this);
    const bool done = progress.run();
    if (!done) {
        // A cancel shows nothing. Any other failure shows the progress dialog's error and leaves
        // the summary unchanged.
        if (!progress.wasCancelled()) ui::showError(progress.error(), this);
        return false;
    }
    memSummary->setPlainText(summaryText(o));
    return true;
}

// Builds one written line, an unconfirmed line only when o.unconfirmed.any() holds, and then
// exactly one line about the close: closed by this export, closed earlier by whom, or still open.
QString TfrmPayrollExport::summaryText(const PayrollOutcome& o) const {
    QStringList lines;
    lines << ui::messageText(QStringLiteral("PayrollWritten"),
                             QStringLiteral("%1 written: %2 rows, %3 holders, %4 codes (%5)."))
                 .arg(QDir::toNativeSeparators(o.summary.path))
                 .arg(o.summary.rows)
                 .arg(o.summary.holders)
                 .arg(o.summary.codes)
                 .arg(o.month);
    if (o.unconfirmed.any())
        lines << ui::messageText(
                     QStringLiteral("PayrollUnconfirmed"),
                     QStringLiteral("Not confirmed in %1: %2 leave, %3 overtime, %4 events."))
                     .arg(o.month)
                     .arg(o.unconfirmed.leave)
                     .arg(o.unconfirmed.overTime)
                     .arg(o.unconfirmed.events);
    if (o.summary.closed)
        lines << ui::messageText(QStringLiteral("PayrollMonthClosed"),
                                 QStringLiteral("Month %1 is closed now."))
                     .arg(o.month);
    else if (o.before.closed)
        lines << ui::messageText(QStringLiteral("PayrollWasClosed"),
                                 QStringLiteral("Month %1 was closed by %2."))
                     .arg(o.month, o.before.closedBy);
    else
        lines << ui::messageText(
                     QStringLiteral("PayrollNotClosed"),
                     QStringLiteral("Month %1 is not closed: its figures may still change."))
                     .arg(o.month);
    return lines.join(QLatin1Char('\n'));
}

} // namespace gravo
