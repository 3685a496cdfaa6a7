/*
 * A frameless splash showing Logo.jpg, or a plain fill when there is none. Once shown, it runs the
 * schema check with the initial data and closes itself. The check's result, its notes or the error
 * text stay in created_, notes_ and error_ for whoever opened the dialog.
 */
#include "frame/TfrmLogo.h"

#include "schema/InitialData.h"
#include "schema/SchemaCheck.h"
#include "syslib/Error.h"
#include "syslib/Session.h"

#include <QPainter>
#include <QTimer>

namespace gravo {

TfrmLogo::TfrmLogo(Session& s, db::Connection& c, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), s_(s), c_(c) {
    setObjectName(QStringLiteral("frmLogo"));
    setFixedSize(646, 435);
    picture_.load(s_.sys.ImagePath + QStringLiteral("Logo.jpg"));
}

void TfrmLogo::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (!picture_.isNull())
        p.drawPixmap(rect(), picture_);
    else
        p.fillRect(rect(), QColor(20, 60, 110));
}

void TfrmLogo::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Only the first showing runs the check; a later show event does not run it again.
    if (started_) return;
    started_ = true;
    // Deferred to the event loop so the splash paints before the check blocks the GUI thread.
    QTimer::singleShot(0, this, &TfrmLogo::runCheck);
}

void TfrmLogo::runCheck() {
    try {
        schema::SchemaCheck check(c_);
        schema::addInitialData(check, s_);
        created_ = check.run();
        notes_ = check.notes();
    } catch (const Error& e) {
        // The error is kept as text, not shown, and the splash still closes with accept.
        error_ = e.text();
    }
    // A short pause before closing, after success or failure alike.
    QTimer::singleShot(100, this, &QDialog::accept);
}

} // namespace gravo
