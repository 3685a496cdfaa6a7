#pragma once
#include "language/Languages.h"

#include "ui/GravoDialog.h"

class QListWidget;
class QLabel;

namespace gravo {
class Session;
namespace db {
class Connection;
}

// Language Select: lists the languages of the Language directory; OK on another
// one switches the files and renames the attendance types of the database (when
// one is given); the caller then re-translates the main window and asks for a new
// login.
class TfrmLanguageSelect : public ui::GravoDialog {
    Q_OBJECT
public:
    TfrmLanguageSelect(Session& s, db::Connection* c, QWidget* parent = nullptr);
    // True when OK changed the language (the caller then asks for a new login).
    bool changed() const { return changed_; }

public Q_SLOTS:
    void btnOkClick();

private:
    QListWidget* lstLanguage;
    QLabel* labCurrent;

    void fillList();
    db::Connection* c_;
    QList<language::LanguageEntry> entries_;
    int openedRow_ = -1;
    bool changed_ = false;
};

} // namespace gravo
