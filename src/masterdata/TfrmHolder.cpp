/*
 * Holder Management shows two tabs, departments and holders, each a master page whose grid and
 * form are driven by an EditingPage. Department saves and deletes go through DepartmentHooks, and
 * holder saves and deletes go through this dialog itself as the holders' hooks; both call a
 * masterdata::Holders service that is rebuilt on each call from the session's work year, work
 * month and login holder. Fields the bindings do not cover (the PIN, the photo path, and the join
 * and leave dates) are filled in extraToEdit and collected in extraFromEdit and save, with the
 * dates kept through the leave module. The four code combos are refilled whenever departments
 * change, so the holder form offers only current departments.
 */
#include "masterdata/TfrmHolder.h"

#include "leave/Entitlements.h"
#include "masterdata/Holders.h"
#include "masterdata/Lookups.h"
#include "syslib/Pin.h"
#include "syslib/Session.h"
#include "ui/FileDialogs.h"
#include "ui/FileTypes.h"
#include "ui/Messages.h"
#include "ui/PrintUi.h"
#include "ui/WindowContext.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace gravo {

using ui::Binding;

static QPixmap noPhoto() {
    QPixmap p(96, 120);
    p.fill(QColor(225, 230, 236));
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setBrush(QColor(160, 170, 182));
    g.setPen(Qt::NoPen);
    g.drawEllipse(QPointF(48, 42), 20, 22);
    g.drawRoundedRect(QRectF(18, 70, 60, 50), 24, 24);
    return p;
}

TfrmHolder::TfrmHolder(ui::WindowContext& ctx, QWidget* parent)
    : GravoDialog(ctx.session(), "frmHolder", QStringLiteral("Holder Management"), parent),
      ctx_(ctx) {
    auto* lay = new QVBoxLayout(this);
    pgcHolder = new QTabWidget(this);
    pgcHolder->setObjectName(QStringLiteral("pgcHolder"));
    lay->addWidget(pgcHolder);
    resize(760, 520);
    buildDepartmentPage();
    buildHolderPage();
    // The combos are filled before the holder editor binds them and before the holder rows are
    // reloaded into them.
    fillCombos();
    makeHolderEditor();
    wire();
    departments->reload();
    departments->toEdit();
    holders->reload();
    holders->toEdit();
    pgcHolder->setCurrentIndex(1); // opens on the holders
}

void TfrmHolder::buildDepartmentPage() {
    QWidget* tab = ui::addTranslatedPage(pgcHolder, "tbsDepartment", QStringLiteral("Department"));
    (new QVBoxLayout(tab))
        ->addWidget(
            (departmentPage = ui::makeMasterPage(tab, QStringLiteral("Department"), false, true))
                .page);
    departmentPage.panel->setObjectName(QStringLiteral("pnlDepartmentData"));
    QLineEdit* deptNo =
        departmentPage.line(QStringLiteral("edtDepartmentNo"), QStringLiteral("labDepartmentNo"),
                            QStringLiteral("No"), 10);
    QLineEdit* deptName =
        departmentPage.line(QStringLiteral("edtDepartmentName"),
                            QStringLiteral("labDepartmentName"), QStringLiteral("Name"), 50);
    QLineEdit* deptRemarks =
        departmentPage.line(QStringLiteral("edtDepartmentRemarks"),
                            QStringLiteral("labDepartmentRemarks"), QStringLiteral("Remarks"), 50);
    // The department grid shows only the name column; the number and remarks are seen in the form.
    departments = new ui::EditingPage(service().departments(), departmentPage.view,
                                      {QStringLiteral("DepartmentName")}, departmentPage.panel,
                                      deptNo, departmentPage.buttons, this);
    departments->bind(QStringLiteral("DepartmentNo"), deptNo, Binding::Kind::Text, true);
    departments->bind(QStringLiteral("DepartmentName"), deptName, Binding::Kind::Text, true, true);
    departments->bind(QStringLiteral("Remarks"), deptRemarks, Binding::Kind::Text, false, true);
    // Department saves and deletes reach the service through departmentHooks_ rather than the
    // record store.
    departments->setHooks(&departmentHooks_);
}

