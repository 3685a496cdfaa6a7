/*
 * Provides a modal dialog that is also a Progress. The action it was given receives the dialog
 * itself, reports through setText, setMaximum and setValue, and polls cancelled(). The action
 * starts from the event loop just after the first show and runs on the GUI thread. Afterwards the
 * dialog records the outcome in finished_, cancelled_ or error_ and then accepts itself. run() is
 * exec() followed by reading finished_.
 */
#include "ui/TfrmProgress.h"

#include "syslib/Session.h"
#include "ui/ApplyLanguage.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace gravo {

TfrmProgress::TfrmProgress(const Session& s, const QString& text, Action action, QWidget* parent)
    : QDialog(parent), session_(s), action_(std::move(action)) {
    setObjectName(QStringLiteral("frmProgress"));
    setProperty("tag", 1);
    setWindowTitle(QStringLiteral("System Information"));
    setModal(true);
    auto* lay = new QVBoxLayout(this);
    labText_ = new QLabel(text, this);
    labText_->setObjectName(QStringLiteral("labText"));
    gauge_ = new QProgressBar(this);
    gauge_->setObjectName(QStringLiteral("gauProgress"));
    // The maximum is left for the action to set through setMaximum.
    gauge_->setMinimum(0);
    btnCancel_ = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel_->setObjectName(QStringLiteral("btnCancel"));
    btnCancel_->setProperty("tag", 1);
    lay->addWidget(labText_);
    lay->addWidget(gauge_);
    lay->addWidget(btnCancel_, 0, Qt::AlignRight);
    resize(420, 120);
    // Cancel only raises the flag. The action sees it when it polls cancelled(), and the click is
    // only delivered when setValue lets events run.
    connect(btnCancel_, &QPushButton::clicked, this, [this] { cancelled_ = true; });
}

void TfrmProgress::setText(const QString& t) {
    labText_->setText(t);
}

void TfrmProgress::setMaximum(int max) {
    gauge_->setMaximum(max);
}

void TfrmProgress::setValue(int value) {
    value_ = value;
    // Let the window repaint and the Cancel button be pressed: once per record for
    // short actions, at most every 20 ms when records come faster than that.
    if (!paced_.isValid() || paced_.elapsed() >= 20 || value >= gauge_->maximum()) {
        gauge_->setValue(value);
        // Runs the pending events here, because the action blocks the event loop while it works.
        QCoreApplication::processEvents();
        paced_.restart();
    }
}

void TfrmProgress::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // started_ keeps the action from starting again when the dialog is shown a second time.
    if (!started_) {
        started_ = true;
        // A zero timer lets the dialog paint first, before the action blocks the loop.
        QTimer::singleShot(0, this, &TfrmProgress::runAction);
    }
}

void TfrmProgress::runAction() {
    language::ApplyLanguage(this, session_);
    try {
        action_(*this);
        // Only set when the action returns without throwing, so run() reports false after any
        // exception.
        finished_ = true;
    } catch (const Cancelled&) {
        cancelled_ = true;
    } catch (const Error& e) {
        // A keyed error ("another run is in progress") in the language in force.
        error_ = e.key().isEmpty() ? e.text()
                                   : session_.common(QStringLiteral("Message"), e.key(), e.text());
    } catch (const std::exception& e) {
        error_ = QString::fromLocal8Bit(e.what());
    }
    // The short delay lets the last gauge update show before accept closes the dialog and ends
    // exec in run().
    QTimer::singleShot(10, this, &QDialog::accept);
}

bool TfrmProgress::run() {
    exec();
    return finished_;
}

} // namespace gravo
