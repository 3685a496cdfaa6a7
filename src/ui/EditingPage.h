#pragma once
#include "ui/EditingHooks.h"

#include <functional>
#include <memory>
#include <QObject>

class QAbstractItemView;
class QLineEdit;
class QPushButton;
class QStandardItemModel;
class QWidget;

namespace gravo::ui {

// How a control shows and gives back one column.
struct Binding {
    // MaskedText: a line edit with an input mask, stored as shown ("  :  " when blank).
    enum class Kind { Text, MaskedText, KeyCombo, Check, Date, Number, Toggle };
    QString column;
    QWidget* widget = nullptr;
    Kind kind = Kind::Text;
    bool required = false;      // Save refuses it empty (FieldEmpty)
    bool clearOnAppend = false; // Append empties it
    // How messages name the field when its label does not (see setCaption).
    std::function<QString()> caption;
};

// The editing pattern every master-data page shares: a list of rows, a panel of
// fields bound to columns, and Append / Edit / Delete / Save / Cancel switching the
// page between browsing and editing. XxxToEdit, EditToXxx and XxxModify are
// toEdit(), fromEdit() and modify(); what differs per window goes in its hooks.
class EditingPage : public QObject {
    Q_OBJECT
public:
    struct Buttons {
        QPushButton* append = nullptr;
        QPushButton* edit = nullptr;
        QPushButton* remove = nullptr;
        QPushButton* save = nullptr;
        QPushButton* cancel = nullptr;
    };

    // view shows listColumns of the rows (a list box shows one, a grid several).
    // numberField may be null where the key is not typed (a record number).
    EditingPage(masterdata::RecordStore store, QAbstractItemView* view, QStringList listColumns,
                QWidget* fieldPanel, QLineEdit* numberField, Buttons buttons, QObject* parent);
    ~EditingPage() override;

    void bind(const QString& column, QWidget* widget, Binding::Kind kind, bool required = false,
              bool clearOnAppend = false);

    // What the window's page does beyond the pattern (by default: nothing more).
    // The hooks outlive the page (the window that owns the page gives itself).
    void setHooks(EditingHooks* hooks);
    // Enter in a field moves on (and saves from the last); off for a window that has
    // its own Enter flow.
    bool enterMovesOn = true;
    bool checkExists = true; // a new number already present is refused (RecordExists)
    bool suggestNumber =
        true; // Append proposes a free number; without it Append empties the number
    // The column that names a record in questions (default: the first listed column
    // that is not the number).
    QString nameColumn;

    // Names a bound field in messages as the window shows it, for a field that has
    // no label of its own in the panel's form (a time in a row of sections).
    void setCaption(QWidget* widget, std::function<QString()> caption);

    // Rows shown: the whole table, or those whose column equals a value.
    void setFilter(const QString& column, const QVariant& value);
    void reload(const QString& selectKey = QString());

    masterdata::Record current() const;
    QString currentKey() const;
    // The record the panel shows (what Edit and Delete act on).
    const masterdata::Record& shown() const { return shown_; }
    // "Sick Leave (SL)": how questions name a record.
    QString describe(const masterdata::Record& r) const;
    bool isEditing() const { return editing_; }
    bool isNew() const { return isNew_; }
    int rowCount() const;
    void selectRow(int row);
    const masterdata::RecordStore& store() const { return *store_; }

    void toEdit();                       // XxxToEdit
    masterdata::Record fromEdit() const; // EditToXxx (without posting)
    void modify(bool editing);           // XxxModify

public Q_SLOTS:
    void append();
    void edit();
    void remove();
    bool save();
    void cancel();

Q_SIGNALS:
    void changed();
    void modeChanged(bool editing);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showValue(const Binding& b, const QVariant& v);
    QString caption(const Binding& b) const;
    bool refuse(const Binding& b, const QString& messageKey, const QString& def);
    bool checkFields();
    void installEnterKeys();
    QWidget* nextInput(QWidget* from) const;
    QVariant valueOf(const Binding& b) const;
    void updateDeleteButton();

    std::unique_ptr<masterdata::RecordStore> store_;
    EditingHooks* hooks_;
    QAbstractItemView* view_;
    QStringList listColumns_;
    QStandardItemModel* model_;
    QWidget* panel_;
    QLineEdit* number_;
    Buttons buttons_;
    QList<Binding> bindings_;
    QList<masterdata::Record> rows_;
    QString filterColumn_;
    QVariant filterValue_;
    masterdata::Record shown_;
    bool editing_ = false;
    bool isNew_ = false;
    bool enterKeysInstalled_ = false;
};

// A date edit that may stay empty: its lowest date shows blank and stands for no
// date (Delete empties it). Bound Date fields are made so. Empty, its calendar
// opens at the month of the edit's property "emptyDatePage" (a QDate; the window
// sets the working date there), else at the current month.
void makeOptionalDate(QWidget* dateEdit);
bool isEmptyDate(const QWidget* dateEdit);

} // namespace gravo::ui
