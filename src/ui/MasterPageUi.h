#pragma once
#include "ui/EditingPage.h"

class QAbstractItemView;
class QComboBox;
class QFormLayout;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace gravo::ui {

// The layout every master-data page shares: the list (or grid) on the left, the
// field panel on the right, and the row of buttons Append, Edit, Delete, Save,
// Cancel (Print) Close below. Control names get the page's suffix when a window
// has two pages ("btnAppendDepartment").
struct MasterPage {
    QWidget* page = nullptr;
    QAbstractItemView* view = nullptr;
    QWidget* panel = nullptr;
    QFormLayout* form = nullptr;
    EditingPage::Buttons buttons;
    QPushButton* print = nullptr;
    QPushButton* close = nullptr;

    // A labelled line edit in the panel.
    QLineEdit* line(const QString& editName, const QString& labelName, const QString& caption,
                    int maxLength = 0);
    QComboBox* combo(const QString& comboName, const QString& labelName, const QString& caption);
    void row(const QString& labelName, const QString& caption, QWidget* field);
};

MasterPage makeMasterPage(QWidget* parent, const QString& suffix, bool grid, bool withPrint);

// A page of a tab widget whose caption the language files translate.
QWidget* addTranslatedPage(QTabWidget* tabs, const char* name, const QString& caption);

} // namespace gravo::ui
