#pragma once
#include "ui/GravoDialog.h"

class QTableWidget;

namespace gravo {
class Session;
namespace db {
class Connection;
}

// Report List: the templates the language's Manager file names; OK opens the
// chosen one in the designer.
class TfrmReportList : public ui::GravoDialog {
    Q_OBJECT
public:
    TfrmReportList(Session& s, db::Connection& c, QWidget* parent = nullptr);
    // The template path of the selected row (empty when none).
    QString selectedTemplate() const;

public Q_SLOTS:
    void btnOkClick();

private:
    QTableWidget* sgList;

    db::Connection& c_;
};

} // namespace gravo
