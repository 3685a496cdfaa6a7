#pragma once
#include "ui/GravoDialog.h"

#include <QDate>

class QTableWidget;

namespace gravo {
namespace db {
class Connection;
}

// One holder's ledger of a year: every entitlement row and every leave record
// that makes his balances, per code by date, with the balance after each line.
class TfrmLeaveLedger : public ui::GravoDialog {
    Q_OBJECT
public:
    TfrmLeaveLedger(Session& s, const db::Connection& c, const QString& holderNo,
                    const QString& holderName, int year, const QDate& asOf, QWidget* parent);

    QTableWidget* grdLedger;

protected:
    // The columns fit their texts in the language the window is shown in.
    void showEvent(QShowEvent* e) override;
};

} // namespace gravo
