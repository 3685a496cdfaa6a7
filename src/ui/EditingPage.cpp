/*
 * Drives a list-and-form editing page: the view lists the store's rows, a panel of bound widgets
 * shows the current one, and five buttons switch between browsing and editing. A binding ties a
 * column to a widget of a given kind; showValue and valueOf convert one value each way, and toEdit
 * and fromEdit apply them to a whole record. modify switches the mode and the button states;
 * append and edit enter editing, save checks, writes through the hooks and reloads, and cancel
 * returns to the shown row. EditingHooks lets a window change any step, and plainHooks supplies
 * the default behaviour.
 */
#include "ui/EditingPage.h"

#include "masterdata/RecordStore.h"
#include "syslib/CivilTime.h"
#include "syslib/DuplicateKey.h"
#include "syslib/TextRoutines.h"
#include "syslib/TimeArith.h"
#include "ui/Messages.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardItemModel>

namespace gravo::ui {

using masterdata::Record;

namespace {
// The hooks of a page whose window adds nothing to the pattern.
EditingHooks& plainHooks() {
    // One shared default instance, so hooks_ always points at some hooks even when none were set.
    static EditingHooks plain;
    return plain;
}
} // namespace

EditingPage::EditingPage(masterdata::RecordStore store, QAbstractItemView* view,
                         QStringList listColumns, QWidget* fieldPanel, QLineEdit* numberField,
                         Buttons buttons, QObject* parent)
    : QObject(parent), store_(std::make_unique<masterdata::RecordStore>(std::move(store))),
      hooks_(&plainHooks()), view_(view), listColumns_(std::move(listColumns)),
      model_(new QStandardItemModel(this)), panel_(fieldPanel), number_(numberField),
      buttons_(buttons) {
    // The view is read-only and selects whole single rows, so its current index names one entry of
    // rows_.
    view_->setModel(model_);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    // A click leaves editing without saving and shows the clicked row, dropping anything typed on
    // the panel.
    connect(view_, &QAbstractItemView::clicked, this, [this] {
        modify(false);
        toEdit();
    });
    // The panel shows the highlighted row whichever way it became highlighted
    // (keys, a reload, a tab of the window), so Edit and Delete act on what is seen.
    connect(view_->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
        // While editing, the panel is left alone, so moving the highlight cannot overwrite typed
        // values.
        if (!editing_) toEdit();
    });
    connect(buttons_.append, &QPushButton::clicked, this, &EditingPage::append);
    connect(buttons_.edit, &QPushButton::clicked, this, &EditingPage::edit);
    connect(buttons_.remove, &QPushButton::clicked, this, &EditingPage::remove);
    connect(buttons_.save, &QPushButton::clicked, this, &EditingPage::save);
    connect(buttons_.cancel, &QPushButton::clicked, this, &EditingPage::cancel);
    // The page starts in browsing mode: panel disabled, Save and Cancel off.
    modify(false);
}

namespace {
// The label the panel's form gives a field (the line edit of a combo box is
// labelled through its box).
QLabel* formLabel(QWidget* panel, QWidget* field) {
    // Labels are found only through a QFormLayout on the panel; with any other layout callers fall
    // back to the column name.
    auto* form = panel ? qobject_cast<QFormLayout*>(panel->layout()) : nullptr;
    if (!form) return nullptr;
    auto* label = qobject_cast<QLabel*>(form->labelForField(field));
    if (!label && qobject_cast<QComboBox*>(field->parentWidget()))
        label = qobject_cast<QLabel*>(form->labelForField(field->parentWidget()));
    return label;
}
} // namespace

EditingPage::~EditingPage() = default;

void EditingPage::setHooks(EditingHooks* hooks) {
    // A null argument restores the default behaviour.
    hooks_ = hooks ? hooks : &plainHooks();
}

