#include "ui/EditingPage.h"

#include "masterdata/Holders.h"
#include "syslib/CivilTime.h"
#include "syslib/TextRoutines.h"
#include "ui/Messages.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardItemModel>

namespace gravo::ui {

using masterdata::Record;

EditingPage::EditingPage(masterdata::RecordStore store, QAbstractItemView* view, QStringList listColumns,
                         QWidget* fieldPanel, QLineEdit* numberField, Buttons buttons, QObject* parent)
    : QObject(parent), store_(std::move(store)), view_(view), listColumns_(std::move(listColumns)),
      model_(new QStandardItemModel(this)), panel_(fieldPanel), number_(numberField), buttons_(buttons) {
    view_->setModel(model_);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    connect(view_, &QAbstractItemView::clicked, this, [this] {
        modify(false);
        toEdit();
    });
    connect(buttons_.append, &QPushButton::clicked, this, &EditingPage::append);
    connect(buttons_.edit, &QPushButton::clicked, this, &EditingPage::edit);
    connect(buttons_.remove, &QPushButton::clicked, this, &EditingPage::remove);
    connect(buttons_.save, &QPushButton::clicked, this, &EditingPage::save);
    connect(buttons_.cancel, &QPushButton::clicked, this, &EditingPage::cancel);
    modify(false);
}

void EditingPage::bind(const QString& column, QWidget* widget, Binding::Kind kind, bool required,
                       bool clearOnAppend) {
    bindings_.append({column, widget, kind, required, clearOnAppend});
}

void EditingPage::setFilter(const QString& column, const QVariant& value) {
    filterColumn_ = column;
    filterValue_ = value;
}

void EditingPage::reload(const QString& selectKey) {
    try {
        rows_ = lister ? lister() : store_.list(filterColumn_, filterValue_);
    } catch (const Error& e) {
        showError(e, view_);
        return;
    }
    model_->clear();
    model_->setColumnCount(int(listColumns_.size()));
    int select = rows_.isEmpty() ? -1 : 0;
    for (int i = 0; i < rows_.size(); ++i) {
        QList<QStandardItem*> items;
        for (const QString& c : listColumns_)
            items << new QStandardItem(rows_[i].value(c).toString());
        model_->appendRow(items);
        if (!selectKey.isEmpty() &&
            rows_[i].value(store_.key()).toString().compare(selectKey, Qt::CaseInsensitive) == 0)
            select = i;
    }
    if (select >= 0)
        view_->setCurrentIndex(model_->index(select, 0));
    updateDeleteButton();
    Q_EMIT changed();
}

int EditingPage::rowCount() const { return int(rows_.size()); }

void EditingPage::selectRow(int row) {
    view_->setCurrentIndex(model_->index(row, 0));
    modify(false);
    toEdit();
}

Record EditingPage::current() const {
    const int row = view_->currentIndex().row();
    return row >= 0 && row < rows_.size() ? rows_[row] : Record();
}

QString EditingPage::currentKey() const { return current().value(store_.key()).toString(); }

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
        box->setCurrentText(ComboItemFor(items, v.toString()));
        break;
    }
    case Binding::Kind::Check:
    case Binding::Kind::Toggle:
        static_cast<QAbstractButton*>(b.widget)->setChecked(v.toInt() != 0);
        break;
    case Binding::Kind::Date: {
        const QDateTime dt = civilFromValue(v);
        static_cast<QDateEdit*>(b.widget)->setDate(dt.isValid() ? dt.date() : QDate(2000, 1, 1));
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
        return static_cast<QLineEdit*>(b.widget)->displayText();
    case Binding::Kind::KeyCombo:
        return TextBefore(static_cast<QComboBox*>(b.widget)->currentText(), QStringLiteral("="));
    case Binding::Kind::Check:
    case Binding::Kind::Toggle:
        return static_cast<QAbstractButton*>(b.widget)->isChecked() ? 1 : 0;
    case Binding::Kind::Date:
        return civil(static_cast<QDateEdit*>(b.widget)->date());
    case Binding::Kind::Number:
        return static_cast<QSpinBox*>(b.widget)->value();
    }
    return {};
}

