#include "inout/TfrmInOutView.h"

#include "db/Statements.h"
#include "frame/TfrmMain.h"
#include "reports/PrintUi.h"
#include "syslib/CivilTime.h"
#include "syslib/Session.h"
#include "ui/DateRangeUi.h"
#include "ui/Messages.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTreeWidget>

namespace gravo {

using ui::tagged;

TfrmInOutView::TfrmInOutView(TfrmMain& main, QWidget* parent)
    : GravoDialog(main.session(), "frmInOutView", QStringLiteral("In/Out Data View"), parent), main_(main) {
    resize(760, 480);
    auto* lay = new QGridLayout(this);
    tvwDepartment = new QTreeWidget(this);
    tvwDepartment->setObjectName(QStringLiteral("tvwDepartment"));
    tvwDepartment->setHeaderHidden(true);
    tvwDepartment->setItemsExpandable(false);
    tvwDepartment->setRootIsDecorated(false);
    lay->addWidget(tvwDepartment, 0, 0, 3, 1);

    auto* range = new QHBoxLayout;
    range->addWidget(tagged(new QLabel(QStringLiteral("Date:"), this), "labDate"));
    const QDate work = s_.sys.WorkDate.isValid() ? s_.sys.WorkDate : QDate::currentDate();
    range->addLayout(ui::dateRange(this, picFrom, picTo, work, work));
    range->addStretch();
    lay->addLayout(range, 0, 1);

    model = new QStandardItemModel(0, 4, this);
    dgdAttendData = new QTableView(this);
    dgdAttendData->setObjectName(QStringLiteral("dgdAttendData"));
    dgdAttendData->setModel(model);
    dgdAttendData->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dgdAttendData->setSelectionBehavior(QAbstractItemView::SelectRows);
    dgdAttendData->verticalHeader()->hide();
    dgdAttendData->horizontalHeader()->setStretchLastSection(true);
    lay->addWidget(dgdAttendData, 1, 1);
    btnPrint = button("btnPrint", QStringLiteral("Print"));
    btnClose = button("btnClose", QStringLiteral("Close"));
    lay->addLayout(buttonRow({btnPrint, btnClose}), 2, 1);
    lay->setColumnStretch(1, 1);

    auto* root = new QTreeWidgetItem(tvwDepartment, {s_.common(QStringLiteral("Field"), QStringLiteral("AllDepartment"),
                                                               QStringLiteral("ALL Department"))});
    QSqlQuery q = db::OpenTable(main.connection(), QStringLiteral("DepartmentData"));
    while (db::next(q))
        new QTreeWidgetItem(root, {q.value(QStringLiteral("DepartmentName")).toString()});
    tvwDepartment->expandAll();
    tvwDepartment->setCurrentItem(root);

    connect(tvwDepartment, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
        last_.department = item->parent() ? item->text(0) : QString();
        actSearch();
    });
    connect(picFrom, &QDateEdit::dateChanged, this, &TfrmInOutView::actSearch);
    connect(picTo, &QDateEdit::dateChanged, this, &TfrmInOutView::actSearch);
    connect(btnPrint, &QPushButton::clicked, this,
            [this] { printAndShow(&main_, s_, main_.connection(), lastRequest()); });
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
}

void TfrmInOutView::showEvent(QShowEvent* e) {
    GravoDialog::showEvent(e);
    actSearch();
}

reports::ReportRequest TfrmInOutView::lastRequest() const {
    return reports::buildReport(QStringLiteral("InOutView"), s_, main_.connection(), last_);
}

void TfrmInOutView::actSearch() {
    last_.year = s_.sys.WorkYear;
    last_.month = s_.sys.WorkMonth;
    last_.from = picFrom->date();
    last_.to = picTo->date();
    model->removeRows(0, model->rowCount());
    model->setHorizontalHeaderLabels(
        {s_.common(QStringLiteral("Field"), QStringLiteral("HolderNo"), QStringLiteral("No")),
         s_.common(QStringLiteral("Field"), QStringLiteral("HolderName"), QStringLiteral("Name")),
         s_.common(QStringLiteral("Field"), QStringLiteral("RecDateTime"), QStringLiteral("Record DateTime")),
         s_.common(QStringLiteral("Field"), QStringLiteral("StationName"), QStringLiteral("Station"))});
    try {
        const reports::ReportRequest r = lastRequest();
        QSqlQuery q = main_.connection().runNamed(r.sql, r.values);
        while (db::next(q)) {
            QList<QStandardItem*> row;
            row << new QStandardItem(q.value(1).toString()) << new QStandardItem(q.value(3).toString())
                << new QStandardItem(civilText(civilFromValue(q.value(2))).left(19))
                << new QStandardItem(q.value(4).toString());
            model->appendRow(row);
        }
    } catch (const Error& e) {
        ui::showError(e, this);
    }
    dgdAttendData->resizeColumnsToContents();
}

} // namespace gravo