void EditingHooks::save(const masterdata::RecordStore& store, const Record& r, bool isNew,
                        const QString& originalKey) {
    // The default write inserts a new record, or updates the row keyed originalKey, which differs
    // from the record's key when the number was changed.
    if (isNew)
        store.insert(r);
    else
        store.update(originalKey, r);
}

void EditingHooks::remove(const masterdata::RecordStore& store, const QString& key) {
    store.remove(key);
}

void EditingPage::bind(const QString& column, QWidget* widget, Binding::Kind kind, bool required,
                       bool clearOnAppend) {
    // The caption function starts empty until setCaption sets one.
    bindings_.append({column, widget, kind, required, clearOnAppend, {}});
    // Date fields become optional so a NULL column can be shown blank and written back as NULL.
    if (kind == Binding::Kind::Date) makeOptionalDate(widget);
    // A necessary field's label carries a mark (kept through translation by the
    // dialog base, which adds it again after the language file's caption).
    if (QLabel* label = required ? formLabel(panel_, widget) : nullptr) {
        label->setProperty("requiredField", true);
        // The suffix check keeps a second bind on the same label from adding the mark twice.
        if (!label->text().endsWith(QLatin1String(" *")))
            label->setText(label->text() + QStringLiteral(" *"));
    }
}

void EditingPage::setCaption(QWidget* widget, std::function<QString()> caption) {
    for (Binding& b : bindings_)
        if (b.widget == widget) b.caption = caption;
}

QString EditingPage::caption(const Binding& b) const {
    // Captions come from setCaption's function first, then from the form label without its '&' and
    // required mark ("&Name *" gives "Name"), and last from the column name.
    if (b.caption) return b.caption();
    if (QLabel* label = formLabel(panel_, b.widget)) {
        QString t = label->text();
        t.remove(QLatin1Char('&'));
        if (t.endsWith(QLatin1String(" *"))) t.chop(2);
        return t.trimmed();
    }
    return b.column;
}

QString EditingPage::describe(const Record& r) const {
    if (const QString described = hooks_->describe(r); !described.isEmpty()) return described;
    QString nameCol = nameColumn;
    for (const QString& c : listColumns_)
        if (nameCol.isEmpty() && c.compare(store_->key(), Qt::CaseInsensitive) != 0) nameCol = c;
    const QString key = r.value(store_->key()).toString().trimmed();
    const QString name = nameCol.isEmpty() ? QString() : r.value(nameCol).toString().trimmed();
    // With name "Day Shift" and key "12" the result is "Day Shift (12)"; a blank name gives just
    // "12".
    return name.isEmpty() ? key : QStringLiteral("%1 (%2)").arg(name, key);
}

void EditingPage::setFilter(const QString& column, const QVariant& value) {
    filterColumn_ = column;
    filterValue_ = value;
}

void EditingPage::reload(const QString& selectKey) {
    try {
        std::optional<QList<Record>> listed = hooks_->listRows();
        // Rows from the hook take precedence; otherwise the store lists by the column and value
        // last given to setFilter.
        rows_ = listed ? *std::move(listed) : store_->list(filterColumn_, filterValue_);
    } catch (const Error& e) {
        showError(e, view_);
        // A read error leaves the previous rows and grid untouched.
        return;
    }
    model_->clear();
    model_->setColumnCount(int(listColumns_.size()));
    // Row 0 is selected by default; a row whose key matches selectKey (ignoring case) replaces it,
    // and the last match wins.
    int select = rows_.isEmpty() ? -1 : 0;
    for (int i = 0; i < rows_.size(); ++i) {
        QList<QStandardItem*> items;
        for (const QString& c : listColumns_)
            items << new QStandardItem(rows_[i].value(c).toString());
        model_->appendRow(items);
        if (!selectKey.isEmpty() &&
            rows_[i].value(store_->key()).toString().compare(selectKey, Qt::CaseInsensitive) == 0)
            select = i;
    }
    // Moving the current index also triggers the currentChanged handler.
    if (select >= 0) view_->setCurrentIndex(model_->index(select, 0));
    // This covers an empty list, where current() is empty and the panel is blanked.
    if (!editing_) toEdit();
    updateDeleteButton();
    // changed is emitted only after a reload that read its rows.
    Q_EMIT changed();
}

