#pragma once
#include <QFileDialog>

namespace gravo {
class Session;
}

namespace gravo::ui {

// The program's file dialogs, called as QFileDialog's static functions are.
// They tell a file's type and icon by its name alone: the usual dialogs open
// every file of the folder to look inside it, and closing any such descriptor of
// an SQLite database drops every lock this process holds on it, so that another
// program's write to it could be lost. The dialog is the program's own, never the
// desktop's, for the same reason.
//
// The open dialog refuses a file of a database the program keeps open (with a
// message), so that no reader of the chosen file touches it either.
QString getOpenFileName(const Session& s, QWidget* parent, const QString& caption,
                        const QString& dir, const QString& filter,
                        QString* selectedFilter = nullptr, QFileDialog::Options options = {});
// Makes a dialog built elsewhere tell types and icons by name alone, as above.
void lookByNameOnly(QFileDialog& dialog);
// Whether the chosen name may be written is for the writer to decide.
QString getSaveFileName(QWidget* parent, const QString& caption, const QString& dir,
                        const QString& filter, QString* selectedFilter = nullptr,
                        QFileDialog::Options options = {});

} // namespace gravo::ui
