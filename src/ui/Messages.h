#pragma once
#include "syslib/Error.h"

#include <functional>
#include <QStringList>

class QWidget;

namespace gravo {
class Session;
}

namespace gravo::ui {

// The program's two message boxes, titled by the Common file's [Message] Title,
// and the generic error box. Tests replace the boxes with scripted answers.
enum class BoxKind { Info, OkCancel, Warning, Error, Choice };
using BoxHandler = std::function<int(BoxKind, const QString& title, const QString& text)>;
void setBoxHandler(BoxHandler h); // empty: real message boxes

// The session whose Common file titles the boxes (set once at start-up).
void setMessageSession(const Session* s);

// A [Message] text of the Common file, or the default.
QString messageText(const QString& key, const QString& def);

void ShowInfo(const QString& text, QWidget* parent = nullptr);
// 1 for OK, 2 for Cancel.
int AskOkCancel(const QString& text, QWidget* parent = nullptr);
// A question answered by one of the buttons named (the first is the default) or
// Cancel: the button's index, or -1 for Cancel. A scripted answer is the index.
int AskChoice(const QString& text, const QStringList& buttons, QWidget* parent = nullptr);
// A refused input (an empty necessary field, a number that exists): the warning icon.
void showWarning(const QString& text, QWidget* parent = nullptr);
// The generic error box with the error's own text.
void showError(const QString& text, QWidget* parent = nullptr);
void showError(const Error& e, QWidget* parent = nullptr);
// An error's message in the language in force, its values put in (no detail).
QString errorMessage(const Error& e);

} // namespace gravo::ui
