#pragma once
#include <QDialog>

class QHBoxLayout;
class QPushButton;

namespace gravo {
class Session;
}

namespace gravo::ui {

// Names a control and marks what the language files translate of it (1 caption,
// 2 hint, 3 both). Returns the control.
template <typename W> W* tagged(W* w, const char* name, int tag = 1) {
    w->setObjectName(QString::fromLatin1(name));
    w->setProperty("tag", tag);
    return w;
}

// A modal window of this program: named as its language file section, captioned,
// and translated from the Manager file each time it is shown.
class GravoDialog : public QDialog {
    Q_OBJECT
public:
    GravoDialog(Session& s, const char* name, const QString& caption, QWidget* parent);

    // Closing (Close, Escape, the title bar's button) with edits not saved asks
    // first; OK discards them.
    void done(int result) override;

protected:
    void showEvent(QShowEvent* e) override;
    // Whether the window holds edits not saved; by default, an editing page in
    // the middle of an edit.
    virtual bool hasUnsavedEdits() const;
    // Discards them (by default: cancels the editing pages).
    virtual void discardEdits();
    // A translated push button.
    QPushButton* button(const char* name, const QString& caption);
    // A row of buttons pushed to the right.
    QHBoxLayout* buttonRow(std::initializer_list<QPushButton*> buttons);

    Session& s_;
};

// ApplyLanguage on any window, showing a broken language file in the error box.
void translate(QWidget* window, const Session& s);

} // namespace gravo::ui
