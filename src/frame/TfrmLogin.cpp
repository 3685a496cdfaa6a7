/*
 * The login dialog. It fills the group combo from GroupData, then refills the holders whenever the
 * group changes, and judges the PIN through frame::checkLogin. After a right PIN it stores the
 * working date and holder in the Session, hands the group's rights to LoginHost, provisions the
 * month unless it is closed, and lets the host refresh while a bar advances. LoginOK is cleared on
 * construction and set only at the very end of a login that went through, just before accept. A
 * 250 ms timer keeps the wait note current while LoginAttempts holds the chosen holder back.
 */
#include "frame/TfrmLogin.h"

#include "analysis/Provisioning.h"
#include "frame/Login.h"
#include "frame/TfrmNewPin.h"
#include "leave/MonthClose.h"
#include "masterdata/GroupRights.h"
#include "syslib/Session.h"
#include "ui/ApplyLanguage.h"
#include "ui/GravoDialog.h"
#include "ui/Messages.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace gravo {

namespace {
// A holder number as it is typed on a command line: quoted unless plain.
QString shellWord(const QString& s) {
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_.-]+$"));
    // Only letters, digits, _, . and - count as plain; the pattern needs at least one, so an empty
    // number becomes ''.
    if (plain.match(s).hasMatch()) return s;
    // Each ' becomes '\'' (close the quote, an escaped quote, reopen), so O'Neil becomes
    // 'O'\''Neil'.
    return QLatin1Char('\'') + QString(s).replace(QLatin1String("'"), QLatin1String("'\\''")) +
           QLatin1Char('\'');
}

// The login bar follows the provisioning, one step per holder.
class BarProgress : public Progress {
public:
    explicit BarProgress(QProgressBar* b) : bar_(b) {}
    // Four more steps are reserved for the four host calls btnLoginClick counts after
    // provisioning: 30 holders give a maximum of 34.
    void setMaximum(int max) override { bar_->setMaximum(max + 4); }
    void setValue(int v) override {
        // Kept so that value() continues from the last provisioning step; processEvents lets the
        // bar repaint during the long provisioning on the GUI thread.
        value_ = v;
        bar_->setValue(v);
        QCoreApplication::processEvents();
    }

private:
    QProgressBar* bar_;
};
} // namespace

TfrmLogin::TfrmLogin(Session& s, db::Connection& c, LoginHost* host, QWidget* parent)
    : QDialog(parent), s_(s), c_(c), host_(host) {
    setObjectName(QStringLiteral("frmLogin"));
    setProperty("tag", 1);
    setWindowTitle(QStringLiteral("Login"));
    resize(800, 600);
    // Reset here so that a dialog closed with Exit, or one whose login failed, leaves the session
    // not logged in.
    s_.sys.LoginOK = false;
    picture_.load(s_.sys.ImagePath + QStringLiteral("Login.jpg"));
    buildPanel();
    // A failing list read is shown, but the dialog still opens, with empty combos.
    try {
        for (const frame::ListEntry& g : frame::loginGroups(c_))
            cmbGroupName->addItem(g.name, g.key);
        fillHolders();
    } catch (const Error& e) {
        ui::showError(e, this);
    }
    // Wired only after filling, so the first addItem's index change does not refill the holders a
    // second time beside the explicit fillHolders().
    wire();
    centreOnScreen();
}

namespace {
QLabel* taggedLabel(QWidget* parent, const char* name, const char* text) {
    auto* l = new QLabel(QString::fromLatin1(text), parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setProperty("tag", 1);
    return l;
}
} // namespace

// The panel in the middle of the picture: title, group, holder, PIN, the wait
// note, the calendar, the buttons and the provisioning bar.
void TfrmLogin::buildPanel() {
    auto* outer = new QVBoxLayout(this);
    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("pnlLogin"));
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setAutoFillBackground(true);
    panel->setFixedWidth(360);
    outer->addStretch();
    outer->addWidget(panel, 0, Qt::AlignCenter);
    outer->addStretch();

    auto* form = new QFormLayout(panel);
    auto* labUserLogin = taggedLabel(panel, "labUserLogin", "User Login");
    QFont f = labUserLogin->font();
    f.setPointSize(f.pointSize() + 4);
    f.setBold(true);
    labUserLogin->setFont(f);
    form->addRow(labUserLogin);

