/*
 * Drives the real login window, TfrmLogin, alongside a TfrmMain on a fixture whose date is
 * 2004-02-10. The onModal handlers answer the modal new-PIN dialog, and the boxes and kinds lists
 * collect the texts and icons of the messages shown. The tests check the first admin login, the
 * refusal of holders without a PIN, the waiting hint after wrong PINs, where the window opens, and
 * whether calendars and file dialogs follow the language in force. s->loginAttempts keeps the
 * wrong-PIN count across login windows.
 */
#include "frame/Login.h"
#include "frame/TfrmLogin.h"
#include "frame/TfrmMain.h"
#include "frame/TfrmNewPin.h"
#include "leave/TfrmLeaveInput.h"
#include "support/Gui.h"
#include "support/TestDb.h"
#include "support/WindowFixture.h"
#include "syslib/Pin.h"
#include "ui/FileTypes.h"

#include <QCalendarWidget>
#include <QCoreApplication>
#include <QDateEdit>
#include <QScreen>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using gravo::test::named;

using namespace gravo;
using namespace gravo::test;

namespace {

class LoginWindow : public WindowFixture {
protected:
    LoginWindow() : WindowFixture(QDate(2004, 2, 10)) {}
    void SetUp() override {
        WindowFixture::SetUp();
        // The main window is built after the fixture's SetUp, because it needs the session and
        // connection that SetUp prepares.
        main = std::make_unique<TfrmMain>(*s, c);
    }
    std::unique_ptr<TfrmMain> main;
    // Presses Login with a PIN; true when the window let the holder in.
    bool tryPin(TfrmLogin& w, const QString& pin) {
        // The flag is cleared first, so a login that succeeded earlier cannot make this try look
        // successful.
        s->sys.LoginOK = false;
        named<QLineEdit>(&w, "edtPIN")->setText(pin);
        w.btnLoginClick();
        EXPECT_TRUE(named<QLineEdit>(&w, "edtPIN")
                        ->text()
                        .isEmpty()); // the typed PIN never stays in the box
        return s->sys.LoginOK;
    }
    QString adminPin() {
        return scalar(c, "Select HolderPIN From HolderData Where HolderNo = '0000'").toString();
    }
};

// Fails the test if a new-PIN window opens within the next moments.
struct NoNewPinWindow {
    NoNewPinWindow() {
        // The handler only records that a new-PIN dialog appeared and rejects it, so a dialog
        // opened by mistake cannot block the test.
        onModal<TfrmNewPin>(
            [this](TfrmNewPin* d) {
                asked = true;
                d->reject();
            },
            300);
    }
    ~NoNewPinWindow() {
        // Waits 400 ms, longer than the 300 ms given to onModal, so the watch has ended before the
        // next test installs its own.
        waitFor([] { return false; }, 400); // let the watch run out before the next test
        EXPECT_FALSE(asked);
    }
    bool asked = false;
};

} // namespace

TEST_F(LoginWindow, FirstAdminLoginForcesAPinThatTheNextLoginNeeds) {
    TfrmLogin cancelled(*s, c, main.get());
    // Cancelling the new-PIN dialog refuses the login and stores nothing.
    onModal<TfrmNewPin>([](TfrmNewPin* d) { named<QPushButton>(d, "btnCancel")->click(); });
    EXPECT_FALSE(tryPin(cancelled, ""));
    EXPECT_EQ(adminPin(), "");

    TfrmLogin w(*s, c, main.get());
    ASSERT_EQ(named<QComboBox>(&w, "cmbHolderName")->currentText(), "admin");
    onModal<TfrmNewPin>([](TfrmNewPin* d) {
        EXPECT_EQ(d->windowTitle(), "New PIN");
        // Two rejected pairs come first, one mismatched and one too short. Each is refused with a
        // warning while the dialog stays open; the third pair is accepted.
        for (auto [first, second] : {std::pair{"2468", "2469"}, {"246", "246"}, {"2468", "2468"}}) {
            named<QLineEdit>(d, "edtNewPIN")->setText(first);
            named<QLineEdit>(d, "edtConfirmPIN")->setText(second);
            named<QPushButton>(d, "btnOk")->click();
        }
    });
    EXPECT_TRUE(tryPin(w, ""));
    EXPECT_EQ(boxes, (QStringList{"The two PINs differ!",
                                  "A PIN needs at least 4 characters, not only blanks!"}));
    EXPECT_EQ(kinds, (QList<ui::BoxKind>{ui::BoxKind::Warning, ui::BoxKind::Warning}));
    EXPECT_EQ(checkPin(adminPin(), "2468"), PinCheck::Right);
    // Once logged in as admin, the group-level menu is enabled, as the admin group's rights
    // decide.
    EXPECT_TRUE(main->item("mnuGroupLevel")->isEnabled());

    TfrmLogin again(*s, c, main.get());
    {
        // With a PIN now stored, neither an empty nor a wrong PIN may bring the dialog back.
        NoNewPinWindow guard;
        EXPECT_FALSE(tryPin(again, ""));
        EXPECT_FALSE(tryPin(again, "1357"));
    }
    EXPECT_TRUE(tryPin(again, "2468"));
    // The count is still the two warnings from the new-PIN dialog.
    EXPECT_EQ(boxes.size(), 2); // wrong PINs stay silent
}

