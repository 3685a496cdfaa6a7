/*
 * Edits the In/Out source settings: a connection string with its source type on the address page,
 * and table and column names for punches, gates, cards and departments on three mapping pages. The
 * constructor reads an InOutMapping from the settings, builds every page, copies the mapping into
 * the controls and only then connects the buttons. fieldDefs ties each edit's object name to a
 * mapping member, so mappingToFields and fieldsToMapping move values both ways, and preset buttons
 * round-trip through them. OK writes anything only after a connection test succeeds.
 */
#include "inout/TfrmInOutSetup.h"

#include "db/ConnectionString.h"
#include "inout/InOutSource.h"
#include "syslib/Error.h"
#include "syslib/Session.h"
#include "ui/FileDialogs.h"
#include "ui/FileTypes.h"
#include "ui/MasterPageUi.h"
#include "ui/Messages.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace gravo {

using ui::tagged;

namespace {

// Each mapping field: control name, caption, the mapping member it edits.
struct FieldDef {
    // Object name of the edit as registered in fields by mappingPage. Every name here must be
    // created by one of the mappingPage calls, because both copy loops use the looked-up edit
    // without checking it.
    const char* control;
    // Pointer to the QString member of InOutMapping that this edit shows and sets.
    QString inout::InOutMapping::*member;
};
// Each entry is handled on its own, so their order does not matter; the punch and gate entries
// share the tabInOut page.
const FieldDef fieldDefs[] = {
    {"edtTableName", &inout::InOutMapping::punchTable},
    {"edtControllerID", &inout::InOutMapping::punchGateNo},
    {"edtControllerName", &inout::InOutMapping::punchGateName},
    {"edtCardNo", &inout::InOutMapping::punchCard},
    {"edtIODate", &inout::InOutMapping::punchDate},
    {"edtIOTime", &inout::InOutMapping::punchTime},
    {"edtNo1", &inout::InOutMapping::punchNo1},
    {"edtNo2", &inout::InOutMapping::punchNo2},
    {"edtGateTable", &inout::InOutMapping::gateTable},
    {"edtGateNo", &inout::InOutMapping::gateNo},
    {"edtGateName", &inout::InOutMapping::gateName},
    {"edtCardTableName", &inout::InOutMapping::cardTable},
    {"edtCardCardNo", &inout::InOutMapping::cardCard},
    {"edtHolderName", &inout::InOutMapping::cardHolder},
    {"edtHolderNo", &inout::InOutMapping::cardHolderNo},
    {"edtCardDepartNo", &inout::InOutMapping::cardDepartment},
    {"edtDepartTableName", &inout::InOutMapping::departTable},
    {"edtDepartmentNo", &inout::InOutMapping::departNo},
    {"edtDepartmentName", &inout::InOutMapping::departName},
};

} // namespace

TfrmInOutSetup::TfrmInOutSetup(Session& s, QWidget* parent)
    : GravoDialog(s, "frmInOutSetup", QStringLiteral("In/Out Data Path Setup"), parent) {
    resize(620, 380);
    mapping_ = inout::InOutMapping::read(s_.SysIni, QString::fromLatin1(inout::KindQln47c));
    auto* lay = new QVBoxLayout(this);
    pages = new QTabWidget(this);
    pages->setObjectName(QStringLiteral("pgcInOut"));
    lay->addWidget(pages);
    // Both builders must run before showSettings and wire, which use the edits, radio buttons and
    // preset buttons that the builders create.
    buildAddressPage();
    buildMappingPages();
    btnOk = button("btnOk", QStringLiteral("OK"));
    btnCancel = button("btnCancel", QStringLiteral("Cancel"));
    lay->addLayout(buttonRow({btnOk, btnCancel}));
    showSettings();
    wire();
}

