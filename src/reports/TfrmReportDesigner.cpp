/*
 * A dialog that shows a report template's source beside a live preview and saves the edited text.
 * Each edit restarts a 400 ms single-shot timer, so refreshPreview parses and renders the text
 * shortly after typing stops, or at once on Preview; errors go to the red label. When the
 * template's base name is a known report, the preview runs that report's query for the session's
 * working date. save writes the text to the working directory's Report folder, and later edits go
 * to that copy. savedText_ holds the last loaded or saved text for hasUnsavedEdits and
 * discardEdits.
 */
#include "reports/TfrmReportDesigner.h"

#include "reports/ReportCatalog.h"
#include "reports/ReportTitle.h"
#include "syslib/AtomicFile.h"
#include "syslib/Session.h"
#include "ui/ApplyLanguage.h"
#include "ui/Messages.h"
#include "ui/ReportPagesUi.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>

namespace gravo {

TfrmReportDesigner::TfrmReportDesigner(Session& s, db::Connection& c, const QString& path,
                                       QWidget* parent)
    : GravoDialog(s, "frmReportDesigner", QStringLiteral("Report Design"), parent), c_(c),
      path_(path) {
    auto* lay = new QVBoxLayout(this);
    auto* split = new QSplitter(this);
    edtSource = new QPlainTextEdit(split);
    edtSource->setObjectName(QStringLiteral("edtSource"));
    edtSource->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    edtSource->setLineWrapMode(QPlainTextEdit::NoWrap);
    frPreview = new reports::ReportPages(split);
    frPreview->setObjectName(QStringLiteral("frPreview"));
    split->addWidget(edtSource);
    split->addWidget(frPreview);
    split->setSizes({520, 480});
    labError = new QLabel(this);
    labError->setObjectName(QStringLiteral("labError"));
    labError->setStyleSheet(QStringLiteral("color: #b00000;"));
    labError->setWordWrap(true);
    auto* btnSave = button("btnSave", QStringLiteral("Save"));
    auto* btnRefresh = button("btnRefresh", QStringLiteral("Preview"));
    auto* btnClose = button("btnClose", QStringLiteral("Close"));
    auto* bl = new QHBoxLayout;
    bl->addWidget(labError, 1);
    bl->addWidget(btnRefresh);
    bl->addWidget(btnSave);
    bl->addWidget(btnClose);
    lay->addWidget(split, 1);
    lay->addLayout(bl);
    resize(1100, 720);

    QFile f(path_);
    // On a read failure the message is kept in loadError_, and the constructor stops here, before
    // the timer and the button connections are made.
    if (!f.open(QIODevice::ReadOnly)) {
        loadError_ = QStringLiteral("Report template %1: the file cannot be read").arg(path_);
        return;
    }
    edtSource->setPlainText(QString::fromUtf8(f.readAll()));
    savedText_ = edtSource->toPlainText();
    debounce_ = new QTimer(this);
    debounce_->setSingleShot(true);
    debounce_->setInterval(400);
    connect(debounce_, &QTimer::timeout, this, &TfrmReportDesigner::refreshPreview);
    // Each text change restarts the timer, so only the last of a burst of edits refreshes the
    // preview.
    connect(edtSource, &QPlainTextEdit::textChanged, debounce_, qOverload<>(&QTimer::start));
    connect(btnRefresh, &QPushButton::clicked, this, &TfrmReportDesigner::refreshPreview);
    connect(btnSave, &QPushButton::clicked, this, &TfrmReportDesigner::save);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
    refreshPreview();
}

void TfrmReportDesigner::refreshPreview() {
    try {
        const reports::ReportTemplate t =
            reports::ReportTemplate::parse(edtSource->toPlainText(), path_);
        reports::ReportInput in;
        in.title = reports::readReportTitle(c_);
        in.printDate = QDate::currentDate().toString(Qt::ISODate);
        in.imageDir = s_.sys.ImagePath;
        // The data of the report this template belongs to, for the working month.
        const QString name = QFileInfo(path_).completeBaseName();
        // A template whose base name matches no report is previewed with no data set.
        if (reports::reportNames().contains(name, Qt::CaseInsensitive)) {
            reports::ReportParams p;
            // A zero work year, month or day falls back to the current year, the current month and
            // day 1.
            p.year = s_.sys.WorkYear ? s_.sys.WorkYear : QDate::currentDate().year();
            p.month = s_.sys.WorkMonth ? s_.sys.WorkMonth : QDate::currentDate().month();
            p.day = s_.sys.WorkDay ? s_.sys.WorkDay : 1;
            const reports::ReportRequest r = reports::buildReport(name, s_, c_, p);
            QSqlQuery q = c_.runNamed(r.sql, r.values);
            in.dataSets << reports::DataSet::fromQuery(r.dataSetName, q);
            in.comment = r.comment;
            in.texts = r.texts;
            in.codes = r.codes;
            // This report's own captions, not those the last print left in the
            // shared title row (which a preview does not write).
            const auto common = reports::commonTitleTexts(s_);
            for (auto it = common.cbegin(); it != common.cend(); ++it)
                in.title[it.key()] = it.value();
            for (auto it = r.titleTexts.cbegin(); it != r.titleTexts.cend(); ++it)
                in.title[it.key()] = it.value();
        }
        // The report is rendered here, before it is handed to the preview by move.
        reports::PreparedReport report = reports::prepare(t, in);
        report.renderNow();
        frPreview->setReport(std::move(report));
        labError->clear();
    } catch (const Error& e) {
        // A failed refresh only shows the error text and leaves the previous preview in place.
        labError->setText(e.text());
    }
}

bool TfrmReportDesigner::save() {
    try {
        reports::ReportTemplate::parse(edtSource->toPlainText(), path_); // refuse a broken template
    } catch (const Error& e) {
        ui::showError(e, this);
        return false;
    }
    // An edited template is kept in the working directory's Report folder, where it
    // takes the place of the installed one.
    const QString target = s_.sys.AppPath + QStringLiteral("Report/") + QFileInfo(path_).fileName();
    // Creates the Report folder when it does not exist yet.
    QDir().mkpath(QFileInfo(target).absolutePath());
    try {
        AtomicFile::write(target,
                          edtSource->toPlainText().toUtf8()); // a full disk keeps the old one
    } catch (const Error& e) {
        ui::showError(e, this);
        return false;
    }
    // Later saves and previews use the working copy, and the text now counts as saved.
    path_ = target;
    savedText_ = edtSource->toPlainText();
    return true;
}

bool TfrmReportDesigner::hasUnsavedEdits() const {
    return edtSource->toPlainText() != savedText_;
}

void TfrmReportDesigner::discardEdits() {
    // Setting the text fires textChanged, so when the timer is connected the preview refreshes as
    // it does for any edit.
    edtSource->setPlainText(savedText_);
}

} // namespace gravo
