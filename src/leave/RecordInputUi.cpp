/*
 * Lists the leave or overtime records of one search day and edits them through a ui::EditingPage
 * that calls back into this dialog as its hooks. The constructor order matters: buildLayout
 * creates every widget, fillLists loads the holder and type lists, makeEditor binds the widgets to
 * columns, wireKeys sets the Enter flow, and only then can actRefresh load the list. entry()
 * gathers the fields into a leave::Entry, which the total, the balance line, validate and save all
 * use. showBalance fills balance_, and balanceAllows reads it later during validate.
 */
#include "leave/RecordInputUi.h"

#include "leave/EntryChecks.h"

#include "leave/DayRecords.h"
#include "masterdata/Lookups.h"
#include "masterdata/RecordStore.h"
#include "syslib/CivilTime.h"
#include "syslib/Session.h"
#include "syslib/TextRoutines.h"
#include "ui/Messages.h"
#include "ui/WindowContext.h"

#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace gravo {

using ui::Binding;
using ui::tagged;

namespace {

// Builds a calendar-popup day picker with the given object name, showing days in ISO form such as
// 2004-05-06.
QDateEdit* datePicker(QWidget* parent, const char* name, const QDate& d) {
    auto* p = new QDateEdit(d, parent);
    p->setObjectName(QString::fromLatin1(name));
    p->setCalendarPopup(true);
    p->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    return p;
}

// Puts a field and its unit caption in one margin-free row with a trailing stretch, so both sit
// left-aligned in a single form cell.
QWidget* withUnit(QWidget* parent, QWidget* field, const char* labelName, const char* caption) {
    auto* box = new QWidget(parent);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(field);
    row->addWidget(tagged(new QLabel(QString::fromLatin1(caption), box), labelName));
    row->addStretch();
    return box;
}

} // namespace

RecordInput::RecordInput(ui::WindowContext& ctx, leave::Kind kind, QWidget* parent)
    : GravoDialog(ctx.session(), kind == leave::Kind::Leave ? "frmLeaveInput" : "frmOverTimeInput",
                  kind == leave::Kind::Leave ? QStringLiteral("Leave Input")
                                             : QStringLiteral("Over Time Input"),
                  parent),
      ctx_(ctx), kind_(kind) {
    // buildLayout must run before the other steps, because they all use its widgets. actRefresh
    // needs the editor, so it comes after makeEditor.
    resize(680, 420);
    buildLayout();
    fillLists();
    makeEditor();
    wireKeys();
    // Changing the search day reloads the list at once, through the same refresh the constructor
    // runs.
    connect(picSearchDate, &QDateEdit::dateChanged, this, &RecordInput::actRefresh);
    actRefresh();
}

QDate RecordInput::workDate() const {
    // Falls back to today when the session carries no valid work date.
    return s_.sys.WorkDate.isValid() ? s_.sys.WorkDate : QDate::currentDate();
}