int EditingPage::rowCount() const {
    return int(rows_.size());
}

void EditingPage::selectRow(int row) {
    view_->setCurrentIndex(model_->index(row, 0));
    modify(false);
    toEdit();
}

Record EditingPage::current() const {
    const int row = view_->currentIndex().row();
    // A missing or out-of-range index gives an empty record, which the callers take as no row.
    return row >= 0 && row < rows_.size() ? rows_[row] : Record();
}

QString EditingPage::currentKey() const {
    return current().value(store_->key()).toString();
}

void EditingPage::showValue(const Binding& b, const QVariant& v) {
    switch (b.kind) {
    case Binding::Kind::Text:
    case Binding::Kind::MaskedText:
        static_cast<QLineEdit*>(b.widget)->setText(v.toString());
        break;
    case Binding::Kind::KeyCombo: {
        auto* box = static_cast<QComboBox*>(b.widget);
        QStringList items;
        for (int i = 0; i < box->count(); ++i)
            items << box->itemText(i);
        // The first item beginning with the stored code is chosen, so code "A" shows "A=Day";
        // valueOf cuts it back before the '='.
        box->setCurrentText(ComboItemFor(items, v.toString()));
        break;
    }
    case Binding::Kind::Check:
    case Binding::Kind::Toggle:
        // Any nonzero value counts as checked; valueOf writes back 1 or 0.
        static_cast<QAbstractButton*>(b.widget)->setChecked(v.toInt() != 0);
        break;
    case Binding::Kind::Date: {
        // A NULL column, or a value that gives no valid time, shows the minimum date.
        const QDateTime dt = v.isNull() ? QDateTime() : civilFromValue(v);
        auto* e = static_cast<QDateEdit*>(b.widget);
        e->setDate(dt.isValid() ? dt.date() : e->minimumDate()); // the lowest date shows blank
        break;
    }
    case Binding::Kind::Number:
        static_cast<QSpinBox*>(b.widget)->setValue(v.toInt());
        break;
    }
}

QVariant EditingPage::valueOf(const Binding& b) const {
    switch (b.kind) {
    case Binding::Kind::Text:
        return static_cast<QLineEdit*>(b.widget)->text();
    case Binding::Kind::MaskedText:
        // displayText keeps the mask's blanks, so an untouched "99:99" field reads "  :  ", which
        // isBlankTime recognises.
        return static_cast<QLineEdit*>(b.widget)->displayText();
    case Binding::Kind::KeyCombo:
        return TextBefore(static_cast<QComboBox*>(b.widget)->currentText(), QStringLiteral("="));
    case Binding::Kind::Check:
    case Binding::Kind::Toggle:
        return static_cast<QAbstractButton*>(b.widget)->isChecked() ? 1 : 0;
    case Binding::Kind::Date:
        if (isEmptyDate(b.widget))
            return QVariant(QMetaType::fromType<QDateTime>()); // no date: stored as NULL
        return civil(static_cast<QDateEdit*>(b.widget)->date());
    case Binding::Kind::Number:
        return static_cast<QSpinBox*>(b.widget)->value();
    }
    return {};
}

void EditingPage::toEdit() {
    const Record r = current();
    // shown_ records what the panel shows, so Delete and numberEditable act on it rather than on a
    // highlight that may have moved.
    shown_ = r;
    for (const Binding& b : bindings_)
        showValue(b, r.value(b.column));
    hooks_->extraToEdit(r);
    updateDeleteButton();
}

Record EditingPage::fromEdit() const {
    Record r;
    for (const Binding& b : bindings_)
        r[b.column] = valueOf(b);
    // Extra fields are written last, so a hook may also replace columns the bindings set.
    hooks_->extraFromEdit(r);
    return r;
}

