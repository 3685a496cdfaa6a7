#include "ui/GravoDialog.h"

#include "language/ApplyLanguageUi.h"
#include "ui/Messages.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace gravo::ui {

GravoDialog::GravoDialog(Session& s, const char* name, const QString& caption, QWidget* parent)
    : QDialog(parent), s_(s) {
    tagged<QWidget>(this, name);
    setWindowTitle(caption);
}

void GravoDialog::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    translate(this, s_);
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
