#pragma once
#include <QDialog>

namespace gravo {
class Session;
namespace db {
class Connection;
}

// The splash window: shows Logo.jpg while the start-up check of the database
// runs, then closes after 100 ms. An error of the check is kept for the caller.
class TfrmLogo : public QDialog {
    Q_OBJECT
public:
    TfrmLogo(Session& s, db::Connection& c, QWidget* parent = nullptr);
    const QString& error() const { return error_; }
    const QStringList& created() const { return created_; }
    // What the check repaired beyond creating tables, to tell the user.
    const QStringList& notes() const { return notes_; }

protected:
    void showEvent(QShowEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    void runCheck();
    Session& s_;
    db::Connection& c_;
    QPixmap picture_;
    QString error_;
    QStringList created_;
    QStringList notes_;
    bool started_ = false;
};

} // namespace gravo
