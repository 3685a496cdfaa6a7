#pragma once
#include "syslib/DayColumns.h"

#include <functional>
#include <QAbstractTableModel>
#include <QPixmap>
#include <QSet>
#include <QSqlQuery>
#include <QStyledItemDelegate>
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
    // Keeps the rows whose number or name contains text (ignoring case); empty keeps all.
    void keepMatching(const QString& text);
    // The hint of a day cell: the name of the code it holds (empty: none).
    std::function<QString(const QString& code)> hint;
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
    bool workingDayCell(int column) const;
    std::vector<QStringList> rows_;
    DayColumnsFormat format_;
    bool formatted_ = false;
    QString noTitle_ = QStringLiteral("No");
    QString nameTitle_ = QStringLiteral("Name");
};

// Draws the tick on cells holding exactly "V" and the cross on those holding
// exactly "X", stretched over the cell, in the day columns, in place of the letter.
class TickCrossDelegate : public QStyledItemDelegate {
public:
    explicit TickCrossDelegate(QObject* parent);
    void paint(QPainter* p, const QStyleOptionViewItem& opt,
               const QModelIndex& index) const override;
    static QPixmap tick();
    static QPixmap cross();

protected:
    // A day's code shows whole (it may overflow its narrow cell); names elide.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};

// Draws 1 as the tick and anything else as the cross in the given columns.
class CheckColumnsDelegate : public QStyledItemDelegate {
public:
    CheckColumnsDelegate(QSet<int> columns, QObject* parent)
        : QStyledItemDelegate(parent), columns_(std::move(columns)) {}
    void paint(QPainter* p, const QStyleOptionViewItem& opt,
               const QModelIndex& index) const override;

private:
    QSet<int> columns_;
};

// A read-only grid of a month: number and name at least 44 and 52 wide, the day
// columns (at least 20) sharing the rest of the width.
QTableView* makeMonthGrid(QWidget* parent, const QString& name, MonthGridModel* model);
// Widens the number and name columns to their content (never below 44 and 52; a
// name column at most half the width the number column leaves, a longer name shows
// whole in its hint). Widths the user gave stay.
void fitNameColumns(QTableView* grid);
// Widths the user gave the number and name columns ("44,120"; empty when he gave
// none), and the same given back at the next start.
QString nameColumnWidths(const QTableView* grid);
void setNameColumnWidths(QTableView* grid, const QString& widths);

QColor toColor(TitleColor c);
QColor toColor(CellColor c);

} // namespace gravo::ui