void EditingPage::modify(bool editing) {
    editing_ = editing;
    // Append and Edit work only while browsing, Save and Cancel only while editing, and the panel
    // is enabled only while editing.
    buttons_.append->setEnabled(!editing);
    buttons_.edit->setEnabled(!editing);
    buttons_.save->setEnabled(editing);
    buttons_.cancel->setEnabled(editing);
    panel_->setEnabled(editing);
    // installEnterKeys itself makes sure the filters are installed once.
    if (editing) installEnterKeys();
    updateDeleteButton();
    Q_EMIT modeChanged(editing);
}

void EditingPage::updateDeleteButton() {
    const Record r = shown_;
    // Delete needs browsing mode, a record on the panel and the hook's consent.
    buttons_.remove->setEnabled(!editing_ && !r.isEmpty() && hooks_->canDelete(r));
}

void EditingPage::append() {
    modify(true);
    if (number_) {
        number_->clear(); // a number left from the row shown would be typed onto
        try {
            // QLineEdit's default maxLength is 32767; the field's limit is passed only when one
            // was set, and 0 otherwise.
            if (suggestNumber)
                number_->setText(
                    store_->suggestNumber(number_->maxLength() < 32767 ? number_->maxLength() : 0));
        } catch (const Error& e) {
            // A failed suggestion is shown, and appending goes on with a blank number.
            showError(e, view_);
        }
        number_->setEnabled(true);
        number_->setFocus();
    }
    // Only Text bindings marked clearOnAppend are emptied; every other field keeps the shown row's
    // value as a starting point.
    for (const Binding& b : bindings_)
        if (b.clearOnAppend && b.kind == Binding::Kind::Text)
            static_cast<QLineEdit*>(b.widget)->clear();
    // isNew_ makes save insert, and check the key when checkExists is set.
    isNew_ = true;
    hooks_->appended();
}

void EditingPage::edit() {
    // With nothing highlighted, Edit does nothing.
    if (current().isEmpty()) return;
    modify(true);
    toEdit();
    // The number stays locked unless the hook allows editing it; the default hook never does.
    const bool editable = hooks_->numberEditable(shown_);
    if (number_) number_->setEnabled(editable);
    isNew_ = false;
    hooks_->editing();
}

void EditingPage::remove() {
    const Record r = shown_; // the record on the panel, never a stale highlight
    // The Delete button's rule is checked again at the moment of deleting.
    if (editing_ || r.isEmpty() || !hooks_->canDelete(r)) return;
    QString question =
        messageText(QStringLiteral("DeleteNamed"), QStringLiteral("Delete %1?")).arg(describe(r));
    if (const QString note = hooks_->deleteNote(r); !note.isEmpty())
        question += QLatin1Char('\n') + note;
    // Any answer other than 1 leaves the record in place.
    if (AskOkCancel(question, view_) != 1) return;
    try {
        const QString key = r.value(store_->key()).toString();
        hooks_->remove(*store_, key);
    } catch (const Error& e) {
        // A failed delete is shown, but the list is still reloaded to match the store.
        showError(e, view_);
    }
    reload();
    modify(false);
    toEdit();
    hooks_->deleted();
}

bool EditingPage::refuse(const Binding& b, const QString& messageKey, const QString& def) {
    // The warning puts the field's caption on its own line, e.g. "Necessary Fields is empty!" then
    // "Name", and moves focus to the field.
    showWarning(messageText(messageKey, def) + QLatin1Char('\n') + caption(b), view_);
    b.widget->setFocus();
    return false;
}

