#pragma once
#include <optional>
#include <QList>
#include <QMap>
#include <QString>
#include <QVariant>

namespace gravo::masterdata {
class RecordStore;
// A row as column → value (as the store gives it).
using Record = QMap<QString, QVariant>;
} // namespace gravo::masterdata

namespace gravo::ui {

// What a page of the editing pattern does beyond its bound fields. Every function
// does what the pattern does on its own; a window overrides what its page does
// otherwise and hands itself to the page (EditingPage::setHooks).
class EditingHooks {
public:
    using Record = masterdata::Record;
    virtual ~EditingHooks() = default;

    // The rows listed, when they are not simply the table's (or the filter's).
    virtual std::optional<QList<Record>> listRows() { return std::nullopt; }
    // Fields beyond the bindings: shown from a record, and put into one.
    virtual void extraToEdit(const Record&) {}
    virtual void extraFromEdit(Record&) {}
    // After Append has prepared the fields, and after Edit has filled them.
    virtual void appended() {}
    virtual void editing() {}
    // Edit: whether the number field stays enabled for this row.
    virtual bool numberEditable(const Record&) { return false; }
    // Whether the row may be deleted (Delete is offered).
    virtual bool canDelete(const Record&) { return true; }
    // Save: checks of the whole record after the required fields; false keeps the
    // page editing (the hook has said why).
    virtual bool validate(const Record&) { return true; }
    // Writes a record (a new one, or the one numbered originalKey), and deletes one.
    virtual void save(const masterdata::RecordStore& store, const Record& r, bool isNew,
                      const QString& originalKey);
    virtual void remove(const masterdata::RecordStore& store, const QString& key);
    // After a save and after a delete.
    virtual void saved(const Record&) {}
    virtual void deleted() {}
    // How questions name a record; empty: "Name (number)".
    virtual QString describe(const Record&) { return {}; }
    // A sentence added to the delete question (what else the delete touches).
    virtual QString deleteNote(const Record&) { return {}; }
};

} // namespace gravo::ui