void EditingPage::toEdit() {
    const Record r = current();
    for (const Binding& b : bindings_)
        showValue(b, r.value(b.column));
    if (extraToEdit)
        extraToEdit(r);
    updateDeleteButton();
}

Record EditingPage::fromEdit() const {
    Record r;
    for (const Binding& b : bindings_)
        r[b.column] = valueOf(b);
    if (extraFromEdit)
        extraFromEdit(r);
    return r;
}

void EditingPage::modify(bool editing) {
    editing_ = editing;
    buttons_.append->setEnabled(!editing);
    buttons_.edit->setEnabled(!editing);
    buttons_.save->setEnabled(editing);
    buttons_.cancel->setEnabled(editing);
    panel_->setEnabled(editing);
    updateDeleteButton();
    Q_EMIT modeChanged(editing);
}

void EditingPage::updateDeleteButton() {
    const Record r = current();
    buttons_.remove->setEnabled(!editing_ && !r.isEmpty() && (!canDelete || canDelete(r)));
}

void EditingPage::append() {
    modify(true);
    if (number_) {
        try {
            if (suggestNumber)
                number_->setText(store_.suggestNumber());
        } catch (const Error& e) {
            showError(e, view_);
        }
        number_->setEnabled(true);
        number_->setFocus();
    }
    for (const Binding& b : bindings_)
        if (b.clearOnAppend && b.kind == Binding::Kind::Text)
            static_cast<QLineEdit*>(b.widget)->clear();
    isNew_ = true;
    if (onAppend)
        onAppend();
}

void EditingPage::edit() {
    if (current().isEmpty())
        return;
    modify(true);
    toEdit();
    const bool editable = numberEditable && numberEditable(current());
    if (number_)
        number_->setEnabled(editable);
    isNew_ = false;
    if (onEdit)
        onEdit();
}

void EditingPage::remove() {
    const Record r = current();
    if (r.isEmpty() || (canDelete && !canDelete(r)))
        return;
    if (AskOkCancel(messageText(QStringLiteral("DeleteRecord"), QStringLiteral("Delete this Record ?")), view_) != 1)
        return;
    try {
        const QString key = r.value(store_.key()).toString();
        if (deleter)
            deleter(key);
        else
            store_.remove(key);
    } catch (const Error& e) {
        showError(e, view_);
    }
    reload();
    modify(false);
    toEdit();
    if (afterDelete)
        afterDelete();
}

bool EditingPage::save() {
    for (const Binding& b : bindings_) {
        if (b.required && valueOf(b).toString().trimmed().isEmpty()) {
            ShowInfo(messageText(QStringLiteral("FieldEmpty"), QStringLiteral("Necessary Fields is empty!")), view_);
            return false;
        }
    }
    const Record r = fromEdit();
    if (validate && !validate(r))
        return false;
    const QString key = r.value(store_.key()).toString();
    const QString originalKey = currentKey();
    try {
        if (isNew_ && checkExists && store_.exists(key))
            throw masterdata::DuplicateKey(store_.key());
        if (saver)
            saver(r, isNew_, originalKey);
        else if (isNew_)
            store_.insert(r);
        else
            store_.update(originalKey, r);
    } catch (const masterdata::DuplicateKey& d) {
        ShowInfo(messageText(QStringLiteral("RecordExists"), QStringLiteral("This Record Number is exist!")), view_);
        for (const Binding& b : bindings_)
            if (b.column == d.field())
                b.widget->setFocus();
        return false;
    } catch (const Error& e) {
        showError(e, view_);
        return false;
    }
    modify(false);
    reload(key);
    toEdit();
    isNew_ = false;
    if (afterSave)
        afterSave(r);
    return true;
}

void EditingPage::cancel() {
    modify(false);
    isNew_ = false;
    toEdit();
}

} // namespace gravo::ui