void TfrmInOutSetup::buildAddressPage() {
    auto* address = ui::addTranslatedPage(pages, "tabAddress", QStringLiteral("Database Address"));
    auto* al = new QGridLayout(address);
    al->addWidget(tagged(new QLabel(QStringLiteral("Connection String :"), address), "lblString"),
                  0, 0);
    edtString = new QLineEdit(address);
    edtString->setObjectName(QStringLiteral("edtString"));
    edtString->setMaxLength(250);
    al->addWidget(edtString, 0, 1, 1, 3);
    auto* grbSQL = tagged(new QGroupBox(QStringLiteral("SQL Command Type"), address), "grbSQL");
    auto* gl = new QVBoxLayout(grbSQL);
    rabAccess = tagged(new QRadioButton(QStringLiteral("Database File"), grbSQL), "rabAccess");
    rabMsSql = tagged(new QRadioButton(QStringLiteral("PostgreSQL"), grbSQL), "rabMsSql");
    rabMySQL = tagged(new QRadioButton(QStringLiteral("ODBC"), grbSQL), "rabMySQL");
    rabLogFile =
        tagged(new QRadioButton(QStringLiteral("Terminal Log File"), grbSQL), "rabLogFile");
    // Sharing one group box, the four radio buttons are auto-exclusive, so checking one unchecks
    // the others; dbType maps them to the codes "0" to "3".
    for (auto* r : {rabAccess, rabMsSql, rabMySQL, rabLogFile})
        gl->addWidget(r);
    al->addWidget(grbSQL, 1, 0, 1, 2);
    auto* grbDefault =
        tagged(new QGroupBox(QStringLiteral("Default Sample"), address), "grbDefault");
    auto* dl = new QVBoxLayout(grbDefault);
    btnAccess = tagged(new QPushButton(QStringLiteral("Database File"), grbDefault), "btnAccess");
    btnSQL = tagged(new QPushButton(QStringLiteral("PostgreSQL"), grbDefault), "btnSQL");
    btnMySQL = tagged(new QPushButton(QStringLiteral("ODBC"), grbDefault), "btnMySQL");
    // These sample buttons only fill the connection field and check the matching radio button;
    // they neither test nor save.
    for (auto* b : {btnAccess, btnSQL, btnMySQL})
        dl->addWidget(b);
    al->addWidget(grbDefault, 1, 2);
    btnTest = tagged(new QPushButton(QStringLiteral("Test"), address), "btnTest");
    al->addWidget(btnTest, 1, 3, Qt::AlignBottom);
}

void TfrmInOutSetup::buildMappingPages() {
    // Each call creates one page, its edits and four preset buttons named "btn" plus prefix plus
    // suffix, such as "btnInOutTrevik".
    mappingPage("tabInOut", QStringLiteral("In / Out Data"),
                {{"edtTableName", "Table Name"},
                 {"edtControllerID", "Controller ID"},
                 {"edtControllerName", "Controller Name"},
                 {"edtCardNo", "Card No"},
                 {"edtIODate", "In /Out Date"},
                 {"edtIOTime", "In /Out Time"},
                 {"edtNo1", "No1"},
                 {"edtNo2", "No2"},
                 {"edtGateTable", "Gate Table"},
                 {"edtGateNo", "Gate No"},
                 {"edtGateName", "Gate Name"}},
                "InOut");
    mappingPage("tabCard", QStringLiteral("Card Data"),
                {{"edtCardTableName", "Table Name"},
                 {"edtCardCardNo", "Card No"},
                 {"edtHolderName", "Holder"},
                 {"edtHolderNo", "Holder No"},
                 {"edtCardDepartNo", "Department No"}},
                "Card");
    mappingPage("tabDepart", QStringLiteral("Department"),
                {{"edtDepartTableName", "Table Name"},
                 {"edtDepartmentNo", "Department No"},
                 {"edtDepartmentName", "Department Name"}},
                "Depart");
    // The button members are looked up by the names mappingPage built; a name it did not build
    // gives null.
    btnInOutTrevik = presetButtons.value(QStringLiteral("btnInOutTrevik"));
    btnInOutQln47c = presetButtons.value(QStringLiteral("btnInOutQln47c"));
    btnCardTrevik = presetButtons.value(QStringLiteral("btnCardTrevik"));
    btnCardQln47c = presetButtons.value(QStringLiteral("btnCardQln47c"));
    btnDepartTrevik = presetButtons.value(QStringLiteral("btnDepartTrevik"));
    btnDepartQln47c = presetButtons.value(QStringLiteral("btnDepartQln47c"));
}

// The field shows the part after the provider prefix, so that saving twice
// stores the same string.
void TfrmInOutSetup::showSettings() {
    // Only "1", "2" and "3" are kept; any other stored value, empty included, selects the database
    // file type "0".
    const QString type = mapping_.dbType == QLatin1String("1") ||
                                 mapping_.dbType == QLatin1String("2") ||
                                 mapping_.dbType == QLatin1String("3")
                             ? mapping_.dbType
                             : QStringLiteral("0");
    (type == QLatin1String("1")   ? rabMsSql
     : type == QLatin1String("2") ? rabMySQL
     : type == QLatin1String("3") ? rabLogFile
                                  : rabAccess)
        ->setChecked(true);
    // The connection field stays blank when no DBString was ever saved, rather than showing
    // whatever read put in dbString.
    if (s_.SysIni.hasKey(QStringLiteral("InOutData"), QStringLiteral("DBString")))
        edtString->setText(inout::connectionField(type, mapping_.dbString));
    mappingToFields();
}