    cmbGroupName = new QComboBox(panel);
    cmbGroupName->setObjectName(QStringLiteral("cmbGroupName"));
    cmbHolderName = new QComboBox(panel);
    cmbHolderName->setObjectName(QStringLiteral("cmbHolderName"));
    edtPIN = new QLineEdit(panel);
    edtPIN->setObjectName(QStringLiteral("edtPIN"));
    edtPIN->setEchoMode(QLineEdit::Password);
    mocLogin = new QCalendarWidget(panel);
    mocLogin->setObjectName(QStringLiteral("mocLogin"));
    // The calendar starts at the last working date, and its selection becomes the working date on
    // login.
    mocLogin->setSelectedDate(s_.lastWorkDate());
    form->addRow(taggedLabel(panel, "labGroup", "Group"), cmbGroupName);
    form->addRow(taggedLabel(panel, "labHolder", "Holder"), cmbHolderName);
    form->addRow(taggedLabel(panel, "labPIN", "PIN"), edtPIN);
    labPinWait = new QLabel(panel);
    labPinWait->setObjectName(QStringLiteral("labPinWait"));
    labPinWait->setWordWrap(true);
    labPinWait->setVisible(false);
    form->addRow(labPinWait);
    // Not started here; showPinWait starts and stops it.
    waitTimer_ = new QTimer(this);
    waitTimer_->setInterval(250);
    form->addRow(mocLogin);

    btnLogin = new QPushButton(QStringLiteral("Login"), panel);
    btnLogin->setObjectName(QStringLiteral("btnLogin"));
    btnLogin->setProperty("tag", 1);
    btnExit = new QPushButton(QStringLiteral("Exit"), panel);
    btnExit->setObjectName(QStringLiteral("btnExit"));
    btnExit->setProperty("tag", 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnLogin);
    buttons->addWidget(btnExit);
    form->addRow(buttons);
    prbLogo = new QProgressBar(panel);
    prbLogo->setObjectName(QStringLiteral("prbLogo"));
    prbLogo->setVisible(false);
    form->addRow(prbLogo);
    // Enter is not taken by a button as the dialog default; the PIN box's returnPressed clicks
    // Login instead.
    btnLogin->setAutoDefault(false);
    btnExit->setAutoDefault(false);
}

void TfrmLogin::wire() {
    connect(waitTimer_, &QTimer::timeout, this, &TfrmLogin::showPinWait);
    connect(cmbGroupName, &QComboBox::currentIndexChanged, this, [this] {
        fillHolders();
        cmbHolderName->setFocus();
    });
    connect(cmbHolderName, &QComboBox::activated, this, [this] { edtPIN->setFocus(); });
    // The wait is kept per holder, so the note is recomputed for the newly chosen one.
    connect(cmbHolderName, &QComboBox::currentIndexChanged, this, &TfrmLogin::showPinWait);
    connect(edtPIN, &QLineEdit::returnPressed, btnLogin, &QPushButton::click);
    connect(btnLogin, &QPushButton::clicked, this, &TfrmLogin::btnLoginClick);
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmLogin::centreOnScreen() {
    // On the screen, not over the main window: at the first login that window has
    // no place of its own yet. A screen smaller than the window shows its top left.
    const QScreen* screen =
        parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    QRect r(QPoint(), size());
    r.moveCenter(area.center());
    // The max keeps the top left on the screen: a 600-pixel-high window in a 560-pixel-high area
    // centres at top -20 and is moved to 0.
    move(std::max(r.left(), area.left()), std::max(r.top(), area.top()));
}

void TfrmLogin::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // The texts are translated on every showing.
    edtPIN->setFocus();
    ui::translate(this, s_);
}

void TfrmLogin::paintEvent(QPaintEvent* e) {
    // The picture is stretched over the whole dialog before the panel is painted.
    if (!picture_.isNull()) {
        QPainter p(this);
        p.drawPixmap(rect(), picture_);
    }
    QDialog::paintEvent(e);
}

void TfrmLogin::fillHolders() {
    // Cleared first, so with no group selected the holder list stays empty; currentData() of index
    // -1 is only an empty text.
    cmbHolderName->clear();
    const QString group = cmbGroupName->currentData().toString();
    if (cmbGroupName->currentIndex() < 0) return;
    try {
        for (const frame::ListEntry& h : frame::loginHolders(c_, group))
            cmbHolderName->addItem(h.name, h.key);
    } catch (const Error& e) {
        ui::showError(e, this);
    }
}

