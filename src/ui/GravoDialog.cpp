/*
 * Gives every modal window of the program shared behaviour: each time it is shown it reapplies the
 * language file, points the empty calendar of an optional date at the working month, marks
 * required labels with " *" and stops Enter from pressing buttons. Closing asks before dropping
 * edits that editing pages still hold. Subclasses build their buttons with button and buttonRow,
 * which name them for the language pass. The free function translate shows a broken language file
 * in the error box instead of letting its error escape.
 */
#include "ui/GravoDialog.h"

#include "syslib/Session.h"
#include "ui/ApplyLanguage.h"
#include "ui/EditingPage.h"
#include "ui/Messages.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace gravo::ui {

GravoDialog::GravoDialog(Session& s, const char* name, const QString& caption, QWidget* parent)
    : QDialog(parent), s_(s) {
    tagged<QWidget>(this, name);
    setWindowTitle(caption);
}

void GravoDialog::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // The language pass runs before the star is added, so a caption that the language file
    // replaced still gets its star afterwards.
    translate(this, s_);
    // An empty date's calendar opens at the working month.
    for (QDateEdit* d : findChildren<QDateEdit*>())
        if (d->property("optionalDate").toBool())
            d->setProperty("emptyDatePage",
                           s_.sys.WorkDate.isValid() ? s_.sys.WorkDate : QDate::currentDate());
    // The endsWith check keeps a second showing from adding a second star when the caption was
    // left as it was.
    for (QLabel* l : findChildren<QLabel*>())
        if (l->property("requiredField").toBool() && !l->text().endsWith(QLatin1String(" *")))
            l->setText(l->text() + QStringLiteral(" *"));
    // Enter belongs to the fields (it moves on or saves); no button of a window
    // is pressed by it unless the window made it the default on purpose.
    for (QPushButton* b : findChildren<QPushButton*>())
        if (!b->isDefault()) b->setAutoDefault(false);
}

bool GravoDialog::hasUnsavedEdits() const {
    for (const EditingPage* p : findChildren<EditingPage*>())
        if (p->isEditing()) return true;
    return false;
}

void GravoDialog::discardEdits() {
    for (EditingPage* p : findChildren<EditingPage*>())
        if (p->isEditing()) p->cancel();
}

void GravoDialog::done(int result) {
    // Only a visible window asks. AskOkCancel returns 1 for OK; any other answer returns here, so
    // the window stays open with its edits untouched.
    if (isVisible() && hasUnsavedEdits()) {
        if (AskOkCancel(messageText(QStringLiteral("DiscardEdits"),
                                    QStringLiteral("Discard the changes not saved?")),
                        this) != 1)
            return;
        discardEdits();
    }
    QDialog::done(result);
}

QPushButton* GravoDialog::button(const char* name, const QString& caption) {
    auto* b = tagged(new QPushButton(caption, this), name);
    b->setAutoDefault(false);
    return b;
}

QHBoxLayout* GravoDialog::buttonRow(std::initializer_list<QPushButton*> buttons) {
    auto* row = new QHBoxLayout;
    row->addStretch();
    for (QPushButton* b : buttons)
        row->addWidget(b);
    return row;
}

void translate(QWidget* window, const Session& s) {
    try {
        language::ApplyLanguage(window, s);
    } catch (const Error& e) {
        showError(e, window);
    }
}

} // namespace gravo::ui
