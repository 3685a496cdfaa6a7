/*
 * Builds the Shift Management dialog as two stacked pages. The first is a master page of shift
 * types, editing number, name, cycle time and six sections, each with a start and an end time
 * flanked by punch-card toggles. The second lists the departments of the current shift, each with
 * a select flag. An EditingPage drives page 1 with this dialog as hooks and sends saves and
 * deletes through the Shifts service. The Department button, enabled only outside editing, loads
 * page 2; clicking a Select cell toggles that flag in the database and on screen, and closing the
 * dialog reports changed rows.
 */
#include "masterdata/TfrmShift.h"

#include "masterdata/Shifts.h"
#include "syslib/Session.h"
#include "syslib/TextRoutines.h"
#include "ui/Messages.h"
#include "ui/MonthGridUi.h"
#include "ui/PrintUi.h"
#include "ui/WindowContext.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace gravo {

using ui::Binding;

namespace {
// There are 27 columns in fixed order: number and name, four per section k = 1..6 (start check,
// start, end, end check), then CycleTime. Section k's check columns land at 2 + 4(k−1) and 5 +
// 4(k−1), which the delegate set up in buildTypePage relies on.
QStringList typeColumns() {
    QStringList c{QStringLiteral("ShiftNo"), QStringLiteral("ShiftName")};
    for (int k = 1; k <= 6; ++k)
        c << QStringLiteral("StartCheck%1").arg(k) << QStringLiteral("StartTime%1").arg(k)
          << QStringLiteral("EndTime%1").arg(k) << QStringLiteral("EndCheck%1").arg(k);
    return c << QStringLiteral("CycleTime");
}
} // namespace

// wire() must run after both pages exist, because it looks up their buttons; the Department button
// sits under the stack, so it is shown on both pages.
TfrmShift::TfrmShift(ui::WindowContext& ctx, QWidget* parent)
    : GravoDialog(ctx.session(), "frmShift", QStringLiteral("Shift Management"), parent),
      ctx_(ctx) {
    auto* lay = new QVBoxLayout(this);
    resize(980, 600);
    pages = new QStackedWidget(this);
    buildTypePage();
    pages->addWidget(typePage.page);
    pages->addWidget(buildSetPage());
    lay->addWidget(pages, 1);
    auto* deptRow = new QHBoxLayout;
    deptRow->addWidget(btnDepartment);
    deptRow->addStretch();
    lay->addLayout(deptRow);
    wire();
    editor->reload();
    editor->toEdit();
}

// Page 1: the shift types, with the data panel.
void TfrmShift::buildTypePage() {
    typePage = ui::makeMasterPage(pages, QString(), true, true);
    typePage.page->setObjectName(QStringLiteral("tbsShiftType"));
    typePage.view->setObjectName(QStringLiteral("dgdType"));
    typePage.panel->setObjectName(QStringLiteral("pnlData"));
    QLineEdit* no = typePage.line(QStringLiteral("edtTypeShiftNo"),
                                  QStringLiteral("labTypeShiftNo"), QStringLiteral("No"), 2);
    QLineEdit* name =
        typePage.line(QStringLiteral("edtTypeShiftName"), QStringLiteral("labTypeShiftName"),
                      QStringLiteral("Shift Name"), 50);
    // The cycle box is not bound; extraToEdit and extraFromEdit carry it.
    typePage.line(QStringLiteral("edtTypeCycleTime"), QStringLiteral("labTypeCycleTime"),
                  QStringLiteral("Cycle Time (hr)"), 5);
    auto* sections = new QGridLayout;
    // The editor must exist before addSection, which binds each section's widgets to it.
    editor = new ui::EditingPage(masterdata::Shifts(ctx_.connection()).shifts(), typePage.view,
                                 typeColumns(), typePage.panel, no, typePage.buttons, this);
    editor->bind(QStringLiteral("ShiftNo"), no, Binding::Kind::Text, true);
    editor->bind(QStringLiteral("ShiftName"), name, Binding::Kind::Text, true, true);
    for (int k = 1; k <= 6; ++k)
        addSection(sections, k);
    typePage.form->addRow(sections);
    editor->setHooks(this);
    editor->checkExists = false; // the service checks
    QSet<int> checkColumns;
    // For k = 0 this gives columns 2 and 5, and for k = 5 columns 22 and 25, matching typeColumns.
    for (int k = 0; k < 6; ++k)
        checkColumns << 2 + 4 * k << 5 + 4 * k;
    typePage.view->setItemDelegate(new ui::CheckColumnsDelegate(checkColumns, typePage.view));
    btnDepartment =
        ui::tagged(new QPushButton(QStringLiteral("Department"), typePage.page), "btnDepartment");
}

