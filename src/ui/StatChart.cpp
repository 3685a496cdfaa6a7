#include "ui/StatChart.h"

#include "ui/GravoDialog.h"

#include <algorithm>
#include <numeric>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QFileDialog>
#include <QLegend>
#include <QPushButton>
#include <QStackedBarSeries>
#include <QValueAxis>
#include <QVBoxLayout>

namespace gravo::ui {

namespace {

// The indices of the n largest totals, largest first; the rest in `rest`.
QList<int> largest(const QVector<double>& totals, int n, QList<int>& rest) {
    QList<int> order(totals.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return totals[a] > totals[b]; });
    if (order.size() <= n) {
        rest.clear();
        return order;
    }
    rest = order.mid(n - 1);
    return order.mid(0, n - 1);
}

} // namespace

BarData capBars(const BarData& in, int maxCategories, int maxSeries, const QString& other) {
    QVector<double> catTotals(in.categories.size(), 0.0), seriesTotals(in.series.size(), 0.0);
    for (int s = 0; s < in.series.size(); ++s)
        for (int k = 0; k < in.categories.size() && k < in.series[s].second.size(); ++k) {
            catTotals[k] += in.series[s].second[k];
            seriesTotals[s] += in.series[s].second[k];
        }
    QList<int> restCats, restSeries;
    const QList<int> cats = largest(catTotals, maxCategories, restCats);
    const QList<int> series = largest(seriesTotals, maxSeries, restSeries);
    BarData out;
    for (int k : cats)
        out.categories << in.categories[k];
    if (!restCats.isEmpty()) out.categories << other;
    auto values = [&](const QList<int>& from) {
        QVector<double> v(out.categories.size(), 0.0);
        for (int s : from)
            for (int i = 0; i < in.categories.size() && i < in.series[s].second.size(); ++i) {
                const qsizetype at = cats.indexOf(i);
                v[at >= 0 ? at : out.categories.size() - 1] += in.series[s].second[i];
            }
        return v;
    };
    for (int s : series)
        out.series.append({in.series[s].first, values({s})});
    if (!restSeries.isEmpty()) out.series.append({other, values(restSeries)});
    return out;
}

StatChart::StatChart(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("chtStatistics"));
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    view_ = new QChartView(new QChart, this);
    view_->setRenderHint(QPainter::Antialiasing);
    view_->setMinimumWidth(360);
    view_->chart()->legend()->setAlignment(Qt::AlignBottom);
    lay->addWidget(view_, 1);
    btnSaveChart = tagged(new QPushButton(QStringLiteral("Save Chart"), this), "btnSaveChart");
    lay->addWidget(btnSaveChart, 0, Qt::AlignRight);
    connect(btnSaveChart, &QPushButton::clicked, this, [this] {
        const QString file = QFileDialog::getSaveFileName(this, btnSaveChart->text(), QString(),
                                                          QStringLiteral("PNG (*.png)"));
        if (!file.isEmpty())
            savePng(file.endsWith(QLatin1String(".png"), Qt::CaseInsensitive)
                        ? file
                        : file + QStringLiteral(".png"));
    });
}

void StatChart::showBars(const BarData& data, bool stacked) {
    shown_ = data;
    QChart* chart = view_->chart();
    chart->removeAllSeries();
    for (QAbstractAxis* a : chart->axes())
        chart->removeAxis(a), delete a;
    QAbstractBarSeries* series = stacked ? static_cast<QAbstractBarSeries*>(new QStackedBarSeries)
                                         : static_cast<QAbstractBarSeries*>(new QBarSeries);
    double top = 0;
    QVector<double> stack(data.categories.size(), 0.0);
    for (const auto& [name, values] : data.series) {
        auto* set = new QBarSet(name);
        for (int i = 0; i < data.categories.size(); ++i) {
            const double v = i < values.size() ? values[i] : 0.0;
            *set << v;
            stack[i] += v;
            top = std::max(top, stacked ? stack[i] : v);
        }
        series->append(set);
    }
    chart->addSeries(series);
    auto* x = new QBarCategoryAxis;
    x->append(data.categories);
    x->setLabelsAngle(data.categories.size() > 6 ? -60 : 0);
    chart->addAxis(x, Qt::AlignBottom);
    series->attachAxis(x);
    auto* y = new QValueAxis;
    y->setRange(0, top > 0 ? top * 1.05 : 1);
    y->setLabelFormat(QStringLiteral("%.0f"));
    chart->addAxis(y, Qt::AlignLeft);
    series->attachAxis(y);
    chart->legend()->setVisible(data.series.size() > 1);
}

bool StatChart::savePng(const QString& file) {
    return view_->grab().save(file, "PNG");
}

} // namespace gravo::ui