void TfrmInOutSetup::wire() {
    connect(btnTest, &QPushButton::clicked, this, [this] {
        // TestConnect shows failure messages itself, so only success is reported here.
        if (TestConnect())
            ui::ShowInfo(ui::messageText(QStringLiteral("Connect"),
                                         QStringLiteral("Connect Database Successfully!")),
                         this);
    });
    connect(btnOk, &QPushButton::clicked, this, &TfrmInOutSetup::btnOkClick);
    // Cancel closes without writing the settings.
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnAccess, &QPushButton::clicked, this, &TfrmInOutSetup::btnAccessClick);
    connect(btnSQL, &QPushButton::clicked, this, &TfrmInOutSetup::btnSQLClick);
    connect(btnMySQL, &QPushButton::clicked, this, &TfrmInOutSetup::btnMySQLClick);
}

void TfrmInOutSetup::btnAccessClick() {
    const QString f = ui::getOpenFileName(
        s_, this, QString(), s_.sys.AppPath,
        ui::fileFilter(s_, {"InOutDatabase",
                            "In/Out database",
                            {QStringLiteral("mdb"), QStringLiteral("accdb"), QStringLiteral("db"),
                             QStringLiteral("sqlite"), QStringLiteral("dat")}}));
    // Nothing changes when no file name comes back.
    if (f.isEmpty()) return;
    // A terminal's punch log is a source of its own kind.
    if (f.endsWith(QLatin1String(".dat"), Qt::CaseInsensitive)) {
        rabLogFile->setChecked(true);
        edtString->setText(f);
        return;
    }
    rabAccess->setChecked(true);
    // .mdb and .accdb files get a connection value with a Jet password from the SamplePassword
    // setting and a trailing space; .db and .sqlite files are entered as the bare path.
    const bool access = f.endsWith(QLatin1String(".mdb"), Qt::CaseInsensitive) ||
                        f.endsWith(QLatin1String(".accdb"), Qt::CaseInsensitive);
    edtString->setText(
        access ? db::connectionValue(f) + QStringLiteral(";Jet OLEDB:Database Password=") +
                     s_.ReadSetting(QStringLiteral("InOutData"), QStringLiteral("SamplePassword"),
                                    QStringLiteral("vorkt")) +
                     QLatin1Char(' ')
               : f);
}

void TfrmInOutSetup::btnSQLClick() {
    rabMsSql->setChecked(true);
    // The sample names localhost and catalog TREVIK, and takes the password and user from the
    // SamplePassword and SampleUser settings.
    edtString->setText(
        QStringLiteral("%1;Initial Catalog=TREVIK;Password=%2;User ID=%3")
            .arg(QStringLiteral("localhost"),
                 s_.ReadSetting(QStringLiteral("InOutData"), QStringLiteral("SamplePassword"),
                                QStringLiteral("vorkt")),
                 s_.ReadSetting(QStringLiteral("InOutData"), QStringLiteral("SampleUser"),
                                QStringLiteral("admin"))));
}

void TfrmInOutSetup::btnMySQLClick() {
    rabMySQL->setChecked(true);
    edtString->setText(QStringLiteral("DSN=TREVIK"));
}