void RecordInput::buildLayout() {
    const bool leaveKind = isLeave();
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(tagged(new QLabel(leaveKind ? QStringLiteral("Ask For Leave Input")
                                               : QStringLiteral("Over Time Input"),
                                     this),
                          "pnlTitle"));
    // The master page supplies the list view, the edit panel, its form and the editing buttons
    // used below.
    page = ui::makeMasterPage(this, QString(), false, false);
    lay->addWidget(page.page, 1);
    page.view->setObjectName(leaveKind ? QStringLiteral("lsbLeave")
                                       : QStringLiteral("lsbOverTime"));
    page.panel->setObjectName(leaveKind ? QStringLiteral("pnlLeaveData")
                                        : QStringLiteral("pnlOverTimeData"));

    auto* search = new QHBoxLayout;
    search->addWidget(tagged(new QLabel(QStringLiteral("Date"), page.page), "labSearchDate"));
    picSearchDate = datePicker(page.page, "picSearchDate", workDate());
    search->addWidget(picSearchDate);
    search->addStretch();
    // Index 0 puts the day search row above everything else in the page's layout.
    static_cast<QVBoxLayout*>(page.page->layout())->insertLayout(0, search);

    cmbHolderNo = page.combo(QStringLiteral("cmbHolderNo"), QStringLiteral("labHolderNo"),
                             QStringLiteral("No"));
    edtReason = page.line(QStringLiteral("edtReason"), QStringLiteral("labReason"),
                          QStringLiteral("Reason"), 50);
    // One combo serves both kinds. Only its object names differ, so overtime gets cmbType and
    // labType.
    cmbAttendNo = page.combo(leaveKind ? QStringLiteral("cmbAttendNo") : QStringLiteral("cmbType"),
                             leaveKind ? QStringLiteral("labAttendNo") : QStringLiteral("labType"),
                             QStringLiteral("Type"));
    cmbAttendNo->setEditable(false);
    picDate = datePicker(page.panel, "picDate", workDate());
    page.row(QStringLiteral("labDate"), QStringLiteral("Date"), picDate);
    edtFromTime = page.line(QStringLiteral("edtFromTime"), QStringLiteral("labFromTime"),
                            QStringLiteral("From"), 5);
    edtToTime = page.line(QStringLiteral("edtToTime"), QStringLiteral("labToTime"),
                          QStringLiteral("To"), 5);
    // Each 9 in the mask requires a digit, so a time is typed as four digits around a fixed colon.
    for (QLineEdit* t : {edtFromTime, edtToTime})
        t->setInputMask(QStringLiteral("99:99"));
    cmbUnit =
        page.combo(QStringLiteral("cmbUnit"), QStringLiteral("labUnit"), QStringLiteral("Unit"));
    // Only 0.5 and 1 are offered. 1 is preset, so a fresh form never starts without a unit.
    cmbUnit->addItems({QStringLiteral("0.5"), QStringLiteral("1")});
    cmbUnit->setCurrentText(QStringLiteral("1"));
    // These start null because only one of the two builders below sets them. Later code tests them
    // to tell the kinds apart: setTotal tests pnlTotalTime, showBalance tests labBalance, and
    // makeEditor and modeChanged test labDays.
    pnlTotalTime = nullptr;
    edtTotalTime = nullptr;
    cmbDays = nullptr;
    labDays = nullptr;
    labBalance = nullptr;
    if (leaveKind)
        buildLeaveTotal();
    else
        buildOverTimeTotal();
    connect(page.close, &QPushButton::clicked, this, &QDialog::accept);
}

// Leave shows the total in a read-only sunken label, adds the day-count picker and adds a balance
// line below it.
void RecordInput::buildLeaveTotal() {
    pnlTotalTime = new QLabel(page.panel);
    pnlTotalTime->setObjectName(QStringLiteral("pnlTotalTime"));
    pnlTotalTime->setFrameShape(QFrame::Panel);
    pnlTotalTime->setFrameShadow(QFrame::Sunken);
    pnlTotalTime->setMinimumWidth(60);
    page.row(QStringLiteral("labTotalTime"), QStringLiteral("Total"),
             withUnit(page.panel, pnlTotalTime, "labHr", "hr"));
    cmbDays = new QComboBox(page.panel);
    cmbDays->setObjectName(QStringLiteral("cmbDays"));
    for (int d = 1; d <= 7; ++d)
        cmbDays->addItem(QString::number(d));
    // The trailing empty item cannot be read as a number, so choosing it makes entry() report 0
    // days.
    cmbDays->addItem(QString());
    auto* days = new QWidget(page.panel);
    auto* row = new QHBoxLayout(days);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new QLabel(QStringLiteral("X"), days));
    row->addWidget(cmbDays);
    row->addStretch();
    labDays = tagged(new QLabel(QStringLiteral("Days"), page.panel), "labDays");
    page.form->addRow(labDays, days);
    labBalance = new QLabel(page.panel);
    labBalance->setObjectName(QStringLiteral("labBalance"));
    page.form->addRow(QString(), labBalance);
}