void TfrmHolder::buildHolderPage() {
    QWidget* tab = ui::addTranslatedPage(pgcHolder, "tbsHolder", QStringLiteral("Holder"));
    (new QVBoxLayout(tab))
        ->addWidget(
            (holderPage = ui::makeMasterPage(tab, QStringLiteral("Holder"), false, true)).page);
    holderPage.panel->setObjectName(QStringLiteral("pnlHolder"));
    ui::MasterPage& h = holderPage;
    h.line(QStringLiteral("edtHolderNo"), QStringLiteral("labHolderNo"), QStringLiteral("No"), 10);
    h.line(QStringLiteral("edtHolderName"), QStringLiteral("labHolderName"), QStringLiteral("Name"),
           50);
    auto* birthday = new QDateEdit(h.panel);
    birthday->setObjectName(QStringLiteral("picBirthday"));
    birthday->setCalendarPopup(true);
    birthday->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    h.row(QStringLiteral("labBirthday"), QStringLiteral("Birthday"), birthday);
    // The PIN box is limited to 32 characters and echoes as a password.
    edtHolderPIN = h.line(QStringLiteral("edtHolderPIN"), QStringLiteral("labHolderPIN"),
                          QStringLiteral("PIN"), 32);
    edtHolderPIN->setEchoMode(QLineEdit::Password);
    edtHolderPIN->setPlaceholderText(QStringLiteral("••••"));
    h.line(QStringLiteral("edtCardNo"), QStringLiteral("labCardNo"), QStringLiteral("Card No"), 10);
    cmbGroupNo = h.combo(QStringLiteral("cmbGroupNo"), QStringLiteral("labGroupNo"),
                         QStringLiteral("Group"));
    cmbDepartmentNo = h.combo(QStringLiteral("cmbDepartmentNo"),
                              QStringLiteral("labHolderDepartment"), QStringLiteral("Department"));
    cmbOccuTitle = h.combo(QStringLiteral("cmbOccuTitle"), QStringLiteral("labOccuTitle"),
                           QStringLiteral("Title"));
    cmbOccuType = h.combo(QStringLiteral("cmbOccuType"), QStringLiteral("labOccuType"),
                          QStringLiteral("Type"));
    btnPunchCard = new QToolButton(h.panel);
    btnPunchCard->setObjectName(QStringLiteral("btnPunchCard"));
    btnPunchCard->setCheckable(true);
    btnPunchCard->setMinimumWidth(80);
    h.row(QStringLiteral("labPunchCard"), QStringLiteral("Punch Card"), btnPunchCard);
    h.line(QStringLiteral("edtHolderRemarks"), QStringLiteral("labHolderRemarks"),
           QStringLiteral("Remarks"), 50);
    // When he joined and left: his leave is granted by the months in between.
    edtJoinDate = h.line(QStringLiteral("edtJoinDate"), QStringLiteral("labJoinDate"),
                         QStringLiteral("Joined"), 10);
    edtLeaveDate = h.line(QStringLiteral("edtLeaveDate"), QStringLiteral("labLeaveDate"),
                          QStringLiteral("Left"), 10);
    // Both date boxes are plain text, so typedService parses and checks them on save.
    for (QLineEdit* e : {edtJoinDate, edtLeaveDate})
        e->setPlaceholderText(QStringLiteral("YYYY-MM-DD"));
    imgHolder = new QLabel(h.panel);
    imgHolder->setObjectName(QStringLiteral("imgHolder"));
    imgHolder->setFixedSize(96, 120);
    imgHolder->setScaledContents(true);
    auto* btnLoad = ui::tagged(new QPushButton(QStringLiteral("Load"), h.panel), "btnLoad");
    auto* btnClear = ui::tagged(new QPushButton(QStringLiteral("Clear"), h.panel), "btnClear");
    auto* photoRow = new QHBoxLayout;
    photoRow->addWidget(imgHolder);
    auto* photoButtons = new QVBoxLayout;
    photoButtons->addWidget(btnLoad);
    photoButtons->addWidget(btnClear);
    photoButtons->addStretch();
    photoRow->addLayout(photoButtons);
    photoRow->addStretch();
    // The photo with its Load and Clear buttons sits as one row below the form fields.
    h.form->addRow(photoRow);
}

