#pragma once
#include <QDialog>
#include <QMap>

class QComboBox;
class QLineEdit;
class QCalendarWidget;
class QPushButton;
class QProgressBar;
class QLabel;
class QTimer;

namespace gravo {
class Session;
namespace db {
class Connection;
}

// What the login does to the main window once the PIN is right.
class LoginHost {
public:
    virtual ~LoginHost() = default;
    virtual void applyPermissions(const QMap<QString, bool>& enabled) = 0;
    virtual void actRefresh() = 0;
    virtual void formatDayColumns() = 0;
    virtual void fillFilters() = 0;
    virtual void actShowLan() = 0;
};

// The login window: group, holder, PIN and working date. A right PIN sets the
// working month, the permissions, provisions the month's rows and closes.
class TfrmLogin : public QDialog {
    Q_OBJECT
public:
    TfrmLogin(Session& s, db::Connection& c, LoginHost* host, QWidget* parent = nullptr);

public Q_SLOTS:
    void btnLoginClick();

protected:
    void paintEvent(QPaintEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void buildPanel();
    void wire();
    QComboBox* cmbGroupName;
    QComboBox* cmbHolderName;
    QLineEdit* edtPIN;
    QCalendarWidget* mocLogin;
    QPushButton* btnLogin;
    QPushButton* btnExit;
    QProgressBar* prbLogo;
    QLabel* labPinWait; // shown while wrong PINs hold back the holder's next try

    void fillHolders();
    void centreOnScreen();
    // Decides whether the PIN lets the holder in; asks the built-in administrator
    // for his first PIN.
    bool pinAccepted(const QString& holderNo);
    void showPinWait();
    Session& s_;
    db::Connection& c_;
    LoginHost* host_;
    QPixmap picture_;
    QTimer* waitTimer_;
};

} // namespace gravo
