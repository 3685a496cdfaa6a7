/*
 * Builds the Database Setup window: a connection-string box, three radio buttons for the kind,
 * three sample buttons, and Test, OK and Cancel. On opening it reads DBType from the settings,
 * checks the matching radio button and fills the box with the stored DBString minus that kind's
 * prefix. Test and OK both rebuild the full string from the checked kind and the box through
 * setup::buildString and try to open it. OK stores the string and closes the window only when that
 * test passes. The checked radio button is the only record of the kind; selectType and
 * selectedType convert between it and DbType.
 */
#include "setup/TfrmDatabaseSetup.h"

#include "syslib/Session.h"
#include "ui/ApplyLanguage.h"
#include "ui/FileDialogs.h"
#include "ui/FileTypes.h"
#include "ui/Messages.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace gravo {

using setup::DbType;

TfrmDatabaseSetup::TfrmDatabaseSetup(Session& s, QWidget* parent)
    : GravoDialog(s, "frmDatabaseSetup", QStringLiteral("Database Setup"), parent) {
    resize(601, 237);
    using ui::tagged;
    auto* lay = new QGridLayout(this);
    lay->addWidget(tagged(new QLabel(QStringLiteral("Connection String :"), this), "lblString"), 0,
                   0);
    edtString = new QLineEdit(this);
    edtString->setObjectName(QStringLiteral("edtString"));
    edtString->setMaxLength(250);
    lay->addWidget(edtString, 0, 1, 1, 2);
    btnTest = new QPushButton(QStringLiteral("Test"), this);
    tagged(btnTest, "btnTest");
    lay->addWidget(btnTest, 0, 3);

    auto* grbSQL = new QGroupBox(QStringLiteral("SQL Command Type"), this);
    tagged(grbSQL, "grbSQL");
    auto* gl = new QVBoxLayout(grbSQL);
    rabAccess = new QRadioButton(QStringLiteral("SQLite File"), grbSQL);
    rabMsSql = new QRadioButton(QStringLiteral("PostgreSQL"), grbSQL);
    rabMySQL = new QRadioButton(QStringLiteral("ODBC"), grbSQL);
    tagged(rabAccess, "rabAccess");
    tagged(rabMsSql, "rabMsSql");
    tagged(rabMySQL, "rabMySQL");
    for (auto* r : {rabAccess, rabMsSql, rabMySQL})
        gl->addWidget(r);
    rabAccess->setChecked(true);
    lay->addWidget(grbSQL, 1, 0, 1, 2);

    auto* grbDefault = new QGroupBox(QStringLiteral("Default Sample"), this);
    tagged(grbDefault, "grbDefault");
    auto* dl = new QVBoxLayout(grbDefault);
    btnAccess = new QPushButton(QStringLiteral("SQLite File"), grbDefault);
    btnSQL = new QPushButton(QStringLiteral("PostgreSQL"), grbDefault);
    btnMySQL = new QPushButton(QStringLiteral("ODBC"), grbDefault);
    tagged(btnAccess, "btnAccess");
    tagged(btnSQL, "btnSQL");
    tagged(btnMySQL, "btnMySQL");
    for (auto* b : {btnAccess, btnSQL, btnMySQL})
        dl->addWidget(b);
    lay->addWidget(grbDefault, 1, 2, 1, 2);

    btnOk = new QPushButton(QStringLiteral("OK"), this);
    tagged(btnOk, "btnOk");
    btnOk->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    tagged(btnCancel, "btnCancel");
    lay->addWidget(btnOk, 2, 2);
    lay->addWidget(btnCancel, 2, 3);

    // The kind is read first because editTextFor strips that kind's prefix: DBType "0" with
    // DBString "Provider=SQLite;Data Source=/x/GRAVO.db" puts /x/GRAVO.db in the box.
    const DbType t = setup::dbTypeFromText(
        s_.ReadSetting(QStringLiteral("Database"), QStringLiteral("DBType"), QStringLiteral("0")));
    selectType(t);
    edtString->setText(setup::editTextFor(s_.sys.DBString, t));
    wire();
}

void TfrmDatabaseSetup::wire() {
    // Only success is reported here; connectionTest shows the failure message itself.
    connect(btnTest, &QPushButton::clicked, this, [this] {
        if (connectionTest())
            ui::ShowInfo(ui::messageText(QStringLiteral("Connect"),
                                         QStringLiteral("Connect Database Successfully!")),
                         this);
    });
    connect(btnOk, &QPushButton::clicked, this, &TfrmDatabaseSetup::btnOkClick);
    // Cancel clears DBConnected, the flag storeConnection sets, before closing the window.
    connect(btnCancel, &QPushButton::clicked, this, [this] {
        s_.sys.DBConnected = false;
        reject();
    });
    connect(btnAccess, &QPushButton::clicked, this, &TfrmDatabaseSetup::btnAccessClick);
    // Each sample button checks its kind before filling the box, so Test or OK later puts that
    // kind's prefix before the sample.
    connect(btnSQL, &QPushButton::clicked, this, [this] {
        selectType(DbType::PostgreSQL);
        edtString->setText(setup::sampleServer());
    });
    connect(btnMySQL, &QPushButton::clicked, this, [this] {
        selectType(DbType::ODBC);
        edtString->setText(setup::sampleOdbc());
    });
}

void TfrmDatabaseSetup::btnAccessClick() {
    // The dialog starts at GRAVO.db in the application's folder, and DontConfirmOverwrite lets an
    // existing database file be picked without an overwrite warning.
    const QString f = ui::getSaveFileName(
        this, QString(), s_.sys.AppPath + QStringLiteral("GRAVO.db"),
        ui::fileFilter(s_, {"SQLite", "SQLite database", {QStringLiteral("db")}}), nullptr,
        QFileDialog::DontConfirmOverwrite);
    // An empty name, from a cancelled dialog, leaves the kind and the text as they were.
    if (f.isEmpty()) return;
    selectType(DbType::SQLite);
    edtString->setText(setup::sampleFile(f));
}

// Any kind other than PostgreSQL or ODBC checks rabAccess. The three buttons share one group box,
// so checking one unchecks the others.
void TfrmDatabaseSetup::selectType(DbType t) {
    (t == DbType::PostgreSQL ? rabMsSql
     : t == DbType::ODBC     ? rabMySQL
                             : rabAccess)
        ->setChecked(true);
}

DbType TfrmDatabaseSetup::selectedType() const {
    // With neither rabMsSql nor rabMySQL checked the kind is SQLite, the same default the
    // constructor and dbTypeFromText use.
    return rabMsSql->isChecked()   ? DbType::PostgreSQL
           : rabMySQL->isChecked() ? DbType::ODBC
                                   : DbType::SQLite;
}

QString TfrmDatabaseSetup::builtString() const {
    return setup::buildString(selectedType(), edtString->text());
}

bool TfrmDatabaseSetup::connectionTest() {
    // testConnection returns an empty text on success. A reason it returns is not shown; the user
    // sees only the DisConnect message.
    if (!setup::testConnection(s_, builtString()).isEmpty()) {
        ui::ShowInfo(ui::messageText(QStringLiteral("DisConnect"),
                                     QStringLiteral("Connect Database Error!")),
                     this);
        return false;
    }
    return true;
}

void TfrmDatabaseSetup::btnOkClick() {
    // After a failed test the window stays open with its text. Both the test and the stored string
    // come from the same kind and box text.
    if (!connectionTest()) return;
    setup::storeConnection(s_, selectedType(), builtString());
    accept();
}

} // namespace gravo
