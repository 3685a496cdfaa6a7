#pragma once
#include "setup/DatabaseSetup.h"

#include "ui/GravoDialog.h"

class QLineEdit;
class QRadioButton;
class QPushButton;

namespace gravo {
class Session;

// Database Setup: builds the attendance connection string from a kind and a
// text, tests it and stores it in GRAVO.ini for the next start.
class TfrmDatabaseSetup : public ui::GravoDialog {
    Q_OBJECT
public:
    explicit TfrmDatabaseSetup(Session& s, QWidget* parent = nullptr);

    setup::DbType selectedType() const;
    // The string Test and OK build from the kind and the edit box.
    QString builtString() const;
    bool connectionTest();

public Q_SLOTS:
    void btnOkClick();

private:
    void wire();
    void btnAccessClick();
    QLineEdit* edtString;
    QRadioButton* rabAccess; // an SQLite file
    QRadioButton* rabMsSql;  // a PostgreSQL server
    QRadioButton* rabMySQL;  // an ODBC data source
    QPushButton* btnTest;
    QPushButton* btnOk;
    QPushButton* btnCancel;
    QPushButton* btnAccess;
    QPushButton* btnSQL;
    QPushButton* btnMySQL;

    void selectType(setup::DbType t);
};

} // namespace gravo