void RecordInput::buildOverTimeTotal() {
    // Overtime shows the total in a line edit instead. setTotal overwrites it whenever the hours
    // are worked out.
    edtTotalTime = new QLineEdit(page.panel);
    edtTotalTime->setObjectName(QStringLiteral("edtTotalTime"));
    edtTotalTime->setMaximumWidth(80);
    page.row(QStringLiteral("labTotalTime"), QStringLiteral("Total"),
             withUnit(page.panel, edtTotalTime, "labHr", "hr"));
}

void RecordInput::fillLists() {
    // A failed lookup is reported and the window still opens, with whatever lists were filled.
    try {
        cmbHolderNo->addItems(
            masterdata::codeNameItems(ctx_.connection(), masterdata::CodeList::Holders));
        // The type list is asked for with a different code argument for each kind.
        cmbAttendNo->addItems(masterdata::attendTypeItems(
            ctx_.connection(), isLeave() ? QStringLiteral("3") : QStringLiteral("1")));
    } catch (const Error& e) {
        ui::showError(e, this);
    }
}

void RecordInput::makeEditor() {
    // The store works on the kind's table, keyed by DataNo. The list shows HolderName.
    editor = new ui::EditingPage(
        masterdata::RecordStore(ctx_.connection(), leave::tableOf(kind_), QStringLiteral("DataNo"),
                                QStringLiteral("DataNo")),
        page.view, {QStringLiteral("HolderName")}, page.panel, nullptr, page.buttons, this);
    editor->suggestNumber = false;
    editor->checkExists = false;
    editor->enterMovesOn = false; // the windows' own Enter flow, see wireKeys()
    editor->bind(QStringLiteral("HolderNo"), cmbHolderNo, Binding::Kind::KeyCombo, true);
    editor->bind(QStringLiteral("Reason"), edtReason, Binding::Kind::Text);
    editor->bind(QStringLiteral("AttendNo"), cmbAttendNo, Binding::Kind::KeyCombo);
    editor->bind(leave::dateColumnOf(kind_), picDate, Binding::Kind::Date);
    editor->bind(QStringLiteral("FromTime"), edtFromTime, Binding::Kind::MaskedText, true);
    editor->bind(QStringLiteral("ToTime"), edtToTime, Binding::Kind::MaskedText, true);
    editor->bind(QStringLiteral("Unit"), cmbUnit->lineEdit(), Binding::Kind::Text, true);
    editor->setHooks(this);
    connect(editor, &ui::EditingPage::modeChanged, this, &RecordInput::modeChanged);
    // The day-count row starts hidden. appended shows it, and modeChanged hides it again.
    if (labDays) page.form->setRowVisible(labDays, false); // shown only while appending
}

// "Delete SL of Ann Lee on 2004-05-06?": the record's kind and day, not its key.
QString RecordInput::describe(const Record& r) {
    const QDateTime day = civilFromValue(r.value(leave::dateColumnOf(kind_)));
    return ui::messageText(QStringLiteral("RecordOfOn"), QStringLiteral("%1 of %2 on %3"))
        .arg(r.value(QStringLiteral("AttendNo")).toString().trimmed(),
             r.value(QStringLiteral("HolderName")).toString().trimmed(),
             day.isValid() ? day.date().toString(Qt::ISODate) : QString());
}

std::optional<QList<ui::EditingHooks::Record>> RecordInput::listRows() {
    // The editor's list is whatever recordsOfDay returns for the kind and the search day.
    return leave::recordsOfDay(ctx_.connection(), kind_, picSearchDate->date());
}

