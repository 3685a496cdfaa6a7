/*
 * An About dialog with the product name, a version label and an editable company name kept in the
 * setting System/CompanyName. OK writes the edited name back and closes; each time the dialog is
 * shown, the build version is appended to the label.
 */
#include "frame/TfrmAbout.h"

#include "syslib/Session.h"
#include "syslib/Version.h"
#include "ui/ApplyLanguage.h"
#include "ui/Messages.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace gravo {

TfrmAbout::TfrmAbout(Session& s, QWidget* parent)
    : GravoDialog(s, "frmAbout", QStringLiteral("About"), parent) {
    auto* lay = new QVBoxLayout(this);
    auto* labProduct = ui::tagged(
        new QLabel(QStringLiteral("DALVO Time Attendance Management System"), this), "labProduct");
    QFont f = labProduct->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 3);
    labProduct->setFont(f);
    auto* labVersion = ui::tagged(new QLabel(QStringLiteral("Version"), this), "labVersion");
    edtCompany = new QLineEdit(this);
    edtCompany->setObjectName(QStringLiteral("edtCompany"));
    // The stored company name, or the given default when none is stored yet.
    edtCompany->setText(s_.ReadSetting(QStringLiteral("System"), QStringLiteral("CompanyName"),
                                       QStringLiteral("DALVO Technology Corp.")));
    auto* btnOk = button("btnOk", QStringLiteral("OK"));
    lay->addWidget(labProduct);
    lay->addWidget(labVersion);
    lay->addWidget(edtCompany);
    lay->addLayout(buttonRow({btnOk}));
    // Only OK stores the name; closing the dialog any other way drops the edit.
    connect(btnOk, &QPushButton::clicked, this, [this] {
        s_.WriteSetting(QStringLiteral("System"), QStringLiteral("CompanyName"),
                        edtCompany->text());
        accept();
    });
}

void TfrmAbout::showEvent(QShowEvent* e) {
    GravoDialog::showEvent(e);
    // The translated label ("Version") followed by the version this program was built as.
    auto* v = findChild<QLabel*>(QStringLiteral("labVersion"));
    const QString version = QStringLiteral(" ") + gravoVersion();
    // The endsWith test keeps a second showing from appending the version twice; a label that was
    // reset to plain "Version" gets it once again.
    if (v && !v->text().endsWith(version)) v->setText(v->text() + version);
}

} // namespace gravo