void TfrmHolder::makeHolderEditor() {
    ui::MasterPage& h = holderPage;
    // The form controls are found by the object names given in buildHolderPage; renaming one there
    // makes findChild return null here.
    auto* no = h.panel->findChild<QLineEdit*>(QStringLiteral("edtHolderNo"));
    holders = new ui::EditingPage(service().holders(), h.view, {QStringLiteral("HolderName")},
                                  h.panel, no, h.buttons, this);
    holders->bind(QStringLiteral("HolderNo"), no, Binding::Kind::Text, true);
    holders->bind(QStringLiteral("HolderName"),
                  h.panel->findChild<QLineEdit*>(QStringLiteral("edtHolderName")),
                  Binding::Kind::Text, true, true);
    holders->bind(QStringLiteral("Birthday"),
                  h.panel->findChild<QDateEdit*>(QStringLiteral("picBirthday")),
                  Binding::Kind::Date);
    holders->bind(QStringLiteral("CardNo"),
                  h.panel->findChild<QLineEdit*>(QStringLiteral("edtCardNo")), Binding::Kind::Text);
    holders->bind(QStringLiteral("GroupNo"), cmbGroupNo, Binding::Kind::KeyCombo);
    holders->bind(QStringLiteral("DepartmentNo"), cmbDepartmentNo, Binding::Kind::KeyCombo, true);
    holders->bind(QStringLiteral("TitleNo"), cmbOccuTitle, Binding::Kind::KeyCombo);
    holders->bind(QStringLiteral("TypeNo"), cmbOccuType, Binding::Kind::KeyCombo);
    holders->bind(QStringLiteral("PunchCard"), btnPunchCard, Binding::Kind::Toggle);
    holders->bind(QStringLiteral("Remarks"),
                  h.panel->findChild<QLineEdit*>(QStringLiteral("edtHolderRemarks")),
                  Binding::Kind::Text, false, true);
    holders->checkExists = false; // the service checks number and card
    // From here on the holder editor calls back into this dialog for its extra fields, checks,
    // save and delete.
    holders->setHooks(this);
}

void TfrmHolder::wire() {
    connect(btnPunchCard, &QToolButton::toggled, this, &TfrmHolder::showPunchCard);
    connect(holderPage.panel->findChild<QPushButton*>(QStringLiteral("btnLoad")),
            &QPushButton::clicked, this, &TfrmHolder::loadPhoto);
    connect(holderPage.panel->findChild<QPushButton*>(QStringLiteral("btnClear")),
            &QPushButton::clicked, this, [this] { setPhoto(QString()); });
    // Each page gets its own report name for Print, and on both pages Close accepts the dialog.
    for (auto [page, report] :
         {std::pair{&departmentPage, "Department"}, std::pair{&holderPage, "Holder"}}) {
        const QString name = QString::fromLatin1(report);
        connect(page->print, &QPushButton::clicked, this, [this, name] { printList(name); });
        connect(page->close, &QPushButton::clicked, this, &QDialog::accept);
    }
}

void TfrmHolder::loadPhoto() {
    const QString f = ui::getOpenFileName(
        s_, this, QString(), QString(),
        ui::fileFilter(s_, {"Pictures",
                            "Pictures",
                            {QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"),
                             QStringLiteral("bmp"), QStringLiteral("gif")}}));
    // An empty name means the chooser was cancelled, and the photo shown stays as it was.
    if (!f.isEmpty()) setPhoto(f);
}

void TfrmHolder::printList(const QString& report) {
    // The report runs for the session's working year, month and day, with the other three
    // parameters left empty.
    reports::ReportParams p{s_.sys.WorkYear, s_.sys.WorkMonth, s_.sys.WorkDay, {}, {}, {}};
    printAndShow(ctx_.mainWindow(), s_, ctx_.connection(),
                 reports::buildReport(report, s_, ctx_.connection(), p));
}

// A new service is made on each call, so it always carries the working month and login holder in
// force at that moment.
masterdata::Holders TfrmHolder::service() const {
    return masterdata::Holders(ctx_.connection(), s_.sys.WorkYear, s_.sys.WorkMonth,
                               s_.sys.LoginHolderNo);
}

void TfrmHolder::DepartmentHooks::save(const masterdata::RecordStore&, const Record& r, bool isNew,
                                       const QString&) {
    w_.service().saveDepartment(r, isNew);
}

void TfrmHolder::DepartmentHooks::remove(const masterdata::RecordStore&, const QString& no) {
    w_.service().deleteDepartment(no);
}

// Counts the department's holders so the delete prompt can warn about them: zero gives an empty
// note, and 3 gives "It has 3 holder(s); they stay, under no department, until moved."
QString TfrmHolder::DepartmentHooks::deleteNote(const Record& r) {
    const int n =
        w_.service().holdersOfDepartment(r.value(QStringLiteral("DepartmentNo")).toString());
    if (n == 0) return QString();
    return w_.s_
        .common(QStringLiteral("Message"), QStringLiteral("DepartmentHolders"),
                QStringLiteral("It has %1 holder(s); they stay, under no department, until moved."))
        .arg(n);
}

