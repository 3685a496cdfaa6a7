#pragma once
#include "syslib/Progress.h"

#include <QDialog>
#include <QElapsedTimer>

class QLabel;
class QProgressBar;
class QPushButton;

namespace gravo {
class Session;

// The modal progress window: runs its action when shown, shows the gauge, and
// Cancel asks the action to stop. Closes itself once the action has returned.
class TfrmProgress : public QDialog, public Progress {
    Q_OBJECT
public:
    TfrmProgress(const Session& s, const QString& text, Action action, QWidget* parent = nullptr);

    // Shows the window modally and runs the action. Returns true when the action
    // finished; false when it was cancelled or failed (error() then holds the text).
    bool run();
    const QString& error() const { return error_; }
    bool wasCancelled() const { return cancelled_; }

    void setText(const QString& t) override;
    void setMaximum(int max) override;
    void setValue(int value) override;
    bool cancelled() const override { return cancelled_; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    void runAction();
    const Session& session_;
    Action action_;
    QLabel* labText_;
    QProgressBar* gauge_;
    QPushButton* btnCancel_;
    bool cancelled_ = false;
    bool started_ = false;
    bool finished_ = false;
    QString error_;
    QElapsedTimer paced_;
};

} // namespace gravo
