/*
 * When the window opens, it credits the working month's patch days if that month is still open. It
 * then lists each holder with his remaining patch days, shown as hours.
 */
#include "leave/TfrmPatch.h"

#include "leave/MonthClose.h"
#include "leave/PatchCredit.h"
#include "syslib/Session.h"
#include "ui/Messages.h"
#include "ui/WindowContext.h"

namespace gravo {

TfrmPatch::TfrmPatch(ui::WindowContext& ctx, QWidget* parent)
    : MonthListWindow(ctx, "frmPatch", QStringLiteral("Patch Days of Holders"), "dgdPatch",
                      QStringLiteral("PatchSta"), parent) {
    try {
        // A closed month keeps the credit it had when it closed, so crediting runs only while the
        // working month is open.
        if (!leave::monthState(ctx.connection(), s_.sys.WorkYear, s_.sys.WorkMonth).closed)
            leave::computePatchCredit(ctx.connection(), s_.sys.WorkYear, s_.sys.WorkMonth);
    } catch (const Error& e) {
        // A failed credit is shown to the user, but the window still opens and lists what is
        // stored.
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
