#include "ui/Messages.h"

#include "syslib/Error.h"
#include "syslib/Session.h"

#include <QMessageBox>

namespace gravo::ui {

namespace {
BoxHandler handler;
const Session* session = nullptr;

QString boxTitle() {
    return messageText(QStringLiteral("Title"), QStringLiteral("System Information"));
}
} // namespace

void setBoxHandler(BoxHandler h) { handler = std::move(h); }
void setMessageSession(const Session* s) { session = s; }

QString messageText(const QString& key, const QString& def) {
    return session ? session->common(QStringLiteral("Message"), key, def) : def;
}

void ShowInfo(const QString& text, QWidget* parent) {
    if (handler) {
        handler(BoxKind::Info, boxTitle(), text);
        return;
    }
    QMessageBox::information(parent, boxTitle(), text, QMessageBox::Ok);
}

int AskOkCancel(const QString& text, QWidget* parent) {
    if (handler)
        return handler(BoxKind::OkCancel, boxTitle(), text);
    return QMessageBox::question(parent, boxTitle(), text, QMessageBox::Ok | QMessageBox::Cancel,
                                 QMessageBox::Ok) == QMessageBox::Ok
               ? 1
               : 2;
}

void showError(const QString& text, QWidget* parent) {
    if (handler) {
        handler(BoxKind::Error, QStringLiteral("Error"), text);
        return;
    }
    QMessageBox::critical(parent, QStringLiteral("Error"), text);
}

void showError(const Error& e, QWidget* parent) {
    QString text = e.text();
    if (!e.key().isEmpty())
        text = messageText(e.key(), e.text());
    showError(text, parent);
}

} // namespace gravo::ui