void RecordInput::extraToEdit(const Record& r) {
    // An empty record means a new entry: the date goes back to the work date, the unit back to 1,
    // and any old balance text is cleared.
    if (r.isEmpty()) {
        picDate->setDate(workDate());
        cmbUnit->setCurrentText(QStringLiteral("1")); // the default shown, never an empty unit
        if (labBalance) labBalance->clear();
        return;
    }
    // An existing record shows its stored total and then the balance for its fields.
    setTotal(r.value(QStringLiteral("TotalTime")).toDouble());
    showBalance();
}

bool RecordInput::validate(const Record&) {
    // The values the save would refuse are refused here, as warnings like the rest.
    try {
        leave::checkUnit(entry().unit);
        leave::checkReason(entry().reason);
    } catch (const leave::Refusal& r) {
        return refuse(r);
    }
    // The order matters. showPlanned works out the total and, through showBalance, refills
    // balance_, which balanceAllows then reads. If the plan is refused, && stops before the
    // balance check.
    return showPlanned(entry()) && balanceAllows();
}

void RecordInput::save(const masterdata::RecordStore&, const Record&, bool isNew,
                       const QString& originalKey) {
    // A new record is saved without a key. An edited one passes its original DataNo, parsed from
    // the editor's string key.
    const std::optional<qint64> key =
        isNew ? std::nullopt : std::optional<qint64>(originalKey.toLongLong());
    leave::SaveResult r;
    try {
        r = leave::saveEntry(ctx_.connection(), kind_, entry(), key, s_.sys.LoginHolderNo);
    } catch (const leave::Refusal& refusal) {
        // A rule refusal is rethrown as an Error carrying the session's wording for it.
        throw Error(leave::describe(refusal, s_));
    }
    // The notice appears only when the plan skipped days. It lists them in ISO form, joined by
    // commas.
    if (r.plan.skipped.isEmpty()) return;
    QStringList days;
    for (const QDate& d : r.plan.skipped)
        days << d.toString(Qt::ISODate);
    ui::ShowInfo(
        ui::messageText(QStringLiteral("DaysSkipped"),
                        QStringLiteral("These days have no shift in the roster; no leave was "
                                       "written for them:")) +
            QLatin1Char(' ') + days.join(QStringLiteral(", ")),
        this);
}

void RecordInput::remove(const masterdata::RecordStore&, const QString& key) {
    // The editor's string key is parsed back to the numeric DataNo. The logged-in holder is passed
    // along with it.
    leave::deleteRecord(ctx_.connection(), kind_, key.toLongLong(), s_.sys.LoginHolderNo);
}

void RecordInput::appended() {
    QStringList items;
    for (int i = 0; i < cmbHolderNo->count(); ++i)
        items << cmbHolderNo->itemText(i);
    // A new entry starts on the combo item that matches the session's current holder.
    cmbHolderNo->setCurrentText(ComboItemFor(items, s_.sys.CurHolderNo));
    cmbHolderNo->setEnabled(true);
    cmbHolderNo->setFocus();
    if (cmbDays) {
        // A new leave starts at the first item (1 day), and only now is the day-count row shown.
        cmbDays->setCurrentIndex(0);
        page.form->setRowVisible(labDays, true);
    }
}

// A record keeps its holder.
void RecordInput::editing() {
    // The holder combo is disabled while editing and is enabled again on append or when editing
    // ends.
    cmbHolderNo->setEnabled(false);
    edtReason->setFocus();
}

void RecordInput::modeChanged(bool editing) {
    if (!editing) cmbHolderNo->setEnabled(true);
    // The day-count row stays visible only while a new record is being edited. Leaving edit mode,
    // or editing an existing record, hides it.
    if (labDays && !(editing && editor->isNew())) page.form->setRowVisible(labDays, false);
}

