#include "ui/ListWindow.h"

#include "db/CrossTable.h"
#include "db/Statements.h"
#include "ui/DateRangeUi.h"
#include "ui/DepartmentTree.h"
#include "frame/TfrmMain.h"
#include "syslib/CivilTime.h"
#include "syslib/Session.h"
#include "ui/Messages.h"
#include "ui/MonthGridUi.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardItemModel>
#include <QTableView>
#include <QTreeWidget>

namespace gravo::ui {

ListWindow::ListWindow(TfrmMain& main, const char* name, const QString& caption, const char* gridName,
                       QWidget* parent)
    : GravoDialog(main.session(), name, caption, parent), main_(main) {
    resize(900, 520);
    auto* lay = layout_ = new QGridLayout(this);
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
        addNoDepartmentNodeIfNeeded(root, s_, main.connection());
    } catch (const Error& e) {
        showError(e, this);
    }
    tvwDepartment->expandAll();
    connect(tvwDepartment, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item) { departmentChosen(departmentOfNode(item)); });
    connect(btnPrint, &QPushButton::clicked, this, [this] { print(); });
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
}

QString ListWindow::cellText(const Column& c, const QVariant& v) const {
    switch (c.show) {
    case Column::Show::Number:
        return v.isNull() ? QString() : QString::number(v.toDouble());
    case Column::Show::Hours: // at most two decimals
        return v.isNull() ? QString() : QString::number(qRound64(v.toDouble() * 100) / 100.0, 'f', 2).remove(QRegularExpression(QStringLiteral("\\.?0+$")));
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
        QSqlQuery q = query ? query() : QSqlQuery();
        // No statement (an empty grid until the user chooses) reads no rows.
        while (q.isActive() && db::next(q))
            rows_.append(q.record());
    } catch (const Error& e) {
        showError(e, this);
    }
    for (const QSqlRecord& r : rows_) {
        QList<QStandardItem*> items;
        for (const Column& c : columns) {
            auto* item = new QStandardItem(cellText(c, r.value(c.field)));
            if (c.show == Column::Show::Number || c.show == Column::Show::Hours)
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

void ListWindow::fillCross(const db::CrossTable& t, const QStringList& codeTitles, int codeWidth) {
    columns_.clear();
    rows_.clear();
    model->clear();
    auto field = [this](const char* key, const char* def) {
        return s_.common(QStringLiteral("Field"), QString::fromLatin1(key), QString::fromLatin1(def));
    };
    model->setHorizontalHeaderLabels(QStringList{field("HolderNo", "No"), field("HolderName", "Name")} + codeTitles);
    for (const db::CrossRow& r : t.rows) {
        QList<QStandardItem*> items{new QStandardItem(r.holderNo), new QStandardItem(r.holderName)};
        for (int i = 0; i < codeTitles.size() && i < t.codes.size(); ++i) {
            const auto it = r.totals.constFind(t.codes[i]);
            auto* item = new QStandardItem(it == r.totals.cend() ? QString() : QString::number(it.value()));
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            items << item;
        }
        model->appendRow(items);
    }
    grid->resizeColumnsToContents();
    if (codeWidth > 0)
        for (int i = 0; i < codeTitles.size(); ++i)
            grid->setColumnWidth(2 + i, codeWidth);
}

void ListWindow::addMonthBoxes(QComboBox*& year, QComboBox*& month) {
    year = new QComboBox(this);
    year->setObjectName(QStringLiteral("cmbYear"));
    month = new QComboBox(this);
    month->setObjectName(QStringLiteral("cmbMonth"));
    for (int y = 2002; y <= 2030; ++y)
        year->addItem(QString::number(y));
    for (int m = 1; m <= 12; ++m)
        month->addItem(QString::number(m));
    for (QComboBox* b : {year, month}) {
        b->setEditable(true);
        b->setInsertPolicy(QComboBox::NoInsert);
    }
    year->setCurrentText(QString::number(s_.sys.WorkYear));
    month->setCurrentText(QString::number(s_.sys.WorkMonth));
    controls_->addWidget(year);
    controls_->addWidget(month);
}

QDate ListWindow::boxMonth(const QComboBox* year, const QComboBox* month) {
    bool okYear = false, okMonth = false;
    const int y = year->currentText().trimmed().toInt(&okYear);
    const int m = month->currentText().trimmed().toInt(&okMonth);
    return okYear && okMonth ? QDate(y, m, 1) : QDate();
}

void ListWindow::addDateRange(QDateEdit*& from, QDateEdit*& to) {
    const SysStruct& sys = s_.sys;
    const QDate first = sys.MonthFirst.isValid() ? sys.MonthFirst.date() : QDate::currentDate();
    const QDate last = sys.MonthLast.isValid() ? sys.MonthLast.date() : QDate::currentDate();
    controls_->addLayout(dateRange(this, from, to, first, last));
    from->setObjectName(QStringLiteral("picFromDate"));
    to->setObjectName(QStringLiteral("picToDate"));
}

void ListWindow::setBeside(QWidget* w) {
    layout_->addWidget(w, 1, 2);
    layout_->setColumnStretch(2, 1);
    resize(1200, 560);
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

namespace gravo::ui {

bool ListWindow::toggleConfirm(int row, leave::Confirmable t) {
    if (row < 0 || row >= rows_.size())
        return true;
    const QSqlRecord& r = rows_[row];
    const int shown = r.value(QStringLiteral("Confirm")).toInt() == 1 ? 1 : 0;
    try {
        switch (leave::setConfirm(main_.connection(), t, r.value(QStringLiteral("DataNo")).toLongLong(), shown,
                                  shown == 1 ? 0 : 1, s_.sys.LoginHolderNo)) {
        case leave::ConfirmOutcome::Done:
            setField(row, QStringLiteral("Confirm"), shown == 1 ? 0 : 1);
            return true;
        case leave::ConfirmOutcome::Changed:
            ShowInfo(messageText(QStringLiteral("RecordChanged"),
                                 QStringLiteral("This record was changed by another user meanwhile; the "
                                                "list now shows it as it is.")),
                     this);
            break;
        case leave::ConfirmOutcome::Missing:
            ShowInfo(messageText(QStringLiteral("RecordGone"),
                                 QStringLiteral("This record was deleted by another user meanwhile.")),
                     this);
            break;
        }
    } catch (const Error& e) {
        showError(e, this);
    }
    return false;
}

} // namespace gravo::ui