bool EditingPage::checkFields() {
    for (const Binding& b : bindings_) {
        // A clock field ("99:99" mask) is blank or a time of day.
        const bool clock =
            b.kind == Binding::Kind::MaskedText &&
            static_cast<QLineEdit*>(b.widget)->inputMask().startsWith(QLatin1String("99:99"));
        const QString value = valueOf(b).toString();
        // A required clock field reading "  :  " trims to ":", which is not empty, so isBlankTime
        // catches it.
        if (b.required && (value.trimmed().isEmpty() || (clock && isBlankTime(value))))
            return refuse(b, QStringLiteral("FieldEmpty"),
                          QStringLiteral("Necessary Fields is empty!"));
        // An optional clock field may stay blank, but a partial time or an out-of-range one such
        // as "25:00" is refused.
        if (clock && !(isBlankTime(value) || isClockTime(value)))
            return refuse(b, QStringLiteral("InvalidTime"), QStringLiteral("Invalid Time!"));
    }
    // The checks stop at the first failing binding, in the order the bindings were made.
    return true;
}

bool EditingPage::save() {
    if (!checkFields()) return false;
    const Record r = fromEdit();
    // A false hook result keeps the page editing without a message of its own.
    if (!hooks_->validate(r)) return false;
    const QString key = r.value(store_->key()).toString();
    // The key of the highlighted row is read before the write, so for an edit it names the row
    // being replaced even when its number was changed.
    const QString originalKey = currentKey();
    try {
        // A duplicate found here takes the same path as a DuplicateKey thrown by a hook's own
        // save.
        if (isNew_ && checkExists && store_->exists(key)) throw DuplicateKey(store_->key());
        hooks_->save(*store_, r, isNew_, originalKey);
    } catch (const DuplicateKey& d) {
        showWarning(messageText(QStringLiteral("RecordExists"),
                                QStringLiteral("This Record Number is exist!")),
                    view_);
        // Focus goes to the field bound to the column that clashed.
        for (const Binding& b : bindings_)
            if (b.column == d.field()) b.widget->setFocus();
        return false;
    } catch (const Error& e) {
        // A key the database itself refused: said in this system's words, not the driver's.
        bool taken = false;
        // The error counts as a duplicate key only when the key is new or changed and now exists;
        // a failing check keeps the original error.
        try {
            taken = (isNew_ || key.compare(originalKey, Qt::CaseInsensitive) != 0) &&
                    store_->exists(key);
        } catch (const Error&) {
        }
        if (taken) {
            showWarning(messageText(QStringLiteral("RecordExists"),
                                    QStringLiteral("This Record Number is exist!")),
                        view_);
            if (number_) number_->setFocus();
        } else {
            showError(e, view_);
        }
        return false;
    }
    // Browsing mode comes first, so the reload shows the saved row, found again by its possibly
    // new key.
    modify(false);
    reload(key);
    toEdit();
    isNew_ = false;
    hooks_->saved(r);
    return true;
}

void EditingPage::cancel() {
    // The panel returns to the highlighted row; an appended record is dropped without being
    // written.
    modify(false);
    isNew_ = false;
    toEdit();
}

namespace {
bool isInput(const QWidget* w) {
    // The line edit inside a combo or spin box counts as its container.
    if (qobject_cast<const QLineEdit*>(w))
        return !qobject_cast<const QComboBox*>(w->parentWidget()) &&
               !qobject_cast<const QAbstractSpinBox*>(w->parentWidget());
    // Buttons, check boxes and labels are not inputs, so Enter never lands on them.
    return qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w);
}
} // namespace

void EditingPage::installEnterKeys() {
    // Nothing is installed while enterMovesOn is off; the first editing with it on installs the
    // filters once.
    if (enterKeysInstalled_ || !enterMovesOn) return;
    enterKeysInstalled_ = true;
    for (QWidget* w : panel_->findChildren<QWidget*>()) {
        if (!isInput(w)) continue;
        w->installEventFilter(this);
        // An editable combo's inner line edit gets the key presses first, so it is watched too.
        if (auto* box = qobject_cast<QComboBox*>(w); box && box->lineEdit())
            box->lineEdit()->installEventFilter(this);
    }
}