QWidget* TfrmInOutSetup::mappingPage(const char* name, const QString& caption,
                                     const QList<QPair<const char*, const char*>>& rows,
                                     const char* buttonPrefix) {
    auto* page = ui::addTranslatedPage(pages, name, caption);
    auto* lay = new QHBoxLayout(page);
    auto* grbField = new QGroupBox(QStringLiteral("Field Name"), page);
    // Group box names derive from the page name: "tabCard" gives "tabCardField" and
    // "tabCardSample".
    grbField->setObjectName(QString::fromLatin1(name) + QStringLiteral("Field"));
    grbField->setProperty("tag", 1);
    auto* form = new QFormLayout(grbField);
    for (const auto& [control, label] : rows) {
        auto* edit = new QLineEdit(grbField);
        edit->setObjectName(QString::fromLatin1(control));
        auto* lab = new QLabel(QString::fromLatin1(label), grbField);
        // The label's name replaces the control's first three characters with "lab", so
        // "edtCardNo" becomes "labCardNo".
        lab->setObjectName(QStringLiteral("lab") + QString::fromLatin1(control).mid(3));
        lab->setProperty("tag", 1);
        form->addRow(lab, edit);
        // fields is keyed by object name, which is how fieldDefs reaches each edit.
        fields.insert(edit->objectName(), edit);
    }
    lay->addWidget(grbField, 1);
    auto* grbSample = new QGroupBox(QStringLiteral("Default Sample"), page);
    grbSample->setObjectName(QString::fromLatin1(name) + QStringLiteral("Sample"));
    grbSample->setProperty("tag", 1);
    auto* sl = new QVBoxLayout(grbSample);
    // Every page offers every preset; whichever page it is pressed on, a preset
    // fills all three pages.
    const struct {
        const char* suffix;
        const char* caption;
        const char* preset;
    } presets[] = {{"Trevik", "TREVIK", inout::KindTrevik},
                   {"Qln47c", "QLN47C", inout::KindQln47c},
                   {"Att2000", "att2000 (fingerprint)", inout::PresetAtt2000},
                   {"AttLog", "Terminal Log", inout::PresetAttLog}};
    // Three pages with four presets each make twelve buttons, and each one is stored in
    // presetButtons under its object name.
    for (const auto& p : presets) {
        const QString objectName =
            QStringLiteral("btn") + QLatin1String(buttonPrefix) + QLatin1String(p.suffix);
        auto* b = tagged(new QPushButton(QString::fromUtf8(p.caption), grbSample),
                         objectName.toLatin1().constData());
        sl->addWidget(b);
        presetButtons.insert(objectName, b);
        const QString preset = QString::fromLatin1(p.preset);
        // this-> is needed because inside the lambda the captured QString preset hides the member
        // function of the same name.
        connect(b, &QPushButton::clicked, this, [this, preset] { this->preset(preset); });
    }
    sl->addStretch();
    lay->addWidget(grbSample);
    return page;
}

void TfrmInOutSetup::mappingToFields() {
    // Each member pointer picks the mapping value for its edit; fieldsToMapping below walks the
    // same table the other way.
    for (const FieldDef& f : fieldDefs)
        fields.value(QString::fromLatin1(f.control))->setText(mapping_.*f.member);
}

void TfrmInOutSetup::fieldsToMapping() {
    for (const FieldDef& f : fieldDefs)
        mapping_.*f.member = fields.value(QString::fromLatin1(f.control))->text();
}

void TfrmInOutSetup::preset(const QString& kind) {
    // The current edits go into mapping_ first, so the preset starts from what was typed rather
    // than from the stored values; the result is then shown again on all three pages.
    fieldsToMapping();
    mapping_.applyPreset(kind);
    mappingToFields();
}

// These handlers do the same as pressing the matching preset button on any page.
void TfrmInOutSetup::btnInOutTrevikClick() {
    preset(QString::fromLatin1(inout::KindTrevik));
}
void TfrmInOutSetup::btnInOutAtt2000Click() {
    preset(QString::fromLatin1(inout::PresetAtt2000));
}
void TfrmInOutSetup::btnInOutQln47cClick() {
    preset(QString::fromLatin1(inout::KindQln47c));
}

QString TfrmInOutSetup::dbType() const {
    // The first checked button in this order wins, and with none checked the type is "0".
    return rabMsSql->isChecked()     ? QStringLiteral("1")
           : rabMySQL->isChecked()   ? QStringLiteral("2")
           : rabLogFile->isChecked() ? QStringLiteral("3")
                                     : QStringLiteral("0");
}

QString TfrmInOutSetup::builtString() const {
    // connectionFromField is the counterpart of connectionField in showSettings: it rebuilds the
    // stored string from the type and the field.
    return inout::connectionFromField(dbType(), edtString->text());
}

bool TfrmInOutSetup::TestConnect() {
    try {
        // The test uses what the dialog shows, not the saved settings, so an unsaved string can be
        // tried.
        inout::openInOutSource(builtString(), s_.sys.AppPath); // opened and closed again
        return true;
    } catch (const Error& e) {
        // The reason follows the headline: a file's path and whether it is missing
        // or unreadable, or the server's answer (never the password).
        ui::ShowInfo(ui::messageText(QStringLiteral("DisConnect"),
                                     QStringLiteral("Connect Database Error!")) +
                         QLatin1Char('\n') + e.text(),
                     this);
        // Only Error is caught here; the message adds e.text() under the DisConnect headline.
        return false;
    }
}

void TfrmInOutSetup::btnOkClick() {
    // A failed test leaves the dialog open and the settings unwritten.
    if (!TestConnect()) return;
    // The mapping takes the fields, the type code and the rebuilt string, and then goes to the
    // settings in one write.
    fieldsToMapping();
    mapping_.dbType = dbType();
    mapping_.dbString = builtString();
    mapping_.write(s_.SysIni);
    accept();
}

} // namespace gravo
