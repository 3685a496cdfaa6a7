/*
 * Edits attendance rules for a chosen set of holders across eight tab pages, all built from one
 * table, ruleControls. Each entry names a database column, a widget object name, a kind and a
 * page. That table drives the layout (addRuleField), loading values into the widgets (RuleToEdit)
 * and reading them back (EditToRule); all three look widgets up by object name, so the name in the
 * entry must match the widget built. Picking a tree node sets selection_ to the holders under it
 * and shows the first one's rule, and Save writes the form to every holder in selection_.
 */
#include "masterdata/TfrmAttendanceRule.h"

#include "analysis/AppendFamily.h"
#include "masterdata/Rules.h"
#include "syslib/Session.h"
#include "ui/DepartmentTree.h"
#include "ui/Messages.h"
#include "ui/WindowContext.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace gravo {

namespace {

// Spin is a spin box and IntEdit a whole-number line edit. Check, Radio and Toggle are stored as
// 0/1; Toggle is a checkable weekday button. RadioGroup is stored as the 0-based index of its
// checked button.
enum class Kind { Spin, IntEdit, Check, Toggle, RadioGroup, Radio };

// One rule control: its column, name, kind, page and captions.
struct RuleControl {
    const char* column;
    const char* name;
    Kind kind;
    int page;
    const char* caption;
    const char* after = "";
    // Used only as the upper bound of a Spin's range (lower bound 0).
    int max = 120;
    QStringList items = {}; // radio group items (keys ragXxx1.. of the Manager file)
};

// Order matters: edtRefreshScheCycle must follow rabRefreshSche to join its line. The weekday
// toggles can follow ragHoArrange because its row is a shared layout filled later. page indexes
// PageNames and PageCaptions.
const QList<RuleControl>& ruleControls() {
    static const QList<RuleControl> c = {
        {"LaterLate", "sdtLaterLate", Kind::Spin, 0, "Late arrival when more than", "min late"},
        {"LaterAbsent", "sdtLaterAbsent", Kind::Spin, 0, "Absent when more than", "min late"},
        {"AdvanceEarly", "sdtAdvanceEarly", Kind::Spin, 0, "Early leaving when more than",
         "min early"},
        {"AdvanceAbsent", "sdtAdvanceAbsent", Kind::Spin, 0, "Absent when more than", "min early"},
        {"LaterTimes", "sdtLaterTimes", Kind::Spin, 0, "Count an absence after", "late arrivals"},
        {"AdvanceTimes", "sdtAdvanceTimes", Kind::Spin, 0, "Count an absence after",
         "early leavings"},
        {"BothTimes", "sdtBothTimes", Kind::Spin, 0, "Count an absence after",
         "late arrivals and early leavings together"},
        {"CountUnit",
         "ragCountUnit",
         Kind::RadioGroup,
         0,
         "Count by",
         "",
         0,
         {"By time", "By occurrences"}},
        {"DeLateOneTimes", "edtDeLateOneTimes", Kind::IntEdit, 0, "Deduction per late arrival",
         "$"},
        {"DeEarlyOneTimes", "edtDeEarlyOneTimes", Kind::IntEdit, 0, "Deduction per early leaving",
         "$"},
        {"DeAbsentOneTimes", "edtDeAbsentOneTimes", Kind::IntEdit, 0, "Deduction per absence", "$"},
        {"HoArrange",
         "ragHoArrange",
         Kind::RadioGroup,
         1,
         "Weekly rest days",
         "",
         0,
         {"One day a week", "Two days a week", "Custom"}},
        {"HoMonday", "btnHoMonday", Kind::Toggle, 1, "Monday"},
        {"HoTuesday", "btnHoTuesday", Kind::Toggle, 1, "Tuesday"},
        {"HoWednesday", "btnHoWednesday", Kind::Toggle, 1, "Wednesday"},
        {"HoThursday", "btnHoThursday", Kind::Toggle, 1, "Thursday"},
        {"HoFriday", "btnHoFriday", Kind::Toggle, 1, "Friday"},
        {"HoSaturday", "btnHoSaturday", Kind::Toggle, 1, "Saturday"},
        {"HoSunday", "btnHoSunday", Kind::Toggle, 1, "Sunday"},
        {"OtNormal", "chkOtNormal", Kind::Check, 2, "Weekdays"},
        {"OtHoliday", "chkOtHoliday", Kind::Check, 2, "Rest days"},
        {"OtHoAct", "chkOtHoAct", Kind::Check, 2, "Count hours actually worked"},
        {"OtHoActRat", "edtOtHoActRat", Kind::IntEdit, 2, "Rest day rate"},
        {"OtPublicHo", "chkOtPublicHo", Kind::Check, 2, "Public holidays"},
        {"OtPublicHoAct", "chkOtPublicHoAct", Kind::Check, 2, "Count hours actually worked"},
        {"OtPublicHoActRat", "edtOtPublicHoActRat", Kind::IntEdit, 2, "Public holiday rate"},
        {"BecomePatch", "chkBecomePatch", Kind::Check, 2, "Credit overtime as days off"},
        {"SmallShiftAct", "chkSmallShiftAct", Kind::Check, 2,
         "Evening shift by hours actually worked"},
        {"BigShiftAct", "chkBigShiftAct", Kind::Check, 2, "Night shift by hours actually worked"},
        {"NtRule",
         "ragNtRule",
         Kind::RadioGroup,
         2,
         "Night shifts counted",
         "",
         0,
         {"By the roster", "By hours actually worked"}},
        {"NtUnit",
         "ragNtUnit",
         Kind::RadioGroup,
         2,
         "Night shifts counted in",
         "",
         0,
         {"By work hours", "By work days"}},
        {"StandardTime", "sdtStandardTime", Kind::Spin, 3, "Standard working time",
         "hours per month", 300},
        {"RefreshSche", "rabRefreshSche", Kind::Radio, 4, "Renew the roster every"},
        {"RefreshScheCycle", "edtRefreshScheCycle", Kind::IntEdit, 4, "weeks"},
        {"KeepSche", "rabKeepSche", Kind::Radio, 4, "Keep last month's roster"},
        {"StartCtr", "chkStartCtr", Kind::Check, 5, "Use card readers"},
        {"EffectiveTime", "sdtEffectiveTime", Kind::Spin, 5, "A punch counts from",
         "min before a section starts", 300},
        {"EarlyTime", "sdtEarlyTime", Kind::Spin, 5, "A punch counts until",
         "min after a section ends (not the last)", 300},
        {"MarryObt", "sdtMarryObt", Kind::Spin, 6, "After", "years of service earn marriage leave"},
        {"MarryHo", "sdtMarryHo", Kind::Spin, 6, "Marriage leave", "days"},
        {"MarryMale", "sdtMarryMale", Kind::Spin, 6, "Men older than", "years"},
        {"MarryFemale", "sdtMarryFemale", Kind::Spin, 6, "Women older than", "years"},
        {"MournLin", "sdtMournLin", Kind::Spin, 7, "Close family", "days"},
        {"MournCol", "sdtMournCol", Kind::Spin, 7, "Other relatives", "days"},
    };
    return c;
}

// Indexed by RuleControl::page, 0 to 7.
const char* const PageNames[] = {"tbsLateEarly", "tbsHoliday", "tbsOverTime", "tbsNormalTime",
                                 "tbsSchedular", "tbsCard",    "tbsMarry",    "tbsMourning"};
const char* const PageCaptions[] = {"Late / Early", "Rest Days", "Overtime", "Standard Hours",
                                    "Roster",       "Card",      "Marriage", "Bereavement"};

// A field with its caption before and its unit after, on a row of its own.
void addLabelledRow(const RuleControl& rc, QWidget* page, QFormLayout* form, QWidget* field) {
    auto* row = new QHBoxLayout;
    row->addWidget(field);
    // The unit label is added only when there is unit text; it is named "lab" + column + "After".
    if (*rc.after)
        row->addWidget(ui::tagged(new QLabel(QString::fromLatin1(rc.after), page),
                                  QByteArray("lab").append(rc.column).append("After").constData()));
    row->addStretch();
    form->addRow(ui::tagged(new QLabel(QString::fromLatin1(rc.caption), page),
                            QByteArray("lab").append(rc.column).constData()),
                 row);
}

// A whole-number box; the number of weeks reads on the renew choice's own line.
void addNumberField(const RuleControl& rc, QWidget* page, QFormLayout* form,
                    QRadioButton*& renewRadio) {
    auto* e = new QLineEdit(page);
    e->setObjectName(QString::fromLatin1(rc.name));
    e->setMaximumWidth(90);
    // renewRadio is set only by the renew choice. The first number box after it shares its form
    // row, and the pointer is then cleared so later boxes get rows of their own.
    if (!renewRadio) {
        addLabelledRow(rc, page, form, e);
        return;
    }
    auto* row = new QHBoxLayout;
    row->addWidget(e);
    row->addWidget(ui::tagged(new QLabel(QString::fromLatin1(rc.caption), page),
                              QByteArray("lab").append(rc.column).constData()));
    row->addStretch();
    form->addRow(renewRadio, row);
    renewRadio = nullptr;
}

// A group of choices; its buttons are named by the group and their place (ragXxx1..).
QGroupBox* radioGroup(const RuleControl& rc, QWidget* page) {
    auto* g = ui::tagged(new QGroupBox(QString::fromLatin1(rc.caption), page), rc.name);
    auto* gl = new QHBoxLayout(g);
    auto* group = new QButtonGroup(g);
    for (int i = 0; i < rc.items.size(); ++i) {
        auto* r = new QRadioButton(rc.items[i], g);
        r->setObjectName(QString::fromLatin1(rc.name) + QString::number(i + 1));
        // Button ids are 0-based and match the stored value, while names are 1-based: ragNtUnit2
        // has id 1 and is stored as 1.
        group->addButton(r, i);
        gl->addWidget(r);
    }
    return g;
}

// Lays one rule control out on its page. The weekday toggles gather on the row
// below the rest-day choice.
void addRuleField(const RuleControl& rc, QWidget* page, QFormLayout* form, QHBoxLayout* holidayRow,
                  QRadioButton*& renewRadio) {
    const QString name = QString::fromLatin1(rc.name);
    switch (rc.kind) {
    case Kind::Spin: {
        auto* s = new QSpinBox(page);
        s->setObjectName(name);
        s->setRange(0, rc.max);
        addLabelledRow(rc, page, form, s);
        break;
    }
    case Kind::IntEdit:
        addNumberField(rc, page, form, renewRadio);
        break;
    case Kind::Check:
        form->addRow(ui::tagged(new QCheckBox(QString::fromLatin1(rc.caption), page), rc.name));
        break;
    case Kind::Radio: {
        auto* r = ui::tagged(new QRadioButton(QString::fromLatin1(rc.caption), page), rc.name);
        if (name == QLatin1String("rabRefreshSche"))
            renewRadio = r; // its row is completed by the weeks box
        else
            form->addRow(r);
        break;
    }
    case Kind::Toggle: {
        auto* t = ui::tagged(new QToolButton(page), rc.name);
        t->setText(QString::fromLatin1(rc.caption));
        t->setCheckable(true);
        holidayRow->addWidget(t);
        break;
    }
    case Kind::RadioGroup:
        form->addRow(radioGroup(rc, page));
        // The shared weekday row goes right under the rest-day choice; toggles added to it
        // afterwards still appear there.
        if (name == QLatin1String("ragHoArrange")) form->addRow(holidayRow);
        break;
    }
}

} // namespace