// The keyboard flow: Enter moves on through the fields.
void RecordInput::wireKeys() {
    onEnter(cmbHolderNo, [this] {
        // Enter checks that the typed holder exists before moving on. Picking from the list moves
        // on without that check.
        if (checkHolder()) edtReason->setFocus();
    });
    connect(cmbHolderNo, &QComboBox::activated, this, [this] { edtReason->setFocus(); });
    onEnter(edtReason, [this] { cmbAttendNo->setFocus(); });
    // Leave moves on to the date. Overtime skips the date and goes straight to the From time.
    onEnter(cmbAttendNo, [this] { isLeave() ? picDate->setFocus() : edtFromTime->setFocus(); });
    if (isLeave())
        connect(cmbAttendNo, &QComboBox::activated, this, [this] { picDate->setFocus(); });
    onEnter(picDate, [this] { edtFromTime->setFocus(); });
    connect(picDate->calendarWidget(), &QCalendarWidget::clicked, this,
            [this] { edtFromTime->setFocus(); });
    onEnter(edtFromTime, [this] {
        // For leave, Enter on From copies its time into To as a starting value.
        if (isLeave()) edtToTime->setText(edtFromTime->text());
        edtToTime->setFocus();
    });
    onEnter(edtToTime, [this] {
        cmbUnit->setFocus();
        // Leaving To works out the total right away, so it is shown before the unit is confirmed.
        CalTotalTime();
    });
    if (isLeave()) {
        onEnter(cmbUnit, [this] { CalTotalTime(); });
        connect(cmbDays, &QComboBox::activated, this, [this] { CalTotalTime(); });
    } else {
        // Overtime's Enter on the unit checks the holder, then moves back to the reason.
        onEnter(cmbUnit, [this] {
            if (checkHolder()) edtReason->setFocus();
        });
        onEnter(edtTotalTime, [this] { cmbAttendNo->setFocus(); });
    }
    // Picking a unit from the list always recounts the total.
    connect(cmbUnit, &QComboBox::activated, this, [this] { CalTotalTime(); });
    // A unit typed anew passes through empty: that is refused when saving, not while typing.
    connect(cmbUnit->lineEdit(), &QLineEdit::textEdited, this, [this](const QString& unit) {
        if (!unit.trimmed().isEmpty()) CalTotalTime();
    });
}

bool RecordInput::isLeave() const {
    return kind_ == leave::Kind::Leave;
}

void RecordInput::actRefresh() {
    editor->reload();
    editor->toEdit();
}

leave::Entry RecordInput::entry() const {
    leave::Entry e;
    // codeOfItem takes the code part of a combo item, so the entry holds codes rather than display
    // text.
    e.holderNo = masterdata::codeOfItem(cmbHolderNo->currentText()).trimmed();
    e.reason = edtReason->text();
    e.attendNo = masterdata::codeOfItem(cmbAttendNo->currentText()).trimmed();
    e.unit = cmbUnit->currentText().trimmed();
    e.date = picDate->date();
    e.fromTime = edtFromTime->text();
    e.toTime = edtToTime->text();
    // The day count is 1 unless this is a new leave. Then it comes from cmbDays: "3" gives 3, and
    // the empty item fails toInt and gives 0.
    e.days = 1;
    if (cmbDays && editor->isNew()) {
        bool ok = false;
        e.days = cmbDays->currentText().toInt(&ok);
        if (!ok) e.days = 0;
    }
    return e;
}

void RecordInput::setTotal(double total) {
    // QString::number drops a zero fraction, so 8.0 shows as "8" and 7.5 as "7.5".
    const QString text = QString::number(total);
    if (pnlTotalTime)
        pnlTotalTime->setText(text);
    else
        edtTotalTime->setText(text);
}

bool RecordInput::refuse(const leave::Refusal& r) {
    ui::showWarning(leave::describe(r, s_), this);
    // The refusal's detail names the field to return to. Only the two time fields are focused.
    if (r.detail() == QLatin1String("FromTime"))
        edtFromTime->setFocus();
    else if (r.detail() == QLatin1String("ToTime"))
        edtToTime->setFocus();
    // It always returns false, so callers can hand back its result directly as a failed check.
    return false;
}

