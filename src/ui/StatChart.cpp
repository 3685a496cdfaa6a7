#include "ui/StatChart.h"

#include "syslib/AtomicFile.h"
#include "ui/FileDialogs.h"
#include "ui/FileTypes.h"
#include "ui/GravoDialog.h"
#include "ui/Messages.h"

#include <algorithm>
#include <numeric>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QBuffer>
#include <QChart>
#include <QChartView>
#include <QCursor>
#include <QEvent>
#include <QFileDialog>
#include <QFontMetrics>
#include <QHorizontalBarSeries>
#include <QHorizontalStackedBarSeries>
#include <QLegend>
#include <QPushButton>
#include <QToolTip>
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
                bool averageRest, const QString& averageOf) {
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
    if (!restCats.isEmpty())
        out.categories << (averageRest && !averageOf.isEmpty() ? averageOf.arg(restCats.size())
                                                               : other);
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

StatChart::StatChart(QWidget* parent, const Session* s) : QWidget(parent), session_(s) {
    setObjectName(QStringLiteral("chtStatistics"));
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    view_ = new QChartView(new QChart, this);
    view_->setRenderHint(QPainter::Antialiasing);
    view_->setMinimumWidth(300);
    lay->addWidget(view_, 1);
    btnSaveChart = tagged(new QPushButton(QStringLiteral("Save Chart"), this), "btnSaveChart");
    lay->addWidget(btnSaveChart, 0, Qt::AlignRight);
    connect(btnSaveChart, &QPushButton::clicked, this, [this] {
        // The filter in the language in force, and ".png" added to a name typed without it.
        const FileType png{"Png", "PNG picture", {QStringLiteral("png")}};
        const QString file = session_ ? askSaveFile(*session_, this, QString(), {png})
                                      : getSaveFileName(this, btnSaveChart->text(), QString(),
                                                        QStringLiteral("PNG picture (*.png)"));
        if (file.isEmpty()) return;
        try {
            savePng(file.endsWith(QLatin1String(".png"), Qt::CaseInsensitive)
                        ? file
                        : file + QStringLiteral(".png"));
        } catch (const Error& e) {
            showError(e, this);
        }
    });
}

void StatChart::setTitle(const QString& statistic, const QString& period,
                         const QString& department) {
    QStringList parts{statistic.trimmed()};
    for (const QString& p : {period, department})
        if (!p.trimmed().isEmpty()) parts << p.trimmed();
    title_ = parts.join(QStringLiteral(" \u2014 "));
    view_->chart()->setTitle(title_);
}

namespace {

// A category's label on the axis: a long name is cut in its middle (its end often
// tells departments apart); labels stay distinct, as the axis needs them.
QStringList axisLabels(const QStringList& names, const QFontMetrics& fm, int width) {
    QStringList out;
    for (const QString& n : names) {
        QString label = fm.elidedText(n, Qt::ElideMiddle, width);
        for (int k = 2; out.contains(label); ++k)
            label = fm.elidedText(n, Qt::ElideMiddle, width) + QStringLiteral(" (%1)").arg(k);
        out << label;
    }
    return out;
}

} // namespace

void StatChart::showBars(const BarData& data, bool stacked) {
    shown_ = data;
    stacked_ = stacked;
    // A fresh chart each time: no series or axis of the last one stays behind.
    QChart* old = view_->chart();
    auto* chart = new QChart;
    const bool dark = palette().color(QPalette::Window).lightness() < 128;
    chart->setTheme(dark ? QChart::ChartThemeDark : QChart::ChartThemeLight);
    chart->setTitle(title_);
    view_->setChart(chart);
    delete old;
    QAbstractBarSeries* series =
        stacked ? static_cast<QAbstractBarSeries*>(new QHorizontalStackedBarSeries)
                : static_cast<QAbstractBarSeries*>(new QHorizontalBarSeries);
    // Across, the first category is drawn at the bottom: hand them over last first.
    QStringList names = data.categories;
    std::reverse(names.begin(), names.end());
    const int n = int(names.size());
    double top = 0;
    QVector<double> stack(n, 0.0);
    for (const auto& [name, values] : data.series) {
        auto* set = new QBarSet(name);
        for (int i = 0; i < n; ++i) {
            const int k = n - 1 - i;
            const double v = k < values.size() ? values[k] : 0.0;
            *set << v;
            stack[i] += v;
            top = std::max(top, stacked ? stack[i] : v);
        }
        series->append(set);
    }
    chart->addSeries(series);
    auto* y = new QBarCategoryAxis;
    chart->addAxis(y, Qt::AlignLeft);
    {
        // Chinese names are measured in the face that draws them, a little smaller:
        // a line taller than a bar's room is cut by the axis to "...".
        QFont f = y->labelsFont();
        f.setFamilies({f.family(), QStringLiteral("Noto Sans CJK TC")});
        f.setPointSizeF(f.pointSizeF() * 0.85);
        y->setLabelsFont(f);
    }
    y->append(axisLabels(names, QFontMetrics(y->labelsFont()), labelWidth()));
    series->attachAxis(y);
    names_ = names;
    auto* x = new QValueAxis;
    x->setRange(0, top > 0 ? top * 1.05 : 1);
    x->setLabelFormat(QStringLiteral("%.0f"));
    x->setTickCount(std::clamp(view_->width() / 90, 2, 5)); // room for five-digit hours
    chart->addAxis(x, Qt::AlignBottom);
    series->attachAxis(x);
    // Beside the bars, one line a series: below them the labels would share one
    // line and be cut to nothing.
    chart->legend()->setAlignment(Qt::AlignRight);
    chart->legend()->setVisible(data.series.size() > 1);
    // The whole name and the value of the bar under the mouse.
    connect(series, &QAbstractBarSeries::hovered, this,
            [this, names](bool on, int index, QBarSet* set) {
                if (!on || index < 0 || index >= names.size()) {
                    QToolTip::hideText();
                    return;
                }
                const QString what = set->label().isEmpty()
                                         ? names[index]
                                         : names[index] + QStringLiteral(", ") + set->label();
                QToolTip::showText(QCursor::pos(),
                                   what + QStringLiteral(": ") + QString::number(set->at(index)),
                                   view_);
            });
    followPalette();
}

void StatChart::followPalette() {
    QChart* chart = view_->chart();
    const QPalette pal = palette();
    chart->setBackgroundBrush(pal.brush(QPalette::Base));
    chart->setTitleBrush(pal.brush(QPalette::Text));
    chart->legend()->setLabelColor(pal.color(QPalette::Text));
    for (QAbstractAxis* a : chart->axes()) {
        a->setLabelsBrush(pal.brush(QPalette::Text));
        a->setLinePenColor(pal.color(QPalette::Mid));
        a->setGridLineColor(pal.color(QPalette::Mid));
    }
    view_->setBackgroundBrush(pal.brush(QPalette::Window));
}

// The names get about a fifth of the chart: what the axis is given beyond its
// room it cuts at the end, where names often differ.
int StatChart::labelWidth() const {
    return std::clamp(view_->width() / 5, 48, 170);
}

void StatChart::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    auto* y = qobject_cast<QBarCategoryAxis*>(view_->chart()->axes(Qt::Vertical).value(0));
    if (!y || names_.isEmpty()) return;
    const QStringList labels = axisLabels(names_, QFontMetrics(y->labelsFont()), labelWidth());
    if (labels != y->categories()) y->setCategories(labels);
}

void StatChart::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    if (e->type() == QEvent::PaletteChange)
        showBars(shown_, stacked_); // the theme's bar colours too
}

void StatChart::savePng(const QString& file) {
    QBuffer png;
    png.open(QIODevice::WriteOnly);
    view_->grab().save(&png, "PNG");
    AtomicFile::write(file, png.data());
}

} // namespace gravo::ui