void TfrmHolder::DepartmentHooks::deleted() {
    // After a department is deleted the combos are refilled and the holders reloaded on the same
    // key, since the holders it had may now show a different department; both lists and rows are
    // reported as changed.
    w_.fillCombos();
    w_.holders->reload(w_.holders->currentKey());
    w_.ctx_.changed(ui::WindowContext::Change::Lists);
    w_.ctx_.changed(ui::WindowContext::Change::Rows);
}

void TfrmHolder::DepartmentHooks::saved(const Record&) {
    // A saved department may be new or renamed, so the combos are refilled, but only lists are
    // reported as changed.
    w_.fillCombos();
    w_.ctx_.changed(ui::WindowContext::Change::Lists);
}

// The PIN box only sets a new PIN; a stored PIN (a hash) is never shown.
void TfrmHolder::extraToEdit(const Record& r) {
    edtHolderPIN->clear();
    // An unknown date is an invalid QDate, whose ISO text is empty, so the box shows blank for it.
    const leave::Service service =
        leave::holderService(ctx_.connection(), r.value(QStringLiteral("HolderNo")).toString());
    edtJoinDate->setText(service.joined.toString(Qt::ISODate));
    edtLeaveDate->setText(service.left.toString(Qt::ISODate));
    setPhoto(r.value(QStringLiteral("PhotoPath")).toString());
    // The toggled signal only fires on a change, so the label is set here in case the bound state
    // was already the same.
    showPunchCard();
}

// Append keeps the fields of the holder shown before, but a new holder never
// starts with a PIN someone else typed, nor in the group (the rights) of the
// holder shown: he starts in the group with the fewest rights.
void TfrmHolder::appended() {
    edtHolderPIN->clear();
    edtJoinDate->clear();
    edtLeaveDate->clear();
    // Combo items begin with the code and '=', so group "2" matches "2=..." but not "20=..."; an
    // empty group or no match leaves no group selected.
    const QString group = service().leastPrivilegedGroup();
    cmbGroupNo->setCurrentIndex(
        group.isEmpty() ? -1 : cmbGroupNo->findText(group + QLatin1Char('='), Qt::MatchStartsWith));
}

bool TfrmHolder::pinValid() {
    // An empty box keeps the stored PIN, so only typed text must pass pinAllowed.
    if (edtHolderPIN->text().isEmpty() || pinAllowed(edtHolderPIN->text())) return true;
    ui::showWarning(ui::messageText(QStringLiteral("PinTooShort"), QString::fromLatin1(PinRuleText))
                        .arg(MinPinLength),
                    this);
    // A refused PIN is cleared and focused so the next attempt starts from nothing.
    edtHolderPIN->clear();
    edtHolderPIN->setFocus();
    return false;
}

void TfrmHolder::extraFromEdit(Record& r) {
    // PhotoPath is written every time, so clearing the photo stores an empty path.
    r[QStringLiteral("PhotoPath")] = photoPath_;
    // A new PIN travels under NewPinField only when something was typed, and an empty box adds no
    // field.
    if (!edtHolderPIN->text().isEmpty())
        r[QString::fromLatin1(masterdata::Holders::NewPinField)] = edtHolderPIN->text();
}

bool TfrmHolder::numberEditable(const Record& r) {
    // A holder's number can be changed unless his CheckMark is 1.
    return r.value(QStringLiteral("CheckMark")).toInt() != 1;
}

// Clearing Punch Card removes his rosters and results from the working month
// on: the clerk is told which months go before anything is written.
bool TfrmHolder::validate(const Record& r) {
    // The checks run in order: PIN, then the service dates, then the Punch Card question; the
    // first failure stops the save.
    if (!pinValid()) return false;
    try {
        // Both a badly written date from typedService and a refusal from checkService are shown
        // and stop the save.
        leave::checkService(typedService());
    } catch (const Error& e) {
        ui::showError(e, this);
        return false;
    }
    // A new holder has no rosters yet, and a holder still on Punch Card loses nothing, so neither
    // is asked.
    if (holders->isNew() || r.value(QStringLiteral("PunchCard")).toInt() != 0) return true;
    QStringList months;
    try {
        months = service().monthsLostWithoutPunchCard(holders->currentKey());
    } catch (const Error& e) {
        ui::showError(e, this);
        return false;
    }
    // When no month would lose anything the save goes ahead without a question.
    if (months.isEmpty()) return true;
    const QString text =
        s_.common(QStringLiteral("Message"), QStringLiteral("PunchCardCleared"),
                  QStringLiteral("Without Punch Card, the roster and results of %1 are removed "
                                 "(the working month and later); earlier months stay. Continue?"));
    // Only an OK answer, returned as 1, lets the save continue.
    return ui::AskOkCancel(text.arg(months.join(QStringLiteral(", "))), this) == 1;
}