// Section k's row: punch check, start, end, punch check, bound in that order.
void TfrmShift::addSection(QGridLayout* sections, int k) {
    auto* label = ui::tagged(new QLabel(QStringLiteral("Section %1").arg(k), typePage.panel),
                             QByteArray("labSection").append(QByteArray::number(k)).constData());
    // Each toggle shows its translated state at once and again whenever it is toggled.
    auto check = [&](const QString& n) {
        auto* b = new QToolButton(typePage.panel);
        b->setObjectName(n);
        b->setCheckable(true);
        b->setMinimumWidth(90);
        connect(b, &QToolButton::toggled, this, [this, b] { showCheck(b); });
        showCheck(b);
        return b;
    };
    auto time = [&](const QString& n) {
        auto* e = new QLineEdit(typePage.panel);
        e->setObjectName(n);
        // The mask accepts four digits around a colon and shows blanks as spaces.
        e->setInputMask(QStringLiteral("99:99; "));
        e->setMaximumWidth(60);
        return e;
    };
    QToolButton* sc = check(QStringLiteral("pnlTypeStartCheck%1").arg(k));
    QLineEdit* st = time(QStringLiteral("edtTypeStartTime%1").arg(k));
    QLineEdit* et = time(QStringLiteral("edtTypeEndTime%1").arg(k));
    QToolButton* ec = check(QStringLiteral("pnlTypeEndCheck%1").arg(k));
    sections->addWidget(label, k - 1, 0);
    sections->addWidget(sc, k - 1, 1);
    sections->addWidget(st, k - 1, 2);
    sections->addWidget(et, k - 1, 3);
    sections->addWidget(ec, k - 1, 4);
    // Toggles bind as Toggle and times as MaskedText, in the same order as the section's columns.
    editor->bind(QStringLiteral("StartCheck%1").arg(k), sc, Binding::Kind::Toggle);
    editor->bind(QStringLiteral("StartTime%1").arg(k), st, Binding::Kind::MaskedText);
    editor->bind(QStringLiteral("EndTime%1").arg(k), et, Binding::Kind::MaskedText);
    editor->bind(QStringLiteral("EndCheck%1").arg(k), ec, Binding::Kind::Toggle);
    // Messages name a time as the row shows it: "Section 1 end".
    auto named = [label](const char* key, const char* def) {
        return [label, key, def] {
            return ui::messageText(QLatin1String(key), QLatin1String(def))
                .arg(label->text().trimmed());
        };
    };
    editor->setCaption(st, named("SectionStart", "%1 start"));
    editor->setCaption(et, named("SectionEnd", "%1 end"));
}

