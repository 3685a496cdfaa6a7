#include "ui/ListWindow.h"

#include "db/Statements.h"
#include "frame/TfrmMain.h"
#include "syslib/CivilTime.h"
#include "syslib/Session.h"
#include "ui/Messages.h"
#include "ui/MonthGridUi.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTreeWidget>

namespace gravo::ui {

ListWindow::ListWindow(TfrmMain& main, const char* name, const QString& caption, const char* gridName,
                       QWidget* parent)
    : GravoDialog(main.session(), name, caption, parent), main_(main) {
    resize(900, 520);
    auto* lay = new QGridLayout(this);
    tvwDepartment = new QTreeWidget(this);
    tvwDepartment->setObjectName(QStringLiteral("tvwDepartment"));
    tvwDepartment->setHeaderHidden(true);
    tvwDepartment->setItemsExpandable(false);
    tvwDepartment->setRootIsDecorated(false);
    tvwDepartment->setMaximumWidth(220);
    lay->addWidget(tvwDepartment, 0, 0, 3, 1);

    controls_ = new QHBoxLayout;
    lay->addLayout(controls_, 0, 1);

    model = new QStandardItemModel(this);
    grid = new QTableView(this);
    grid->setObjectName(QString::fromLatin1(gridName));
    grid->setModel(model);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setStretchLastSection(true);
    lay->addWidget(grid, 1, 1);
    btnPrint = button("btnPrint", QStringLiteral("Print"));
    btnClose = button("btnClose", QStringLiteral("Close"));
    lay->addLayout(buttonRow({btnPrint, btnClose}), 2, 1);
    lay->setColumnStretch(1, 1);

    auto* root = new QTreeWidgetItem(tvwDepartment, {s_.common(QStringLiteral("Field"), QStringLiteral("AllDepartment"),
                                                               QStringLiteral("ALL Department"))});
    try {
        QSqlQuery q = db::OpenTable(main.connection(), QStringLiteral("DepartmentData"));
        while (db::next(q))
            new QTreeWidgetItem(root, {q.value(QStringLiteral("DepartmentName")).toString()});
    } catch (const Error& e) {
        showError(e, this);
    }
    tvwDepartment->expandAll();
    connect(tvwDepartment, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item) { departmentChosen(item->parent() ? item->text(0) : QString()); });
    connect(btnPrint, &QPushButton::clicked, this, [this] { print(); });
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
}

QString ListWindow::cellText(const Column& c, const QVariant& v) const {
    switch (c.show) {
    case Column::Show::Number:
        return v.isNull() ? QString() : QString::number(v.toDouble());
    case Column::Show::Day:
        return civilFromValue(v).date().toString(Qt::ISODate);
    case Column::Show::DayTime:
        return civilText(civilFromValue(v)).left(16);
    case Column::Show::DaySeconds:
        return civilText(civilFromValue(v)).left(19);
    case Column::Show::Check:
        return QString::number(v.toInt() == 1 ? 1 : 0);
    case Column::Show::Text:
        break;
    }
    return v.toString().trimmed();
}

void ListWindow::fill(const std::function<QSqlQuery()>& query, const QList<Column>& columns) {
    columns_ = columns;
    rows_.clear();
    model->clear();
    QStringList titles;
    QSet<int> checks;
    for (int i = 0; i < columns.size(); ++i) {
        titles << columns[i].title;
        if (columns[i].show == Column::Show::Check)
            checks << i;
    }
    model->setHorizontalHeaderLabels(titles);
    auto* delegate = new CheckColumnsDelegate(checks, grid);
    grid->setItemDelegate(delegate);
    delete delegate_;
    delegate_ = delegate;
    try {
        QSqlQuery q = query();
        while (db::next(q))
            rows_.append(q.record());
    } catch (const Error& e) {
        showError(e, this);
    }
    for (const QSqlRecord& r : rows_) {
        QList<QStandardItem*> items;
        for (const Column& c : columns) {
            auto* item = new QStandardItem(cellText(c, r.value(c.field)));
            if (c.show == Column::Show::Number)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            items << item;
        }
        model->appendRow(items);
    }
    grid->resizeColumnsToContents();
    bool stretched = false;
    for (int i = 0; i < columns.size(); ++i) {
        grid->horizontalHeader()->setSectionResizeMode(i, columns[i].stretch ? QHeaderView::Stretch
                                                                              : QHeaderView::Interactive);
        stretched = stretched || columns[i].stretch;
    }
    grid->horizontalHeader()->setStretchLastSection(!stretched);
}

void ListWindow::setField(int row, const QString& field, const QVariant& value) {
    if (row < 0 || row >= rows_.size())
        return;
    rows_[row].setValue(field, value);
    for (int c = 0; c < columns_.size(); ++c)
        if (columns_[c].field == field)
            model->item(row, c)->setText(cellText(columns_[c], value));
}

} // namespace gravo::ui