void TfrmHolder::save(const masterdata::RecordStore&, const Record& r, bool isNew,
                      const QString& originalKey) {
    // The holder is written before his service dates, so a failing saveHolder leaves the dates
    // unwritten; the closed months it returns are kept for the message in saved.
    keptClosed_ = service().saveHolder(r, isNew, originalKey);
    // The dates are stored under the holder number now in the record, which on a renumbering is
    // the new one rather than originalKey.
    leave::setHolderService(ctx_.connection(), r.value(QStringLiteral("HolderNo")).toString(),
                            typedService(), s_.sys.LoginHolderNo);
}

// The dates as typed: empty is unknown; anything else must be a date.
leave::Service TfrmHolder::typedService() const {
    // Each date left empty stays an invalid QDate, which stands for unknown.
    leave::Service s;
    const std::pair<QLineEdit*, QDate*> fields[] = {{edtJoinDate, &s.joined},
                                                    {edtLeaveDate, &s.left}};
    for (const auto& [edit, date] : fields) {
        const QString t = edit->text().trimmed();
        if (t.isEmpty()) continue;
        *date = QDate::fromString(t, Qt::ISODate);
        // Text that is not a valid ISO date, such as 2026-02-30, makes an invalid date and throws
        // instead of being stored as unknown.
        if (!date->isValid())
            throw Error(QStringLiteral("ServiceDateFormat"),
                        QStringLiteral("Write the dates as YYYY-MM-DD, e.g. 2026-07-01."));
    }
    return s;
}

void TfrmHolder::remove(const masterdata::RecordStore&, const QString& no) {
    service().deleteHolder(no);
}

void TfrmHolder::saved(const Record&) {
    // Rows are reported as changed on every save, and the message appears only when saveHolder
    // kept some closed months.
    ctx_.changed(ui::WindowContext::Change::Rows);
    if (keptClosed_.isEmpty()) return;
    const QString text =
        s_.common(QStringLiteral("Message"), QStringLiteral("HolderClosedMonthsKept"),
                  QStringLiteral("The holder was saved; %1 is closed, so his roster and results "
                                 "there stay as they were."));
    ui::ShowInfo(text.arg(keptClosed_.join(QStringLiteral(", "))), this);
}

void TfrmHolder::deleted() {
    ctx_.changed(ui::WindowContext::Change::Rows);
}

void TfrmHolder::fillCombos() {
    const std::pair<QComboBox*, masterdata::CodeList> fills[] = {
        {cmbGroupNo, masterdata::CodeList::Groups},
        {cmbDepartmentNo, masterdata::CodeList::Departments},
        {cmbOccuTitle, masterdata::CodeList::OccupationTitles},
        {cmbOccuType, masterdata::CodeList::OccupationTypes}};
    for (const auto& [box, list] : fills) {
        // Each combo is refilled and its former text chosen again; an entry whose text changed,
        // such as "2=Sales" renamed to "2=Sales Dept", is not found by that text.
        const QString shown = box->currentText();
        box->clear();
        box->addItems(masterdata::codeNameItems(ctx_.connection(), list));
        box->setCurrentText(shown);
    }
}

void TfrmHolder::showPunchCard() {
    // The toggle shows the translated Yes or No for its checked state.
    btnPunchCard->setText(btnPunchCard->isChecked()
                              ? s_.manager(QStringLiteral("frmHolder"),
                                           QStringLiteral("btnPunchCardYes"), QStringLiteral("Yes"))
                              : s_.manager(QStringLiteral("frmHolder"),
                                           QStringLiteral("btnPunchCardNo"), QStringLiteral("No")));
}

void TfrmHolder::setPhoto(const QString& path) {
    photoPath_ = path;
    QPixmap p;
    if (path.isEmpty() || !p.load(path)) p = noPhoto();
    imgHolder->setPixmap(p);
}

} // namespace gravo