// Page 2: the departments that may use the shift.
QWidget* TfrmShift::buildSetPage() {
    auto* setPage = ui::tagged(new QWidget(pages), "tbsShiftSet", 0);
    auto* sl = new QVBoxLayout(setPage);
    dgdSet = new QTableView(setPage);
    dgdSet->setObjectName(QStringLiteral("dgdSet"));
    setModel_ = new QStandardItemModel(this);
    dgdSet->setModel(setModel_);
    // No cell is editable; the Select column (3) is drawn by the check delegate and changes only
    // through dgdSetClicked.
    dgdSet->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dgdSet->setItemDelegate(new ui::CheckColumnsDelegate({3}, dgdSet));
    dgdSet->horizontalHeader()->setStretchLastSection(true);
    auto* btnBack = ui::tagged(new QPushButton(QStringLiteral("Back"), setPage), "btnBack");
    auto* btnClose2 = ui::tagged(new QPushButton(QStringLiteral("Close"), setPage), "btnSetClose");
    sl->addWidget(dgdSet, 1);
    auto* bl = new QHBoxLayout;
    bl->addStretch();
    bl->addWidget(btnBack);
    bl->addWidget(btnClose2);
    sl->addLayout(bl);
    return setPage;
}

void TfrmShift::wire() {
    // Page 2 cannot be opened while a record is being edited.
    connect(editor, &ui::EditingPage::modeChanged, btnDepartment,
            [this](bool editing) { btnDepartment->setEnabled(!editing); });
    connect(btnDepartment, &QPushButton::clicked, this, &TfrmShift::showDepartments);
    connect(findChild<QPushButton*>(QStringLiteral("btnBack")), &QPushButton::clicked, this,
            [this] { pages->setCurrentIndex(0); });
    connect(findChild<QPushButton*>(QStringLiteral("btnSetClose")), &QPushButton::clicked, this,
            &QDialog::accept);
    connect(typePage.close, &QPushButton::clicked, this, &QDialog::accept);
    connect(dgdSet, &QTableView::clicked, this, &TfrmShift::dgdSetClicked);
    connect(typePage.print, &QPushButton::clicked, this, &TfrmShift::printShifts);
    // Every editor change applies the translated headers of both grids again.
    connect(editor, &ui::EditingPage::changed, this, &TfrmShift::setGridTitles);
}

void TfrmShift::printShifts() {
    reports::ReportParams p{s_.sys.WorkYear, s_.sys.WorkMonth, s_.sys.WorkDay, {}, {}, {}};
    printAndShow(ctx_.mainWindow(), s_, ctx_.connection(),
                 reports::buildReport(QStringLiteral("Shift"), s_, ctx_.connection(), p));
}

QToolButton* TfrmShift::checkPanel(const QString& name) const {
    return findChild<QToolButton*>(name);
}

void TfrmShift::showCheck(QToolButton* panel) {
    panel->setText(panel->isChecked()
                       ? s_.manager(QStringLiteral("frmShift"), QStringLiteral("pnlTrue"),
                                    QStringLiteral("Punch Card"))
                       : s_.manager(QStringLiteral("frmShift"), QStringLiteral("pnlFalse"),
                                    QStringLiteral("No Card")));
}

// The four headers per section are Card, Start, End and Card, in typeColumns order; the type
// grid's model must be a QStandardItemModel for the cast to hold.
void TfrmShift::setGridTitles() {
    auto f = [this](const char* key, const char* def) {
        return s_.common(QStringLiteral("Field"), QString::fromLatin1(key),
                         QString::fromLatin1(def));
    };
    QStringList titles{f("ShiftNo", "No"), f("ShiftName", "Shift Name")};
    for (int k = 1; k <= 6; ++k)
        titles << f("Card", "PC") << f("Start", "Start") << f("End", "End") << f("Card", "PC");
    titles << f("CycleTime", "Cycle Time");
    static_cast<QStandardItemModel*>(typePage.view->model())->setHorizontalHeaderLabels(titles);
    setModel_->setHorizontalHeaderLabels({f("ShiftNo", "Shift No"), f("ShiftName", "Shift Name"),
                                          f("DepartmentName", "Department Name"),
                                          f("Select", "Select")});
}

