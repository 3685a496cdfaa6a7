/*
 * Edits attendance codes one group at a time, through an EditingPage over the AttendType table
 * with this dialog as its hooks. The tab bar filters rows by AttendGroup (tab index 0 to 3), and a
 * saved code takes the shown tab as its group. Each code has two companions stored beside the
 * record: a pay code (payroll code plus an Hours/Days unit) and, on the Leave tab, a balance rule.
 * The hooks load these into the form in extraToEdit, check the rule in validate, and write, move
 * or remove them in save and remove; saved also writes the code's name to the Manager file.
 */
#include "masterdata/TfrmAttendType.h"

#include "leave/Entitlements.h"
#include "masterdata/PayCodes.h"
#include "masterdata/RecordStore.h"
#include "syslib/Session.h"
#include "syslib/TextRoutines.h"
#include "ui/Messages.h"
#include "ui/WindowContext.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QVBoxLayout>

namespace gravo {

using ui::Binding;

TfrmAttendType::TfrmAttendType(ui::WindowContext& ctx, QWidget* parent)
    : GravoDialog(ctx.session(), "frmAttendType", QStringLiteral("Attend Type"), parent),
      ctx_(ctx) {
    auto* lay = new QVBoxLayout(this);
    page = ui::makeMasterPage(this, QString(), false, false);
    tabType = new QTabBar(this);
    tabType->setObjectName(QStringLiteral("tabType"));
    // The tab index is the AttendGroup value: 0 General, 1 Over Time, 2 Night Shift, 3 Leave
    // (LeaveTab).
    for (const char* t : {"General", "Over Time", "Night Shift", "Leave"})
        tabType->addTab(QString::fromLatin1(t));
    lay->addWidget(page.page, 1);
    lay->addWidget(tabType);
    resize(640, 420);

    QLineEdit* no = page.line(QStringLiteral("edtAttendNo"), QStringLiteral("labAttendNo"),
                              QStringLiteral("No"), 2);
    QLineEdit* name = page.line(QStringLiteral("edtAttendName"), QStringLiteral("labAttendName"),
                                QStringLiteral("Name"), 50);
    QLineEdit* index = page.line(QStringLiteral("edtIndex"), QStringLiteral("labIndex"),
                                 QStringLiteral("Index"), 3);
    // The mask allows at most three digits.
    index->setInputMask(QStringLiteral("999"));
    QComboBox* pay =
        page.combo(QStringLiteral("cmbPay"), QStringLiteral("labPay"), QStringLiteral("Pay"));
    // The chosen text is stored as it stands in AttendKind.
    pay->addItems({QStringLiteral("No"), QStringLiteral("FULL"), QStringLiteral("HALF")});
    page.combo(QStringLiteral("cmbUnit"), QStringLiteral("labUnit"), QStringLiteral("Unit"));
    auto* visible = ui::tagged(
        new QCheckBox(QStringLiteral("Show in Statistical Table"), page.panel), "chkVisible");
    page.form->addRow(visible);
    QLineEdit* remarks = page.line(QStringLiteral("edtRemarks"), QStringLiteral("labRemarks"),
                                   QStringLiteral("Remarks"), 50);
    // The payroll program's code for this code's figure, and its unit.
    page.line(QStringLiteral("edtPayCode"), QStringLiteral("labPayCode"),
              QStringLiteral("Payroll Code"), 20);
    page.combo(QStringLiteral("cmbPayUnit"), QStringLiteral("labPayUnit"),
               QStringLiteral("Payroll Unit"));
    // Both unit boxes are filled before any record is shown, so extraToEdit can select their
    // items.
    fillUnits();
    buildBalanceBox();

    editor = new ui::EditingPage(
        masterdata::RecordStore(ctx.connection(), QStringLiteral("AttendType"),
                                QStringLiteral("AttendNo"), QStringLiteral("AttendIndex")),
        page.view, {QStringLiteral("AttendName")}, page.panel, no, page.buttons, this);
    editor->bind(QStringLiteral("AttendNo"), no, Binding::Kind::Text, true);
    editor->bind(QStringLiteral("AttendName"), name, Binding::Kind::Text, true, true);
    editor->bind(QStringLiteral("Visible"), visible, Binding::Kind::Check);
    editor->bind(QStringLiteral("Remarks"), remarks, Binding::Kind::Text);
    editor->setHooks(this);
    // Changing tab ends any edit, refilters to that tab's group and reloads. The balance box shows
    // only on the Leave tab.
    connect(tabType, &QTabBar::currentChanged, this, [this](int tab) {
        if (editor->isEditing())
            editor->cancel(); // an edit stays on its own row: it ends with the tab
        editor->setFilter(QStringLiteral("AttendGroup"), QString::number(tab));
        editor->reload();
        grpBalance->setVisible(tab == LeaveTab);
    });
    connect(page.close, &QPushButton::clicked, this, &QDialog::accept);
    // The list starts on group 0, matching the tab that is shown first.
    editor->setFilter(QStringLiteral("AttendGroup"), QStringLiteral("0"));
    editor->reload();
    editor->toEdit();
    grpBalance->setVisible(false);
}

// How a leave code's balance is kept: shown on the leave tab only.
void TfrmAttendType::buildBalanceBox() {
    grpBalance = ui::tagged(new QGroupBox(QStringLiteral("Balance"), page.panel), "grpBalance");
    auto* form = new QFormLayout(grpBalance);
    const auto check = [&](const char* name, const char* caption) {
        auto* box = ui::tagged(new QCheckBox(QString::fromLatin1(caption), grpBalance), name);
        form->addRow(box);
        return box;
    };
    const auto line = [&](const char* name, const char* label, const char* caption) {
        auto* edit = new QLineEdit(grpBalance);
        edit->setObjectName(QString::fromLatin1(name));
        // Each balance field takes at most 8 characters.
        edit->setMaxLength(8);
        form->addRow(ui::tagged(new QLabel(QString::fromLatin1(caption), grpBalance), label), edit);
        return edit;
    };
    chkCounted = check("chkCounted", "Keep a balance of this code");
    edtYearDays = line("edtYearDays", "labYearDays", "Days a year");
    edtCarryCap = line("edtCarryCap", "labCarryCap", "Days carried over at most");
    edtExpiryDay = line("edtExpiryDay", "labExpiryDay", "Carried days expire on (MM-DD)");
    // The placeholder only shows the MM-DD form; the text is passed on trimmed, with no check in
    // this dialog.
    edtExpiryDay->setPlaceholderText(QStringLiteral("03-31"));
    edtDayHours = line("edtDayHours", "labDayHours", "Hours of a day without a shift");
    chkProRata = check("chkProRata", "Grant by the months in service");
    chkRefuseOver = check("chkRefuseOver", "Refuse leave past the balance");
    page.form->addRow(grpBalance);
}

std::optional<leave::CodeRule> TfrmAttendType::typedRule(const QString& attendNo) const {
    leave::CodeRule r;
    r.attendNo = attendNo.trimmed();
    r.counted = chkCounted->isChecked();
    r.proRata = chkProRata->isChecked();
    r.refuseOver = chkRefuseOver->isChecked();
    r.expiryDay = edtExpiryDay->text().trimmed();
    bool ok = true;
    const auto number = [&ok](QLineEdit* e, double empty) {
        const QString t = e->text().trimmed();
        if (t.isEmpty()) return empty;
        bool good = false;
        const double v = t.toDouble(&good);
        // ok only ever falls, so one bad field fails the result while the other fields are still
        // read.
        ok = ok && good;
        return v;
    };
    r.yearDays = number(edtYearDays, 0);
    r.carryCap = number(edtCarryCap, 0);
    r.dayHours = number(edtDayHours, 8);
    if (!ok) return std::nullopt;
    return r;
}

void TfrmAttendType::showRule(const QString& attendNo) {
    const leave::CodeRule r =
        leave::codeRule(ctx_.connection(), attendNo).value_or(leave::CodeRule{});
    chkCounted->setChecked(r.counted);
    chkProRata->setChecked(r.proRata);
    chkRefuseOver->setChecked(r.refuseOver);
    edtYearDays->setText(QString::number(r.yearDays));
    edtCarryCap->setText(QString::number(r.carryCap));
    edtExpiryDay->setText(r.expiryDay);
    edtDayHours->setText(QString::number(r.dayHours));
}

void TfrmAttendType::extraToEdit(const Record& r) {
    // These controls are not kept as members, so they are found by object name.
    findChild<QComboBox*>(QStringLiteral("cmbPay"))
        ->setCurrentText(r.value(QStringLiteral("AttendKind")).toString());
    findChild<QComboBox*>(QStringLiteral("cmbUnit"))
        ->setCurrentText(r.value(QStringLiteral("AttendUnit")).toString());
    findChild<QLineEdit*>(QStringLiteral("edtIndex"))
        ->setText(r.value(QStringLiteral("AttendIndex")).toString());
    const masterdata::PayCode pay =
        masterdata::payCodeOf(ctx_.connection(), r.value(QStringLiteral("AttendNo")).toString());
    findChild<QLineEdit*>(QStringLiteral("edtPayCode"))->setText(pay.code);
    findChild<QComboBox*>(QStringLiteral("cmbPayUnit"))
        ->setCurrentIndex(pay.unit == masterdata::PayUnit::Days ? 1 : 0);
    showRule(r.value(QStringLiteral("AttendNo")).toString());
}

void TfrmAttendType::extraFromEdit(Record& r) {
    r[QStringLiteral("AttendKind")] =
        findChild<QComboBox*>(QStringLiteral("cmbPay"))->currentText();
    // Stores only the key before "=", so "2=Days" is stored as "2".
    r[QStringLiteral("AttendUnit")] = TextBefore(
        findChild<QComboBox*>(QStringLiteral("cmbUnit"))->currentText(), QStringLiteral("="));
    r[QStringLiteral("AttendIndex")] =
        TextToInt(findChild<QLineEdit*>(QStringLiteral("edtIndex"))->text());
    // The group is always the tab shown at save time.
    r[QStringLiteral("AttendGroup")] = QString::number(tabType->currentIndex());
}

namespace {
bool builtIn(const ui::EditingHooks::Record& r) {
    // CheckMark 1 marks a built-in code; canDelete and numberEditable both refuse it.
    return r.value(QStringLiteral("CheckMark")).toInt() == 1;
}
} // namespace

bool TfrmAttendType::canDelete(const Record& r) {
    return !builtIn(r);
}

void TfrmAttendType::remove(const masterdata::RecordStore& store, const QString& key) {
    // The pay code is cleared with an empty code and the balance rule removed before the record
    // itself is deleted.
    masterdata::setPayCode(ctx_.connection(), {key, QString(), {}});
    leave::removeCodeRule(ctx_.connection(), key, s_.sys.LoginHolderNo);
    store.remove(key);
}

// The balance fields are checked before anything is stored, so a code is never
// saved with a rule that then fails.
bool TfrmAttendType::validate(const Record& r) {
    // Only Leave-tab codes carry a rule, so other tabs always pass.
    if (tabType->currentIndex() != LeaveTab) return true;
    const std::optional<leave::CodeRule> rule =
        typedRule(r.value(QStringLiteral("AttendNo")).toString());
    try {
        // Unparsable numbers are raised as an Error, so they are reported the same way as the
        // failures of checkCodeRule.
        if (!rule)
            throw Error(QStringLiteral("CodeRuleNumber"),
                        QStringLiteral("Days and hours must be numbers, e.g. 14 or 7.5."));
        leave::checkCodeRule(*rule);
    } catch (const Error& e) {
        ui::showError(e, this);
        return false;
    }
    return true;
}

bool TfrmAttendType::numberEditable(const Record& r) {
    return !builtIn(r);
}

void TfrmAttendType::save(const masterdata::RecordStore& store, const Record& r, bool isNew,
                          const QString& originalKey) {
    // The record is stored first; the pay code and rule follow. The comparison ignores case, so
    // "ab" becoming "AB" is not a renumbering.
    EditingHooks::save(store, r, isNew, originalKey);
    const QString no = r.value(QStringLiteral("AttendNo")).toString();
    if (!isNew && originalKey.compare(no, Qt::CaseInsensitive) != 0)
        masterdata::setPayCode(ctx_.connection(), {originalKey, QString(), {}});
    masterdata::setPayCode(ctx_.connection(),
                           {no, findChild<QLineEdit*>(QStringLiteral("edtPayCode"))->text(),
                            findChild<QComboBox*>(QStringLiteral("cmbPayUnit"))->currentIndex() == 1
                                ? masterdata::PayUnit::Days
                                : masterdata::PayUnit::Hours});
    if (tabType->currentIndex() != LeaveTab) return;
    // value_or falls back to a default rule if the fields do not parse.
    const leave::CodeRule rule = typedRule(no).value_or(leave::CodeRule{});
    const bool renumbered = !isNew && originalKey.compare(no, Qt::CaseInsensitive) != 0;
    // A renumbered code's old rule is removed before one is written under the new number.
    if (renumbered) leave::removeCodeRule(ctx_.connection(), originalKey, s_.sys.LoginHolderNo);
    // A code never given a rule gets none while its fields stand as a new rule's do.
    const bool asNew = rule.attendNo.isEmpty() ||
                       (!rule.counted && !rule.proRata && !rule.refuseOver && rule.yearDays == 0 &&
                        rule.carryCap == 0 && rule.expiryDay.isEmpty() && rule.dayHours == 8);
    if (asNew && !leave::codeRule(ctx_.connection(), no)) return;
    leave::saveCodeRule(ctx_.connection(), rule, s_.sys.LoginHolderNo);
}

void TfrmAttendType::saved(const Record& r) {
    // The Manager file's AttendType section maps the code number to its name.
    s_.ManagerIni.writeString(QStringLiteral("AttendType"),
                              r.value(QStringLiteral("AttendNo")).toString(),
                              r.value(QStringLiteral("AttendName")).toString());
}

// Both boxes are rebuilt from the Manager texts, keeping the shown choice. The unit box reselects
// by its text ("0=Hour" through "3=Min"); the pay unit box reselects by index, with no selection
// (-1) taken as 0.
void TfrmAttendType::fillUnits() {
    auto* unit = findChild<QComboBox*>(QStringLiteral("cmbUnit"));
    const QString shown = unit->currentText();
    unit->clear();
    const char* defaults[] = {"Hour", "Times", "Days", "Min"};
    for (int i = 0; i < 4; ++i)
        unit->addItem(QStringLiteral("%1=").arg(i) + s_.manager(QStringLiteral("frmAttendType"),
                                                                QStringLiteral("cmbUnit%1").arg(i),
                                                                QString::fromLatin1(defaults[i])));
    unit->setCurrentText(shown);
    auto* payUnit = findChild<QComboBox*>(QStringLiteral("cmbPayUnit"));
    const int payShown = std::max(0, payUnit->currentIndex());
    payUnit->clear();
    payUnit->addItem(s_.manager(QStringLiteral("frmAttendType"), QStringLiteral("cmbPayUnit0"),
                                QStringLiteral("Hours")));
    payUnit->addItem(s_.manager(QStringLiteral("frmAttendType"), QStringLiteral("cmbPayUnit1"),
                                QStringLiteral("Days")));
    payUnit->setCurrentIndex(payShown);
}

void TfrmAttendType::showEvent(QShowEvent* e) {
    GravoDialog::showEvent(e);
    const char* defaults[] = {"General", "Over Time", "Night Shift", "Leave"};
    for (int i = 0; i < 4; ++i)
        tabType->setTabText(i, s_.manager(QStringLiteral("frmAttendType"),
                                          QStringLiteral("tbsType%1").arg(i + 1),
                                          QString::fromLatin1(defaults[i])));
    fillUnits();
}

} // namespace gravo
