/*
 * Puts up the program's message boxes. Each Show and Ask function first hands the kind, title and
 * text to the handler set by setBoxHandler; only when none is set does it open a QMessageBox
 * widened to fit its title. Titles and texts are looked up through messageText in the session's
 * "Message" section, falling back to the given English text until setMessageSession supplies a
 * session. The handler and the session are file-scope state shared by every caller.
 */
#include "ui/Messages.h"

#include "syslib/DetailedError.h"
#include "syslib/FilledError.h"
#include "syslib/Session.h"

#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>

namespace gravo::ui {

namespace {
BoxHandler handler;
const Session* session = nullptr;

QString boxTitle() {
    return messageText(QStringLiteral("Title"), QStringLiteral("System Information"));
}

QString errorTitle() {
    return messageText(QStringLiteral("ErrorTitle"), QStringLiteral("Error"));
}

// A message box wide enough for its whole title (the window manager cuts a title
// longer than the box; a short text would make the box narrow).
int showBox(QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text,
            QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton) {
    QMessageBox box(icon, title, text, buttons, parent);
    box.setDefaultButton(defaultButton);
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
        // The spacer goes in a new row across every column and forces the minimum width; for
        // example, a 240-pixel title gives a 400-pixel spacer.
        const int width =
            box.fontMetrics().horizontalAdvance(title) + 160; // the frame's buttons and icon
        grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                      grid->rowCount(), 0, 1, grid->columnCount());
    }
    return box.exec();
}
} // namespace

void setBoxHandler(BoxHandler h) {
    handler = std::move(h);
}
void setMessageSession(const Session* s) {
    session = s;
}

QString messageText(const QString& key, const QString& def) {
    return session ? session->common(QStringLiteral("Message"), key, def) : def;
}

void ShowInfo(const QString& text, QWidget* parent) {
    if (handler) {
        handler(BoxKind::Info, boxTitle(), text);
        return;
    }
    showBox(parent, QMessageBox::Information, boxTitle(), text, QMessageBox::Ok, QMessageBox::Ok);
}

void showWarning(const QString& text, QWidget* parent) {
    if (handler) {
        handler(BoxKind::Warning, boxTitle(), text);
        return;
    }
    showBox(parent, QMessageBox::Warning, boxTitle(), text, QMessageBox::Ok, QMessageBox::Ok);
}

int AskOkCancel(const QString& text, QWidget* parent) {
    // The handler's return value passes through unchanged. Otherwise OK gives 1, and Cancel,
    // Escape or closing the box gives 2.
    if (handler) return handler(BoxKind::OkCancel, boxTitle(), text);
    return showBox(parent, QMessageBox::Question, boxTitle(), text,
                   QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok) == QMessageBox::Ok
               ? 1
               : 2;
}

int AskChoice(const QString& text, const QStringList& buttons, QWidget* parent) {
    // The handler is not given the button captions. Otherwise the result is the clicked caption's
    // index, and Cancel or closing the box gives -1, because indexOf does not find that button.
    if (handler) return handler(BoxKind::Choice, boxTitle(), text);
    QMessageBox box(QMessageBox::Question, boxTitle(), text, QMessageBox::Cancel, parent);
    QList<QAbstractButton*> choices;
    for (const QString& b : buttons)
        choices << box.addButton(b, QMessageBox::AcceptRole);
    // The first caption is the default, so Enter picks it.
    if (!choices.isEmpty()) box.setDefaultButton(static_cast<QPushButton*>(choices.first()));
    box.exec();
    return int(choices.indexOf(box.clickedButton()));
}

void showError(const QString& text, QWidget* parent) {
    if (handler) {
        handler(BoxKind::Error, errorTitle(), text);
        return;
    }
    showBox(parent, QMessageBox::Critical, errorTitle(), text, QMessageBox::Ok, QMessageBox::Ok);
}

QString errorMessage(const Error& e) {
    return shownMessage(e, messageText);
}

void showError(const Error& e, QWidget* parent) {
    QString text = errorMessage(e);
    // The detail says which file or column, and why.
    if (const QString detail = errorDetail(e); !detail.isEmpty())
        text += QStringLiteral("\n\n") + detail;
    showError(text, parent);
}

} // namespace gravo::ui
