#pragma once
#include "language/Languages.h"

#include <QDialog>

class QListWidget;
class QLabel;

namespace gravo {
class Session;
class TfrmMain;

// Language Select: lists the languages of the Language directory; OK on another
// one switches the files, re-translates the main window, renames the attendance
// types and asks for a new login.
class TfrmLanguageSelect : public QDialog {
    Q_OBJECT
public:
    TfrmLanguageSelect(Session& s, TfrmMain* main, QWidget* parent = nullptr);
    QListWidget* lstLanguage;
    QLabel* labCurrent;
    // True when OK changed the language (the caller then asks for a new login).
    bool changed() const { return changed_; }

public Q_SLOTS:
    void btnOkClick();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void fillList();
    Session& s_;
    TfrmMain* main_;
    QList<language::LanguageEntry> entries_;
    int openedRow_ = -1;
    bool changed_ = false;
};

} // namespace gravo
