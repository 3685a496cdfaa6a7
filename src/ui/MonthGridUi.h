#pragma once
#include "syslib/DayColumns.h"

#include <QAbstractTableModel>
#include <QPixmap>
#include <QSqlQuery>
#include <QStyledItemDelegate>
#include <QSet>
#include <QTableView>

namespace gravo::ui {

// Rows of a month grid: HolderNo, HolderName, Day1..Day31, read whole from a query.
// Titles and colours of the day columns come from FormatDayColumns.
class MonthGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    void load(QSqlQuery& q);
    void clear();
    void setDayFormat(const DayColumnsFormat& f);
    void setNameTitles(const QString& no, const QString& name);
    QString text(int row, int column) const;
    QString titleText(int column) const;
    QColor titleColor(int column) const;

    int rowCount(const QModelIndex& = QModelIndex()) const override { return int(rows_.size()); }
    int columnCount(const QModelIndex& = QModelIndex()) const override { return 33; }
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;

private:
    std::vector<QStringList> rows_;
    DayColumnsFormat format_;
    bool formatted_ = false;
    QString noTitle_ = QStringLiteral("No");
    QString nameTitle_ = QStringLiteral("Name");
};

// Draws the tick on cells holding exactly "V" and the cross on those holding
// exactly "X", stretched over the cell, in the day columns.
class TickCrossDelegate : public QStyledItemDelegate {
public:
    explicit TickCrossDelegate(QObject* parent);
    void paint(QPainter* p, const QStyleOptionViewItem& opt, const QModelIndex& index) const override;
    static QPixmap tick();
    static QPixmap cross();
};

// Draws 1 as the tick and anything else as the cross in the given columns.
class CheckColumnsDelegate : public QStyledItemDelegate {
public:
    CheckColumnsDelegate(QSet<int> columns, QObject* parent)
        : QStyledItemDelegate(parent), columns_(std::move(columns)) {}
    void paint(QPainter* p, const QStyleOptionViewItem& opt, const QModelIndex& index) const override;

private:
    QSet<int> columns_;
};

// A read-only grid with the widths of the month grids (44, 52, then 20 per day).
QTableView* makeMonthGrid(QWidget* parent, const QString& name, MonthGridModel* model);

QColor toColor(TitleColor c);
QColor toColor(CellColor c);

} // namespace gravo::ui