bool RecordInput::CalTotalTime() {
    // Outside edit mode the fields belong to no entry, so nothing is worked out.
    if (!editor->isEditing()) return false;
    leave::Entry e = entry();
    e.days = 1; // the hours shown are the first day's
    return showPlanned(e);
}

bool RecordInput::showPlanned(const leave::Entry& e) {
    try {
        // Only the first planned row's total is shown. value(0) yields a default row instead of
        // failing when the plan has no rows.
        setTotal(leave::planEntry(ctx_.connection(), kind_, e).rows.value(0).total);
        showBalance();
        return true;
    } catch (const leave::Refusal& r) {
        return refuse(r);
    } catch (const Error& err) {
        ui::showError(err, this);
        return false;
    }
}

void RecordInput::showBalance() {
    // Only leave has a balance line, so overtime returns at once.
    if (!labBalance) return;
    // Resetting first means a failed plan leaves an empty balance, not the previous entry's.
    balance_ = {};
    try {
        const leave::Entry e = entry();
        // An existing record is named by its key and a new one by none. Unlike CalTotalTime, the
        // entry keeps all its days here.
        const std::optional<qint64> key =
            editor->isNew() ? std::nullopt
                            : std::optional<qint64>(editor->currentKey().toLongLong());
        balance_ = leave::entryBalance(ctx_.connection(), e,
                                       leave::planEntry(ctx_.connection(), kind_, e), key);
    } catch (const Error&) {
        // The times are judged (and refused) by the total; a line is shown only for a plan.
    }
    labBalance->setText(leave::balanceLine(balance_, [](const QString& key, const QString& def) {
        return ui::messageText(key, def);
    }));
}

bool RecordInput::balanceAllows() {
    // Overtime, and any leave within its balance, passes without asking.
    if (!isLeave() || !balance_.over()) return true;
    const QString text = leave::overBalanceText(
        balance_, [](const QString& key, const QString& def) { return ui::messageText(key, def); });
    // When the balance says refuse, the save is blocked with a warning. Otherwise the user may
    // confirm, and only a result of 1 lets it go on.
    if (balance_.refuse) {
        ui::showWarning(text, this);
        return false;
    }
    return ui::AskOkCancel(text + QLatin1Char(' ') +
                               ui::messageText(QStringLiteral("OverBalanceAsk"),
                                               QStringLiteral("Save it all the same?")),
                           this) == 1;
}

bool RecordInput::checkHolder() {
    const QString no = masterdata::codeOfItem(cmbHolderNo->currentText()).trimmed();
    try {
        // Returns true only when the holder exists. A lookup error shows an error box, and a
        // missing holder shows a warning; both return false.
        if (masterdata::holderExists(ctx_.connection(), no)) return true;
    } catch (const Error& e) {
        ui::showError(e, this);
        return false;
    }
    ui::showWarning(ui::messageText(QStringLiteral("HolderNotExists"),
                                    QStringLiteral("This 'No' is not exists!")),
                    this);
    return false;
}

void RecordInput::onEnter(QWidget* w, std::function<void()> next) {
    // The callback is keyed by the widget, and this dialog filters its events so eventFilter can
    // find the callback.
    enter_.insert(w, next);
    w->installEventFilter(this);
    // An editable box hands its keys to its line edit first.
    if (auto* box = qobject_cast<QComboBox*>(w); box && box->lineEdit()) {
        // Registering the line edit under the same callback makes Enter work on an editable combo
        // too.
        enter_.insert(box->lineEdit(), next);
        box->lineEdit()->installEventFilter(this);
    }
}

bool RecordInput::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        // Both the main Return key and the keypad Enter count. Other keys, and widgets without a
        // callback, go to the base filter.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && enter_.contains(o)) {
            // Enter moves on; it never presses a button of the window.
            enter_.value(o)();
            // Consuming the key keeps it from reaching the dialog, which would otherwise treat it
            // as pressing a button.
            return true;
        }
    }
    return GravoDialog::eventFilter(o, e);
}

} // namespace gravo
