#pragma once
#include <QStringList>
#include <QVector>
#include <QWidget>

class QPushButton;

class QChartView;

namespace gravo {
class Session;
}

namespace gravo::ui {

// Bars of a statistics window: one value per category for each series.
struct BarData {
    QStringList categories;
    QList<QPair<QString, QVector<double>>> series;
};

// Keeps a chart readable with many departments or codes: the categories and the
// series with the largest totals stay (largest first), the rest are added up into
// one "Other" category and one "Other" series; those without any total are left out.
// With averageRest the "Other" category holds the average of the categories it
// stands for (hours per holder), not their sum.
// averageOf names that category then, "%1" standing for how many it averages.
BarData capBars(const BarData& in, int maxCategories, int maxSeries, const QString& other,
                bool averageRest = false, const QString& averageOf = QString());

// The chart beside a statistics grid, with a button that saves it as a PNG picture.
// The bars lie across, one line per category, so that every name can be read
// beside its bar however many there are; its colours follow the window's palette.
class StatChart : public QWidget {
    Q_OBJECT
public:
    // With a session the Save Chart dialog speaks its language.
    explicit StatChart(QWidget* parent, const Session* s = nullptr);
    // Shows the bars, stacked (totals per code) or side by side (arranged against
    // actual hours), the first category on top.
    void showBars(const BarData& data, bool stacked);
    const BarData& shown() const { return shown_; }
    // The title over the chart, and in the saved picture: what, when and where.
    void setTitle(const QString& statistic, const QString& period, const QString& department);
    QString title() const { return title_; }
    QChartView* view() const { return view_; }
    // Saves the chart as it is drawn; throws gravo::Error when the file cannot be written.
    void savePng(const QString& file);

    QPushButton* btnSaveChart;

protected:
    void changeEvent(QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void followPalette();
    QChartView* view_;
    int labelWidth() const;
    const Session* session_ = nullptr;
    QStringList names_; // the categories as drawn, last first
    BarData shown_;
    bool stacked_ = true;
    QString title_;
};

} // namespace gravo::ui
