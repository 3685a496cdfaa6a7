#include "leave/TfrmPatch.h"

#include "frame/TfrmMain.h"
#include "leave/PatchCredit.h"
#include "syslib/Session.h"
#include "ui/Messages.h"

namespace gravo {

TfrmPatch::TfrmPatch(TfrmMain& main, QWidget* parent)
    : MonthListWindow(main, "frmPatch", QStringLiteral("Patch Days of Holders"), "dgdPatch",
                      QStringLiteral("PatchSta"), parent) {
    try {
        leave::computePatchCredit(main.connection(), s_.sys.WorkYear, s_.sys.WorkMonth);
    } catch (const Error& e) {
        ui::showError(e, this);
    }
    list();
}

QList<ui::ListWindow::Column> TfrmPatch::columns() const {
    return {{QStringLiteral("HolderNo"), field("HolderNo", "No")},
            {QStringLiteral("HolderName"), field("HolderName", "Name")},
            {QStringLiteral("PatchDays"), field("PatchDay", "Remain"), Column::Show::Hours}};
}

} // namespace gravo