// The cycle: a whole number, anything else 0.
void TfrmShift::extraToEdit(const Record& r) {
    findChild<QLineEdit*>(QStringLiteral("edtTypeCycleTime"))
        ->setText(r.value(QStringLiteral("CycleTime")).toString());
}

void TfrmShift::extraFromEdit(Record& r) {
    r[QStringLiteral("CycleTime")] =
        TextToInt(findChild<QLineEdit*>(QStringLiteral("edtTypeCycleTime"))->text());
}

// A new shift starts with section 1 at 08:00–12:00 and section 2 at 13:00–17:00; the other
// sections are left as the editor set them.
void TfrmShift::appended() {
    findChild<QLineEdit*>(QStringLiteral("edtTypeStartTime1"))->setText(QStringLiteral("08:00"));
    findChild<QLineEdit*>(QStringLiteral("edtTypeEndTime1"))->setText(QStringLiteral("12:00"));
    findChild<QLineEdit*>(QStringLiteral("edtTypeStartTime2"))->setText(QStringLiteral("13:00"));
    findChild<QLineEdit*>(QStringLiteral("edtTypeEndTime2"))->setText(QStringLiteral("17:00"));
}

// The store argument is unused; saveShift receives the record, the new flag and the key it was
// loaded under.
void TfrmShift::save(const masterdata::RecordStore&, const Record& r, bool isNew,
                     const QString& originalKey) {
    masterdata::Shifts(ctx_.connection()).saveShift(r, isNew, originalKey);
}

void TfrmShift::remove(const masterdata::RecordStore&, const QString& key) {
    masterdata::Shifts(ctx_.connection()).deleteShift(key);
}

// Each show sets both grids' headers and every punch-card toggle's text again.
void TfrmShift::showEvent(QShowEvent* e) {
    GravoDialog::showEvent(e);
    setGridTitles();
    for (QToolButton* b : findChildren<QToolButton*>())
        if (b->objectName().startsWith(QLatin1String("pnlType"))) showCheck(b);
}

// Old rows are removed first, so a failed load leaves an empty list and still switches to page 2.
// Each row keeps its DataNo in column 0 under Qt::UserRole for dgdSetClicked.
void TfrmShift::showDepartments() {
    shownShift_ = editor->currentKey();
    setModel_->removeRows(0, setModel_->rowCount());
    try {
        for (const masterdata::Record& r :
             masterdata::Shifts(ctx_.connection()).departmentShifts(shownShift_)) {
            QList<QStandardItem*> items;
            for (const char* c : {"ShiftNo", "ShiftName", "DepartmentName", "ShiftSelect"})
                items << new QStandardItem(r.value(QString::fromLatin1(c)).toString());
            items[0]->setData(r.value(QStringLiteral("DataNo")), Qt::UserRole);
            setModel_->appendRow(items);
        }
    } catch (const Error& err) {
        ui::showError(err, this);
    }
    setGridTitles();
    pages->setCurrentIndex(1);
}

// Only clicks in column 3 act. The cell flips between "0" and "1" only after toggleShiftSelect
// succeeds, so a failure leaves it unchanged; any text other than "0" becomes "0".
void TfrmShift::dgdSetClicked(const QModelIndex& index) {
    if (!index.isValid() || index.column() != 3) return;
    const int dataNo = setModel_->item(index.row(), 0)->data(Qt::UserRole).toInt();
    try {
        masterdata::Shifts(ctx_.connection()).toggleShiftSelect(dataNo);
        QStandardItem* cell = setModel_->item(index.row(), 3);
        cell->setText(cell->text() == QLatin1String("0") ? QStringLiteral("1")
                                                         : QStringLiteral("0"));
    } catch (const Error& err) {
        ui::showError(err, this);
    }
}

// Runs for accept and reject alike, after the base class has closed the dialog.
void TfrmShift::done(int r) {
    GravoDialog::done(r);
    ctx_.changed(
        ui::WindowContext::Change::Rows); // the main window refreshes after the shift window
}

} // namespace gravo