void TfrmLogin::btnLoginClick() {
    // With no group or holder chosen the click does nothing and shows nothing.
    if (cmbGroupName->currentText().isEmpty() || cmbHolderName->currentText().isEmpty()) return;
    const QString holderNo = cmbHolderName->currentData().toString();
    const QString groupNo = cmbGroupName->currentData().toString();
    try {
        // When the PIN is refused, nothing in the session is changed.
        if (!pinAccepted(holderNo)) return;
        // The provisioning below reads WorkYear and WorkMonth from the session after this call.
        s_.sys.setWorkDate(mocLogin->selectedDate());
        s_.sys.LoginHolderNo = holderNo;
        s_.sys.LoginName = cmbHolderName->currentText();
        if (host_) {
            // An unknown group gives an empty record and so denies every item; closing the month
            // is not in the permission table and is decided by its own right, inserted over the
            // map.
            QMap<QString, bool> enabled = frame::DecideBtn(frame::groupRow(c_, groupNo));
            enabled.insert(QStringLiteral("mnuCloseMonth"),
                           masterdata::groupHasRight(
                               c_, groupNo, QString::fromLatin1(masterdata::CloseMonthRight)));
            host_->applyPermissions(enabled);
        }
        prbLogo->setMinimum(0);
        prbLogo->setValue(0);
        prbLogo->setVisible(true);
        // The bar's maximum stays at its default until provisioning sets it; for a closed month
        // only the four host steps advance it.
        BarProgress progress(prbLogo);
        // A closed month keeps its rows as they were when it was closed.
        if (!leave::monthState(c_, s_.sys.WorkYear, s_.sys.WorkMonth).closed)
            analysis::provisionCardHolders(c_, s_.sys.WorkYear, s_.sys.WorkMonth, progress);
        // One step after each host call, which uses up the four steps reserved in setMaximum.
        if (host_) {
            host_->actRefresh();
            progress.setValue(progress.value() + 1);
            host_->formatDayColumns();
            progress.setValue(progress.value() + 1);
            host_->fillFilters();
            progress.setValue(progress.value() + 1);
            host_->actShowLan();
            progress.setValue(progress.value() + 1);
        }
    } catch (const Error& e) {
        // On any error LoginOK stays false and the dialog stays open for another try.
        ui::showError(e, this);
        return;
    }
    s_.sys.LoginOK = true;
    prbLogo->setVisible(false);
    accept();
}

bool TfrmLogin::pinAccepted(const QString& holderNo) {
    const QString pin = edtPIN->text();
    // Whatever the outcome, the typed PIN does not stay in the box.
    edtPIN->clear();
    // The PIN box was emptied above before the check, whatever the outcome.
    switch (frame::checkLogin(c_, s_.loginAttempts, holderNo, pin)) {
    case frame::PinLogin::Right:
        return true;
    case frame::PinLogin::Wrong:
    // After a wrong PIN, LoginAttempts may already impose a wait, which the note then shows.
    case frame::PinLogin::Waiting:
        showPinWait();
        return false;
    case frame::PinLogin::NoPin:
        // The holder number is quoted as a shell word, so the command shown can be pasted as it
        // stands.
        ui::showWarning(
            ui::messageText(
                QStringLiteral("PinNotSet"),
                QStringLiteral("This holder has no PIN yet. Set one first in the Holder "
                               "window, or with: gravo-cli pin --holder %1"))
                .arg(shellWord(holderNo)),
            this);
        return false;
    case frame::PinLogin::NewPinNeeded: {
        TfrmNewPin dialog(s_, this);
        // Cancelling the new-PIN dialog refuses the login. A PIN too short makes setFirstPin
        // throw, which btnLoginClick shows. If another desktop set a first PIN meanwhile, the
        // result is false and that PIN must be used.
        if (dialog.exec() != QDialog::Accepted) return false;
        // Another desktop may have set the first PIN meanwhile; then that one counts.
        return frame::setFirstPin(c_, holderNo, dialog.pin());
    }
    }
    return false;
}

void TfrmLogin::showPinWait() {
    // The wait counts for the holder now chosen in the combo, in milliseconds.
    const qint64 left = s_.loginAttempts.waitLeft(cmbHolderName->currentData().toString());
    labPinWait->setVisible(left > 0);
    if (left <= 0) {
        waitTimer_->stop();
        return;
    }
    // Rounded up to whole seconds, so a wait still running never shows 0 s: 1 ms shows 1 s, 1000
    // ms 1 s, and 1001 ms 2 s.
    labPinWait->setText(
        ui::messageText(QStringLiteral("PinWait"),
                        QStringLiteral("Too many wrong PINs: the next one is checked in %1 s."))
            .arg((left + 999) / 1000));
    // Restarted while a wait remains, so the note counts down every 250 ms and hides once the wait
    // is over.
    waitTimer_->start();
}

} // namespace gravo
