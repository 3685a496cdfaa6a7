#pragma once
#include <QDialog>

class QTableWidget;

namespace gravo {
class Session;
namespace db {
class Connection;
}

// Report List: the templates the language's Manager file names; OK opens the
// chosen one in the designer.
class TfrmReportList : public QDialog {
    Q_OBJECT
public:
    TfrmReportList(Session& s, db::Connection& c, QWidget* parent = nullptr);
    QTableWidget* sgList;
    // The template path of the selected row (empty when none).
    QString selectedTemplate() const;

public Q_SLOTS:
    void btnOkClick();

protected:
    void showEvent(QShowEvent* e) override;

private:
    Session& s_;
    db::Connection& c_;
};

} // namespace gravo
