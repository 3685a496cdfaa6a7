#include "ui/StatChart.h"

#include "syslib/AtomicFile.h"
#include "ui/FileDialogs.h"
#include "ui/Messages.h"
#include "ui/GravoDialog.h"

#include <algorithm>
#include <numeric>
#include <QBarCategoryAxis>
#include <QBuffer>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QLegend>
#include <QPushButton>
#include <QStackedBarSeries>
#include <QValueAxis>
#include <QVBoxLayout>

namespace gravo::ui {

namespace {

// The indices of the n largest totals that are not zero, largest first; the other
// non-zero ones in `rest`.
QList<int> largest(const QVector<double>& totals, int n, QList<int>& rest) {
    QList<int> order(totals.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return totals[a] > totals[b]; });
    // Nothing to draw for a zero total: it only crowds the axis and the legend.
    while (!order.isEmpty() && totals[order.last()] == 0)
        order.removeLast();
    if (order.size() <= n) {
        rest.clear();
        return order;
    }
    rest = order.mid(n - 1);
    return order.mid(0, n - 1);
}

} // namespace

BarData capBars(const BarData& in, int maxCategories, int maxSeries, const QString& other,
                bool averageRest) {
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
                if (at >= 0)
                    v[at] += in.series[s].second[i];
                else if (restCats.contains(i))
                    v.last() += in.series[s].second[i];
            }
        if (averageRest && !restCats.isEmpty()) v.last() /= double(restCats.size());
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
    lay->addWidget(view_, 1);
    btnSaveChart = tagged(new QPushButton(QStringLiteral("Save Chart"), this), "btnSaveChart");
    lay->addWidget(btnSaveChart, 0, Qt::AlignRight);
    connect(btnSaveChart, &QPushButton::clicked, this, [this] {
        const QString file = getSaveFileName(this, btnSaveChart->text(), QString(),
                                                          QStringLiteral("PNG (*.png)"));
        if (file.isEmpty())
            return;
        try {
            savePng(file.endsWith(QLatin1String(".png"), Qt::CaseInsensitive)
                        ? file
                        : file + QStringLiteral(".png"));
        } catch (const Error& e) {
            showError(e, this);
        }
    });
}

void StatChart::showBars(const BarData& data, bool stacked) {
    shown_ = data;
    // A fresh chart each time: no series or axis of the last one stays behind.
    QChart* old = view_->chart();
    auto* chart = new QChart;
    chart->legend()->setAlignment(Qt::AlignBottom);
    view_->setChart(chart);
    delete old;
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
    x->setTruncateLabels(false); // a department's name is worth its room
    chart->addAxis(x, Qt::AlignBottom);
    series->attachAxis(x);
    auto* y = new QValueAxis;
    y->setRange(0, top > 0 ? top * 1.05 : 1);
    y->setLabelFormat(QStringLiteral("%.0f"));
    chart->addAxis(y, Qt::AlignLeft);
    series->attachAxis(y);
    chart->legend()->setVisible(data.series.size() > 1);
}

void StatChart::savePng(const QString& file) {
    QBuffer png;
    png.open(QIODevice::WriteOnly);
    view_->grab().save(&png, "PNG");
    AtomicFile::write(file, png.data());
}

} // namespace gravo::ui
