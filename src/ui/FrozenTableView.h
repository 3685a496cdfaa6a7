#pragma once
#include <QHash>
#include <QList>
#include <QTableView>

namespace gravo::ui {

// A grid whose first columns stay put while the others scroll sideways: the
// frozen columns are shown by a second view lying over the left edge, sharing the
// model, the selection and the delegate, so a click on either is a click on the
// grid (its clicked signal).
class FrozenTableView : public QTableView {
    Q_OBJECT
public:
    explicit FrozenTableView(QWidget* parent);

    // Keeps these columns (model columns), in this order, at the left. Call again
    // after the model's columns changed. The frozen part never takes more than
    // three fifths of the grid: its widest column gives way (its cells keep their
    // hint).
    void setFrozenColumns(const QList<int>& columns);
    const QList<int>& frozenColumns() const { return columns_; }
    // The view over the left edge.
    QTableView* frozenPart() const { return frozen_; }
    // The width the frozen columns take.
    int frozenWidth() const;

protected:
    void resizeEvent(QResizeEvent* e) override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    void updateGeometries() override;

private:
    void place();
    void fitFrozen();
    QTableView* frozen_;
    QList<int> columns_;
    QHash<int, int> natural_; // the frozen columns' widths before any gave way
    bool fitting_ = false;
};

} // namespace gravo::ui
