#include "frame/TfrmAbout.h"

#include "language/ApplyLanguageUi.h"
#include "syslib/Session.h"
#include "ui/Messages.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace gravo {

TfrmAbout::TfrmAbout(Session& s, QWidget* parent) : QDialog(parent), s_(s) {
    setObjectName(QStringLiteral("frmAbout"));
    setProperty("tag", 1);
    setWindowTitle(QStringLiteral("About"));
    auto* lay = new QVBoxLayout(this);
    auto* labProduct = new QLabel(QStringLiteral("DALVO Time Attendance Management System"), this);
    labProduct->setObjectName(QStringLiteral("labProduct"));
    labProduct->setProperty("tag", 1);
    QFont f = labProduct->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 3);
    labProduct->setFont(f);
    auto* labVersion = new QLabel(QStringLiteral("Version"), this);
    labVersion->setObjectName(QStringLiteral("labVersion"));
    labVersion->setProperty("tag", 1);
    edtCompany = new QLineEdit(this);
    edtCompany->setObjectName(QStringLiteral("edtCompany"));
    edtCompany->setText(s_.ReadSetting(QStringLiteral("System"), QStringLiteral("CompanyName"),
                                       QStringLiteral("DALVO Technology Corp.")));
    auto* btnOk = new QPushButton(QStringLiteral("OK"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setProperty("tag", 1);
    lay->addWidget(labProduct);
    lay->addWidget(labVersion);
    lay->addWidget(edtCompany);
    lay->addWidget(btnOk, 0, Qt::AlignRight);
    connect(btnOk, &QPushButton::clicked, this, [this] {
        s_.WriteSetting(QStringLiteral("System"), QStringLiteral("CompanyName"), edtCompany->text());
        accept();
    });
}

void TfrmAbout::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    try {
        language::ApplyLanguage(this, s_);
    } catch (const Error& err) {
        ui::showError(err, this);
    }
    auto* v = findChild<QLabel*>(QStringLiteral("labVersion"));
    if (v && !v->text().endsWith(QLatin1String(" Ver 1.0")))
        v->setText(v->text() + QStringLiteral(" Ver 1.0"));
}

} // namespace gravo
