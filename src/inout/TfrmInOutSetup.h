#pragma once
#include "inout/InOutSettings.h"
#include "ui/GravoDialog.h"

#include <QMap>

class QLineEdit;
class QRadioButton;
class QPushButton;
class QTabWidget;

namespace gravo {

// In/Out Data Path Setup: how the access-control program's database is reached
// (a file, a PostgreSQL server, an ODBC data source) and which of its tables and
// columns hold punches, cards, departments and gates. OK tests and stores it all.
class TfrmInOutSetup : public ui::GravoDialog {
    Q_OBJECT
public:
    explicit TfrmInOutSetup(Session& s, QWidget* parent = nullptr);

    // The kind the next OK stores.
    const QString& kind() const { return mapping_.kind; }
    QString dbType() const;
    // The connection string Test and OK build from the kind and the field.
    QString builtString() const;
    bool TestConnect();

public Q_SLOTS:
    void btnInOutTrevikClick();
    void btnInOutQln47cClick();
    void btnInOutAtt2000Click();
    void btnOkClick();

private:
    void buildAddressPage();
    void buildMappingPages();
    void showSettings();
    void wire();
    void btnAccessClick();
    void btnSQLClick();
    void btnMySQLClick();
    QPushButton *btnInOutTrevik, *btnInOutQln47c, *btnCardTrevik, *btnCardQln47c, *btnDepartTrevik,
        *btnDepartQln47c;
    // The mapping field of each InOutMapping member, by control name.
    QMap<QString, QLineEdit*> fields;
    // The preset buttons of the mapping pages by name (btnInOutAtt2000, btnCardAttLog …).
    QMap<QString, QPushButton*> presetButtons;

    QTabWidget* pages;
    QLineEdit* edtString;
    QRadioButton *rabAccess, *rabMsSql, *rabMySQL, *rabLogFile;
    QPushButton *btnAccess, *btnSQL, *btnMySQL, *btnTest, *btnOk, *btnCancel;

    QWidget* mappingPage(const char* name, const QString& caption,
                         const QList<QPair<const char*, const char*>>& rows,
                         const char* buttonPrefix);
    void mappingToFields();
    void fieldsToMapping();
    void preset(const QString& kind);
    inout::InOutMapping mapping_;
};

} // namespace gravo
