/*
 * Edits the user groups of GroupData and the rights each group has, on a master page with one
 * check box per group flag. groupFlags fixes which GroupData columns become check boxes and the
 * order they appear in. The constructor binds the group's text fields and each flag column to an
 * editing page, then installs the window as that page's hooks. The Close Month box is not bound.
 * The hook methods read and write it through the GroupRight helpers, in the same transaction as
 * the group's row.
 */
#include "masterdata/TfrmSystem.h"

#include "masterdata/GroupRights.h"
#include "masterdata/RecordStore.h"
#include "ui/WindowContext.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace gravo {

using ui::Binding;

const QList<GroupFlag>& groupFlags() {
    // Built once, on the first call, and shared by every window; the order of this list is the
    // order the check boxes are laid out in.
    static const QList<GroupFlag> f = {
        {"DBSetup", "Database Setup"},         {"InOutRead", "In/Out Data Read"},
        {"InOutView", "In/Out Data View"},     {"InOutDBSetup", "In/Out Database Setup"},
        {"IDSetup", "Controller ID Setup"},    {"Occupation", "Occupation Setup"},
        {"ShiftSetup", "&Shift Setup"},        {"ShiftArrange", "Shift Arrange"},
        {"AttendRules", "Attend Rules"},       {"OTInput", "OverTime Input"},
        {"OTView", "OverTime View"},           {"HolderSetup", "Holder Setup"},
        {"OTSta", "OverTime Statistical"},     {"PatchDays", "Patch Days"},
        {"LeaveInput", "Leave Input"},         {"LeaveView", "Leave View"},
        {"LeaveSta", "Leave Statistical"},     {"GroupLevel", "Group Level"},
        {"LanguageSelect", "Language Select"}, {"AttendType", "Attend Type"},
        {"HolidaySetup", "Holiday Setup"},     {"AbsentView", "Absent View"},
        {"WorkTime", "Working Time"},          {"AttendSta", "Attend Statistical"},
        {"AttendAnalyze", "Attend Analyze"},   {"AttendToday", "Today Report"},
        {"AttendMonth", "Month Report"},
    };
    return f;
}

TfrmSystem::TfrmSystem(ui::WindowContext& ctx, QWidget* parent)
    : GravoDialog(ctx.session(), "frmSystem", QStringLiteral("System Management"), parent),
      c_(ctx.connection()) {
    auto* lay = new QVBoxLayout(this);
    page = ui::makeMasterPage(this, QString(), false, false);
    lay->addWidget(page.page);
    resize(760, 560);
    QLineEdit* no = page.line(QStringLiteral("edtGroupNo"), QStringLiteral("labGroupNo"),
                              QStringLiteral("No"), 10);
    QLineEdit* name = page.line(QStringLiteral("edtGroupName"), QStringLiteral("labGroupName"),
                                QStringLiteral("Name"), 50);
    QLineEdit* remarks =
        page.line(QStringLiteral("edtGroupRemarks"), QStringLiteral("labGroupRemarks"),
                  QStringLiteral("Remarks"), 50);
    auto* box =
        ui::tagged(new QGroupBox(QStringLiteral("Permissions"), page.panel), "grbPermission");
    auto* grid = new QGridLayout(box);
    editor = new ui::EditingPage(
        masterdata::RecordStore(ctx.connection(), QStringLiteral("GroupData"),
                                QStringLiteral("GroupNo"), QStringLiteral("GroupNo")),
        page.view, {QStringLiteral("GroupName")}, page.panel, no, page.buttons, this);
    editor->bind(QStringLiteral("GroupNo"), no, Binding::Kind::Text, true);
    editor->bind(QStringLiteral("GroupName"), name, Binding::Kind::Text, true, true);
    editor->bind(QStringLiteral("Remarks"), remarks, Binding::Kind::Text, false, true);
    int i = 0;
    for (const GroupFlag& f : groupFlags()) {
        // Each box is named "chk" plus its column (for example "chkDBSetup") and takes its caption
        // from the list.
        auto* chk = ui::tagged(new QCheckBox(QString::fromUtf8(f.caption), box),
                               QByteArray("chk").append(f.column).constData());
        // Boxes go three to a row, so the fifth flag (i = 4) lands in row 1, column 1.
        grid->addWidget(chk, i / 3, i % 3);
        editor->bind(QString::fromLatin1(f.column), chk, Binding::Kind::Check);
        ++i;
    }
    chkCloseMonth = ui::tagged(new QCheckBox(QStringLiteral("Close Month"), box), "chkCloseMonth");
    // Close Month takes the cell after the last flag: with 27 flags, i is 27, which puts it in row
    // 9, column 0. Unlike the flags, it is left unbound.
    grid->addWidget(chkCloseMonth, i / 3, i % 3);
    static_cast<QFormLayout*>(page.form)->addRow(box);
    editor->setHooks(this);
    connect(page.close, &QPushButton::clicked, this, &QDialog::accept);
    editor->reload();
    editor->toEdit();
}

// Only the group numbered "0000" is refused; any other number, an empty one included, can be
// deleted.
bool TfrmSystem::canDelete(const Record& r) {
    return r.value(QStringLiteral("GroupNo")).toString() != QLatin1String("0000");
}

void TfrmSystem::extraToEdit(const Record& r) {
    const QString no = r.value(QStringLiteral("GroupNo")).toString();
    // A record with no group number shows the box cleared and skips the rights lookup.
    chkCloseMonth->setChecked(
        !no.isEmpty() &&
        masterdata::groupHasRight(c_, no, QString::fromLatin1(masterdata::CloseMonthRight)));
}

void TfrmSystem::save(const masterdata::RecordStore& store, const Record& r, bool isNew,
                      const QString& originalKey) {
    // The group row and its Close Month right are written in one transaction, which is committed
    // only once both calls return. The right is stored under the number in the saved record.
    db::Transaction t(c_);
    EditingHooks::save(store, r, isNew, originalKey);
    masterdata::setGroupRight(c_, r.value(QStringLiteral("GroupNo")).toString(),
                              QString::fromLatin1(masterdata::CloseMonthRight),
                              chkCloseMonth->isChecked());
    t.commit();
}

void TfrmSystem::remove(const masterdata::RecordStore& store, const QString& key) {
    // The group's row and all of its rights rows are deleted in one transaction, which is
    // committed after both calls.
    db::Transaction t(c_);
    EditingHooks::remove(store, key);
    masterdata::removeGroupRights(c_, key);
    t.commit();
}

} // namespace gravo