QWidget* EditingPage::nextInput(QWidget* from) const {
    // The focus chain is followed from the field to the first enabled, visible, tab-focusable
    // input in the panel. Reaching the window or going round the whole chain gives null, which
    // marks the last field.
    for (QWidget* w = from->nextInFocusChain(); w && w != from; w = w->nextInFocusChain()) {
        if (panel_->isAncestorOf(w) && isInput(w) && w->isEnabled() && w->isVisible() &&
            (w->focusPolicy() & Qt::TabFocus))
            return w;
        if (w == panel_->window()) break;
    }
    return nullptr;
}

bool EditingPage::eventFilter(QObject* watched, QEvent* event) {
    // Only key presses while editing are handled; every other event passes on.
    if (event->type() != QEvent::KeyPress || !editing_) return QObject::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    // Only Return or keypad Enter with no modifier other than the keypad flag is handled, so
    // Shift+Enter passes through.
    if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) ||
        (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return QObject::eventFilter(watched, event);
    // Enter moves on to the next field, and saves from the last one; it never
    // presses a button of the window (a photo's Load, the dialog's OK).
    auto* w = static_cast<QWidget*>(watched);
    // An event from a combo's line edit searches the chain from the combo box itself, which
    // isInput counts as the input.
    if (qobject_cast<QComboBox*>(w->parentWidget())) w = w->parentWidget();
    if (QWidget* next = nextInput(w))
        next->setFocus(Qt::TabFocusReason);
    else
        save();
    // The key is consumed either way, so no default button receives it.
    return true;
}

} // namespace gravo::ui

namespace gravo::ui {

namespace {
// Deletes the date of an optional date edit; opens the calendar of an empty one
// at a month that means something instead of its lowest date.
class EmptyDateKey : public QObject {
public:
    // Parented to the edit, the filter is deleted together with it.
    explicit EmptyDateKey(QDateEdit* e) : QObject(e), edit_(e) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == edit_ && event->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
            // Delete empties the date by setting the minimum, which counts as no date.
            edit_->setDate(edit_->minimumDate());
            return true;
        }
        // The other watched object is the popup's window; when it shows for an empty edit, the
        // calendar turns to the "emptyDatePage" property's month or to today's.
        if (watched != edit_ && event->type() == QEvent::Show && isEmptyDate(edit_)) {
            const QDate page = edit_->property("emptyDatePage").toDate();
            const QDate shown = page.isValid() ? page : QDate::currentDate();
            edit_->calendarWidget()->setCurrentPage(shown.year(), shown.month());
        }
        // Every other event reaches the edit and the popup as usual.
        return false;
    }

private:
    QDateEdit* edit_;
};
} // namespace

void makeOptionalDate(QWidget* dateEdit) {
    auto* e = qobject_cast<QDateEdit*>(dateEdit);
    // The property makes a second call a no-op, so no second filter is installed.
    if (!e || e->property("optionalDate").toBool()) return;
    e->setProperty("optionalDate", true);
    // The minimum date stands for no date: specialValueText shows it as a blank, and isEmptyDate
    // tests for it.
    e->setMinimumDate(QDate(1800, 1, 1));
    e->setSpecialValueText(QStringLiteral(" "));
    auto* keys = new EmptyDateKey(e);
    e->installEventFilter(keys);
    // The popup is filled with the edit's date as it opens; its page is turned after.
    if (QCalendarWidget* calendar = e->calendarPopup() ? e->calendarWidget() : nullptr)
        calendar->window()->installEventFilter(keys);
}

bool isEmptyDate(const QWidget* dateEdit) {
    auto* e = qobject_cast<const QDateEdit*>(dateEdit);
    // Only edits made optional count; a plain date edit at its minimum holds a real date.
    return e && e->property("optionalDate").toBool() && e->date() == e->minimumDate();
}

} // namespace gravo::ui