TEST_F(LoginWindow, HolderWithoutPinIsRefusedWithAMessage) {
    c.run("Insert Into HolderData (HolderNo, HolderName, GroupNo) Values ('7', 'Al', '0000')");
    TfrmLogin w(*s, c, main.get());
    named<QComboBox>(&w, "cmbHolderName")
        ->setCurrentIndex(named<QComboBox>(&w, "cmbHolderName")->findData("7"));
    ASSERT_EQ(named<QComboBox>(&w, "cmbHolderName")->currentText(), "Al");
    {
        NoNewPinWindow guard;
        EXPECT_FALSE(tryPin(w, ""));
        EXPECT_FALSE(tryPin(w, "1234"));
    }
    ASSERT_EQ(boxes.size(), 2);
    // The holder's own number, ready to type; a refused input's icon.
    EXPECT_TRUE(boxes[0].endsWith("gravo-cli pin --holder 7")) << boxes[0].toStdString();
    EXPECT_EQ(kinds[0], ui::BoxKind::Warning);
    // The refusal leaves the holder's PIN empty.
    EXPECT_EQ(scalar(c, "Select HolderPIN From HolderData Where HolderNo = '7'").toString(), "");
}

TEST_F(LoginWindow, ThreeWrongPinsMakeEachFurtherTryWaitLonger) {
    qint64 now = 0;
    s->loginAttempts.setClock([&] { return now; });
    frame::setHolderPin(c, "0000", "2468");
    TfrmLogin w(*s, c, main.get());
    for (int i = 0; i < 3; ++i) {
        // The hint stays hidden for the first three tries, because only the third failure starts a
        // wait.
        EXPECT_FALSE(named<QLabel>(&w, "labPinWait")->isVisibleTo(&w)) << i;
        EXPECT_FALSE(tryPin(w, "1111"));
    }
    EXPECT_TRUE(named<QLabel>(&w, "labPinWait")->isVisibleTo(&w));
    EXPECT_TRUE(named<QLabel>(&w, "labPinWait")->text().contains("1 s"))
        << named<QLabel>(&w, "labPinWait")->text().toStdString();
    // The third failure at 0 set a 1000 ms wait, so the right PIN at 999 is still refused without
    // being checked.
    now = 999;
    EXPECT_FALSE(tryPin(w, "2468")); // the right PIN is not even looked at yet
    now = 1000;
    // At 1000 the fourth failure sets a 2000 ms wait, ending at 3000. That is why 2999 still
    // refuses.
    EXPECT_FALSE(tryPin(w, "1111"));
    EXPECT_TRUE(named<QLabel>(&w, "labPinWait")->text().contains("2 s"));
    now = 2999;
    EXPECT_FALSE(tryPin(w, "2468"));
    now = 3000;
    // The hint hides on its own timer, with no further click, once the wait is over.
    EXPECT_TRUE(waitFor([&] { return !named<QLabel>(&w, "labPinWait")->isVisibleTo(&w); },
                        2000)); // the hint goes by itself
    EXPECT_TRUE(tryPin(w, "2468"));
    EXPECT_TRUE(boxes.isEmpty());

    // The count outlives the window: Logout and a new login window do not reset it.
    s->sys.LoginOK = false;
    for (int i = 0; i < 3; ++i)
        tryPin(w, "1111");
    // The new window shares s->loginAttempts, so three wrong PINs made in the old window block the
    // right PIN here.
    TfrmLogin next(*s, c, main.get());
    EXPECT_FALSE(tryPin(next, "2468"));
}

TEST_F(LoginWindow, OpensCentredOnTheScreenNotOverTheMainWindow) {
    main->show();
    // The main window is moved off centre, so a login centred over it would fail the check.
    main->move(500, 400); // the main window is not where the login must be
    TfrmLogin w(*s, c, main.get());
    w.show();
    const QPoint centre = w.screen()->availableGeometry().center();
    // A few pixels of tolerance cover frame rounding.
    EXPECT_LE((w.frameGeometry().center() - centre).manhattanLength(), 4)
        << w.frameGeometry().center().x() << "," << w.frameGeometry().center().y();
}

TEST_F(LoginWindow, CalendarsPickersAndFileDialogsSpeakTheLanguageInForce) {
    // Reads Qt's own translation of the file dialog's folder type name. It tells whether Qt's
    // translations were loaded for the language.
    const auto folder = [] {
        return QCoreApplication::translate("QAbstractFileIconProvider", "Folder",
                                           "All other platforms");
    };
    s->openLanguage("CHT");
    {
        TfrmLogin w(*s, c, main.get());
        w.show();
        EXPECT_EQ(named<QCalendarWidget>(&w, "mocLogin")->locale().language(), QLocale::Chinese);
        EXPECT_EQ(named<QCalendarWidget>(&w, "mocLogin")->locale().territory(), QLocale::Taiwan);
        // A date picker's calendar is a window of its own.
        TfrmLeaveInput leave(*ctx);
        leave.show();
        EXPECT_EQ(named<QDateEdit>(&leave, "picDate")->calendarWidget()->locale().language(),
                  QLocale::Chinese);
        EXPECT_EQ(named<QDateEdit>(&leave, "picDate")->locale().language(), QLocale::Chinese);
        // The file dialog's own words, its type names and the filters of ours.
        EXPECT_EQ(folder(), QString::fromUtf8("資料夾"));
        EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:"),
                  QString::fromUtf8("尋找於："));
        // fileFilter translates the label and then lists each extension as a pattern.
        EXPECT_EQ(ui::fileFilter(*s, {"Pictures", "Pictures", {"jpg", "png"}}),
                  QString::fromUtf8("圖片 (*.jpg *.png)"));
    }
    s->openLanguage("ENG");
    TfrmLogin w(*s, c, main.get());
    w.show();
    EXPECT_EQ(named<QCalendarWidget>(&w, "mocLogin")->locale().language(), QLocale::English);
    // After switching to ENG, Qt's texts and our filters are back in English.
    EXPECT_EQ(folder(), "Folder");
    EXPECT_EQ(ui::fileFilter(*s, {"Pictures", "Pictures", {"jpg"}}), "Pictures (*.jpg)");
}