TfrmAttendanceRule::TfrmAttendanceRule(ui::WindowContext& ctx, QWidget* parent)
    : GravoDialog(ctx.session(), "frmAttendanceRule", QStringLiteral("Attendance Rules"), parent),
      ctx_(ctx) {
    build();
    setDefaults();
    // setDefaults changes the standard-time spin box, whose signal is already wired, so the flag
    // is cleared to start unchanged.
    standardChanged_ = false;
    // with no node selected, a save writes every holder's rule
    try {
        // Until a node is chosen, selection_ holds every holder.
        for (const auto& r :
             masterdata::ruleRows(ctx_.connection(), masterdata::RuleScope::All, QString()))
            selection_ << r.value(QStringLiteral("HolderNo")).toString();
    } catch (const Error& e) {
        ui::showError(e, this);
    }
}

void TfrmAttendanceRule::build() {
    auto* lay = new QHBoxLayout(this);
    trvDepartment = new ui::DepartmentTree(this, ui::DepartmentTree::Holders::Shown);
    trvDepartment->setObjectName(QStringLiteral("trvDepartment"));
    trvDepartment->setMaximumWidth(230);
    lay->addWidget(trvDepartment);
    auto* right = new QVBoxLayout;
    right->addWidget(buildPages(), 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (auto [name, caption] : {std::pair{"btnDefault", "Defaults"}, std::pair{"btnSave", "Save"},
                                 std::pair{"btnClose", "Close"}}) {
        auto* b = ui::tagged(new QPushButton(QString::fromLatin1(caption), this), name);
        // With autoDefault off, Enter in a field does not click Save or any other button.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    right->addLayout(buttons);
    lay->addLayout(right, 1);
    resize(900, 560);
    // The tree: all departments, each with its holders.
    trvDepartment->fill(s_, ctx_.connection());
    wire();
}

QTabWidget* TfrmAttendanceRule::buildPages() {
    pgcRule = new QTabWidget(this);
    pgcRule->setObjectName(QStringLiteral("pgcRule"));
    QList<QFormLayout*> forms;
    for (int i = 0; i < 8; ++i) {
        auto* page = ui::tagged(new QWidget(pgcRule), PageNames[i]);
        page->setProperty("isPage", true);
        forms << new QFormLayout(page);
        pgcRule->addTab(page, QString::fromLatin1(PageCaptions[i]));
    }
    auto* holidayRow = new QHBoxLayout;
    QRadioButton* renewRadio = nullptr;
    for (const RuleControl& rc : ruleControls())
        addRuleField(rc, pgcRule->widget(rc.page), forms[rc.page], holidayRow, renewRadio);
    // the two schedule choices exclude each other
    auto* sched = new QButtonGroup(this);
    sched->addButton(findChild<QRadioButton*>(QStringLiteral("rabRefreshSche")));
    sched->addButton(findChild<QRadioButton*>(QStringLiteral("rabKeepSche")));
    return pgcRule;
}

void TfrmAttendanceRule::wire() {
    for (const RuleControl& rc : ruleControls())
        if (rc.kind == Kind::Toggle)
            connect(findChild<QToolButton*>(QString::fromLatin1(rc.name)), &QToolButton::clicked,
                    this, [this] {
                        // a weekday click makes the arrangement "Custom"
                        if (auto* g = findChild<QGroupBox*>(QStringLiteral("ragHoArrange")))
                            g->findChildren<QRadioButton*>().value(2)->setChecked(true);
                    });
    // The group is reached through its first button because radioGroup does not keep it.
    connect(findChild<QRadioButton*>(QStringLiteral("ragHoArrange1"))->group(),
            &QButtonGroup::idClicked, this, &TfrmAttendanceRule::holidayArrangeChosen);
    // Any change sets the flag, including values loaded by RuleToEdit when a node with a different
    // standard time is chosen.
    connect(findChild<QSpinBox*>(QStringLiteral("sdtStandardTime")), &QSpinBox::valueChanged, this,
            [this] { standardChanged_ = true; });
    connect(findChild<QPushButton*>(QStringLiteral("btnDefault")), &QPushButton::clicked, this,
            &TfrmAttendanceRule::setDefaults);
    connect(findChild<QPushButton*>(QStringLiteral("btnSave")), &QPushButton::clicked, this,
            &TfrmAttendanceRule::btnSaveClick);
    connect(findChild<QPushButton*>(QStringLiteral("btnClose")), &QPushButton::clicked, this,
            &QDialog::accept);
    connect(trvDepartment, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* node) { selectNode(node); });
}

void TfrmAttendanceRule::showEvent(QShowEvent* e) {
    GravoDialog::showEvent(e);
    // Each show opens on the first page; radio captions come from the Manager file under keys such
    // as ragNtRule1.
    pgcRule->setCurrentIndex(0);
    for (const RuleControl& rc : ruleControls()) {
        if (rc.kind != Kind::RadioGroup) continue;
        for (int i = 0; i < rc.items.size(); ++i) {
            const QString key = QString::fromLatin1(rc.name) + QString::number(i + 1);
            if (auto* r = findChild<QRadioButton*>(key))
                r->setText(s_.manager(QStringLiteral("frmAttendanceRule"), key, rc.items[i]));
        }
    }
}

void TfrmAttendanceRule::holidayArrangeChosen(int item) {
    static const char* days[] = {"btnHoMonday", "btnHoTuesday",  "btnHoWednesday", "btnHoThursday",
                                 "btnHoFriday", "btnHoSaturday", "btnHoSunday"};
    if (item == 2) return; // Custom changes no button
    // Single: Monday to Saturday raised (working); Double: Monday to Friday.
    const int working = item == 0 ? 6 : 5;
    for (int i = 0; i < 7; ++i)
        findChild<QToolButton*>(QString::fromLatin1(days[i]))->setChecked(i >= working);
}

void TfrmAttendanceRule::selectNode(QTreeWidgetItem* node) {
    if (!node) return;
    // Top node is level 0 (All), its children level 1 (Department), and anything deeper counts as
    // level 2 (HolderName).
    const int level = node->parent() ? (node->parent()->parent() ? 2 : 1) : 0;
    const auto scope = level == 0   ? masterdata::RuleScope::All
                       : level == 1 ? masterdata::RuleScope::Department
                                    : masterdata::RuleScope::HolderName;
    try {
        // The key is the node's UserRole data, or its text when that is empty.
        const QString chosen = node->data(0, Qt::UserRole).toString();
        const QList<masterdata::Record> rows = masterdata::ruleRows(
            ctx_.connection(), scope, chosen.isEmpty() ? node->text(0) : chosen);
        selection_.clear();
        for (const auto& r : rows)
            selection_ << r.value(QStringLiteral("HolderNo")).toString();
        // With no rows, selection_ is left empty and the form keeps its old values, so a save then
        // writes to no holder.
        if (!rows.isEmpty()) RuleToEdit(rows.first());
    } catch (const Error& e) {
        ui::showError(e, this);
    }
}

void TfrmAttendanceRule::RuleToEdit(const masterdata::Record& rule) {
    for (const RuleControl& rc : ruleControls()) {
        const QString name = QString::fromLatin1(rc.name);
        // Columns missing from the record read as an invalid QVariant, giving 0 or empty text;
        // setDefaults relies on this.
        const QVariant v = rule.value(QString::fromLatin1(rc.column));
        switch (rc.kind) {
        case Kind::Spin:
            findChild<QSpinBox*>(name)->setValue(v.toInt());
            break;
        case Kind::IntEdit:
            findChild<QLineEdit*>(name)->setText(v.toString());
            break;
        case Kind::Check:
        case Kind::Radio:
        case Kind::Toggle:
            findChild<QAbstractButton*>(name)->setChecked(v.toInt() != 0);
            break;
        case Kind::RadioGroup:
            // Stored value v checks button v + 1. A value with no such button leaves the group
            // unchanged.
            if (auto* r = findChild<QRadioButton*>(name + QString::number(v.toInt() + 1)))
                r->setChecked(true);
            break;
        }
    }
}

masterdata::Record TfrmAttendanceRule::EditToRule() const {
    masterdata::Record out;
    for (const RuleControl& rc : ruleControls()) {
        const QString name = QString::fromLatin1(rc.name);
        const QString column = QString::fromLatin1(rc.column);
        switch (rc.kind) {
        case Kind::Spin:
            out[column] = findChild<QSpinBox*>(name)->value();
            break;
        case Kind::IntEdit: {
            const QString text = findChild<QLineEdit*>(name)->text().trimmed();
            bool ok = false;
            // Empty text stores 0. Anything outside -32768..32767 or not a whole number throws,
            // for example "40000", before any value is used.
            const int v = text.isEmpty() ? 0 : text.toInt(&ok);
            if (!text.isEmpty() && (!ok || v < -32768 || v > 32767))
                throw Error(QStringLiteral("'%1' is not a whole number (%2).")
                                .arg(text, QString::fromLatin1(rc.caption)));
            out[column] = v;
            break;
        }
        case Kind::Check:
        case Kind::Radio:
        case Kind::Toggle:
            out[column] = findChild<QAbstractButton*>(name)->isChecked() ? 1 : 0;
            break;
        case Kind::RadioGroup: {
            int index = 0;
            // With no button checked the index stays 0.
            for (int i = 0; i < rc.items.size(); ++i)
                if (findChild<QRadioButton*>(name + QString::number(i + 1))->isChecked()) index = i;
            out[column] = index;
            break;
        }
        }
    }
    return out;
}

void TfrmAttendanceRule::setDefaults() {
    masterdata::Record r;
    const auto& d = analysis::ruleWindowDefaults();
    // The defaults map is copied key by key into a record, so RuleToEdit can load it like a stored
    // rule.
    for (auto it = d.cbegin(); it != d.cend(); ++it)
        r[it.key()] = it.value();
    RuleToEdit(r);
}

bool TfrmAttendanceRule::btnSaveClick() {
    const bool ok =
        ui::AskOkCancel(ui::messageText(QStringLiteral("SaveRecord"),
                                        QStringLiteral("Save this Record and Under member?")),
                        this) == 1;
    bool written = false;
    if (ok) {
        try {
            const auto values = EditToRule(); // a non-number stops here, before anything is written
            masterdata::saveRules(ctx_.connection(), selection_, values, standardChanged_,
                                  s_.sys.WorkYear, s_.sys.WorkMonth);
            // Reported as written only when the save ran with at least one holder selected.
            written = !selection_.isEmpty();
        } catch (const Error& e) {
            ui::showError(e, this);
        }
    }
    // The flag is cleared even after a cancel or a failed save.
    standardChanged_ = false;
    return written;
}

} // namespace gravo
