/*
 * Lets the user choose a department and a span of days of the working month, then runs the
 * analysis for them. The day boxes list 1 to the month's length and start at the working day. "All
 * Month" selects the full span. btnOkClick refuses a reversed span, and otherwise fills range_ and
 * sets confirmed_. A first department entry leaves departmentNo empty. analyze shows this dialog,
 * then runs runAnalysis inside a progress window and reports errors and skipped punches. It
 * returns nothing only when the range dialog was not confirmed.
 */
#include "analysis/TfrmAnalyzeRange.h"

#include "masterdata/Lookups.h"
#include "syslib/Session.h"
#include "ui/Messages.h"
#include "ui/TfrmProgress.h"
#include "ui/WindowContext.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace gravo {

using ui::tagged;

TfrmAnalyzeRange::TfrmAnalyzeRange(ui::WindowContext& ctx, const QStringList& departments,
                                   QWidget* parent)
    : GravoDialog(ctx.session(), "frmAnalyzeRange", QStringLiteral("Analyze Range Select"), parent),
      ctx_(ctx) {
    auto* g = new QGridLayout(this);
    g->addWidget(tagged(new QLabel(QStringLiteral("Department"), this), "labDepartment"), 0, 0);
    cmbDepartmentName = new QComboBox(this);
    cmbDepartmentName->setObjectName(QStringLiteral("cmbDepartmentName"));
    cmbDepartmentName->addItems(departments);
    g->addWidget(cmbDepartmentName, 0, 1, 1, 3);
    g->addWidget(tagged(new QLabel(QStringLiteral("Month"), this), "labMonthTitle"), 1, 0);
    labMonth = new QLabel(QString::number(s_.sys.WorkMonth), this);
    labMonth->setObjectName(QStringLiteral("labMonth"));
    g->addWidget(labMonth, 1, 1);
    cmbFrom = new QComboBox(this);
    cmbTo = new QComboBox(this);
    cmbFrom->setObjectName(QStringLiteral("cmbFrom"));
    cmbTo->setObjectName(QStringLiteral("cmbTo"));
    const int days = QDate(s_.sys.WorkYear, s_.sys.WorkMonth, 1).daysInMonth();
    for (int d = 1; d <= days; ++d) {
        cmbFrom->addItem(QString::number(d));
        cmbTo->addItem(QString::number(d));
    }
    // Example: WorkDay 0 gives index 0; WorkDay 31 in a 30-day month gives index 29.
    cmbFrom->setCurrentIndex(std::clamp(int(s_.sys.WorkDay) - 1, 0, days - 1));
    cmbTo->setCurrentIndex(cmbFrom->currentIndex());
    g->addWidget(tagged(new QLabel(QStringLiteral("Day"), this), "labDay"), 2, 0);
    g->addWidget(cmbFrom, 2, 1);
    g->addWidget(new QLabel(QStringLiteral("~"), this), 2, 2);
    g->addWidget(cmbTo, 2, 3);
    chkAllMonth = tagged(new QCheckBox(QStringLiteral("All Month"), this), "chkAllMonth");
    g->addWidget(chkAllMonth, 3, 1, 1, 3);
    btnOk = button("btnOk", QStringLiteral("OK"));
    btnCancel = button("btnCancel", QStringLiteral("Cancel"));
    btnCancel->setDefault(true); // Enter cancels
    g->addLayout(buttonRow({btnOk, btnCancel}), 4, 0, 1, 4);

    // Setting cmbFrom to 0 fires its currentIndexChanged, which unchecks the box, so the box is
    // checked again. The re-entered call then changes nothing and stops.
    connect(chkAllMonth, &QCheckBox::toggled, this, [this](bool on) {
        if (!on) return;
        cmbFrom->setCurrentIndex(0);
        cmbTo->setCurrentIndex(cmbTo->count() - 1);
        chkAllMonth->setChecked(true); // setting cmbFrom unchecked it
    });
    connect(cmbFrom, &QComboBox::currentIndexChanged, this,
            [this] { chkAllMonth->setChecked(false); });
    connect(btnOk, &QPushButton::clicked, this, &TfrmAnalyzeRange::btnOkClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

QString TfrmAnalyzeRange::departmentName() const {
    return cmbDepartmentName->currentText();
}

void TfrmAnalyzeRange::btnOkClick() {
    confirmed_ = false;
    // The items are day numbers, so the text converts straight to the day.
    const int first = cmbFrom->currentText().toInt(), last = cmbTo->currentText().toInt();
    if (last < first) {
        // The window stays open for the correction.
        ui::showWarning(
            ui::messageText(QStringLiteral("InvalidDate"), QStringLiteral("Invalid Date Field!")),
            this);
        cmbTo->setFocus();
        return;
    }
    range_ = {s_.sys.WorkYear, s_.sys.WorkMonth, first, last, QString()};
    if (cmbDepartmentName->currentIndex() > 0)
        range_.departmentNo = masterdata::departmentNoOf(ctx_.connection(), departmentName());
    confirmed_ = true;
    accept();
}

std::optional<QString> TfrmAnalyzeRange::analyze(ui::WindowContext& ctx,
                                                 const QStringList& departments, QWidget* parent) {
    QString department;
    analysis::AnalysisRange range;
    {
        TfrmAnalyzeRange w(ctx, departments, parent);
        w.exec();
        if (!w.confirmed()) return std::nullopt;
        department = w.departmentName();
        range = w.range();
    }
    Session& s = ctx.session();
    analysis::AnalysisCounts counts;
    TfrmProgress progress(
        s,
        ui::messageText(QStringLiteral("actAnaylze"),
                        QStringLiteral("System Operational Anaylzing.Please Wait...")),
        [&](Progress& p) { counts = analysis::runAnalysis(ctx.connection(), range, p); }, parent);
    if (!progress.run()) {
        // A cancel is silent; any other failure shows the stored error. The department is returned
        // either way.
        if (!progress.wasCancelled()) ui::showError(progress.error(), parent);
    } else if (counts.badPunches > 0) {
        ui::ShowInfo(ui::messageText(
                         QStringLiteral("PunchesSkipped"),
                         QStringLiteral("%1 punches were skipped: their stored time is no time."))
                         .arg(counts.badPunches),
                     parent);
    }
    return department;
}

} // namespace gravo
