/*
 * Shows one page of a prepared report in a scroll area: a canvas child paints the current page,
 * scaled and centred, on grey. setReport lays out the first page at once and starts a
 * zero-interval timer that lays out ten more pages at each tick until the report is done, while
 * setPage lays out at once as far as it must. Each change emits pageChanged with the current page
 * and the pages laid out so far. The canvas size follows the scale, so zoom changes and resizes
 * both go through updateCanvas.
 */
#include "ui/ReportPagesUi.h"

#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>

namespace gravo::reports {

class ReportPages::Canvas : public QWidget {
public:
    explicit Canvas(ReportPages* owner) : QWidget(owner), owner_(owner) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), QColor(128, 128, 128));
        const PreparedReport& r = owner_->report();
        if (r.isEmpty()) return;
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        const double s = owner_->scale();
        const QSizeF size = r.pageSize() * s;
        // The page is centred across, but never left of the canvas edge; the 10 at the top, with
        // the 20 added in updateCanvas, leaves a grey margin.
        const double x = std::max(0.0, (width() - size.width()) / 2);
        p.translate(x, 10);
        p.scale(s, s);
        r.paintPage(p, owner_->page());
    }

private:
    ReportPages* owner_;
};

ReportPages::ReportPages(QWidget* parent)
    : QScrollArea(parent), canvas_(new Canvas(this)), more_(new QTimer(this)) {
    // A zero interval fires the timer whenever the event loop is otherwise idle, so layout goes on
    // between the user's events.
    more_->setInterval(0);
    connect(more_, &QTimer::timeout, this, &ReportPages::layOutMore);
    setWidget(canvas_);
    setWidgetResizable(false);
    setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    setBackgroundRole(QPalette::Dark);
}

void ReportPages::setReport(PreparedReport report) {
    report_ = std::move(report);
    page_ = 0;
    done_ = report_.layOutPages(1);
    if (!done_)
        more_->start();
    else
        more_->stop();
    updateCanvas();
    Q_EMIT pageChanged(page_, report_.pagesLaidOut());
}

void ReportPages::layOutMore() {
    done_ = report_.layOutPages(10);
    if (done_) {
        more_->stop();
        canvas_->update(); // the page count in the footer is known now
    }
    Q_EMIT pageChanged(page_, report_.pagesLaidOut());
}

void ReportPages::setPage(int page) {
    if (report_.isEmpty()) return;
    // setPage(50) with 12 pages laid out lays out ten at a time until there are more than 50 or
    // layout is done; if the report has only 30, the page becomes 29.
    while (!done_ && report_.pagesLaidOut() <= page)
        done_ = report_.layOutPages(10);
    if (done_) more_->stop();
    page_ = std::clamp(page, 0, report_.pagesLaidOut() - 1);
    canvas_->update();
    verticalScrollBar()->setValue(0);
    Q_EMIT pageChanged(page_, report_.pagesLaidOut());
}

void ReportPages::setZoom(Zoom z) {
    zoom_ = z;
    updateCanvas();
}

double ReportPages::scale() const {
    if (report_.isEmpty()) return 1.0;
    const QSizeF page = report_.pageSize();
    // Measured on the room the scroll bars may take, not on the viewport: the
    // viewport narrows and widens as the vertical bar comes and goes, and a scale
    // that followed it would show and hide the bar for ever.
    const QSize view = maximumViewportSize() - QSize(20, 20);
    switch (zoom_) {
    case Zoom::Percent100:
        return 1.0;
    case Zoom::WholePage:
        // The smaller ratio fits both ways: a 780x580 view and a 595x842 page give min(1.31, 0.69)
        // = 0.69. No scale goes below 0.05.
        return std::max(0.05, std::min(view.width() / page.width(), view.height() / page.height()));
    case Zoom::PageWidth: {
        const double full = view.width() / page.width();
        if (page.height() * full <= view.height()) return std::max(0.05, full);
        // Too tall for the view: the vertical bar shows, and the page fits beside it.
        const int bar =
            style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, verticalScrollBar());
        // The page's width fits the view less the bar, so the bar never covers its right edge.
        return std::max(0.05, (view.width() - bar) / page.width());
    }
    }
    return 1.0;
}

void ReportPages::updateCanvas() {
    const QSizeF page = report_.isEmpty() ? QSizeF(0, 0) : report_.pageSize() * scale();
    // The canvas is never smaller than the viewport, so the grey fills the view; a larger page
    // plus its margin makes the scroll bars appear.
    const QSize size(std::max(int(page.width()) + 20, viewport()->width()),
                     std::max(int(page.height()) + 20, viewport()->height()));
    if (canvas_->size() != size) canvas_->resize(size);
    canvas_->update();
}

void ReportPages::resizeEvent(QResizeEvent* e) {
    QScrollArea::resizeEvent(e);
    updateCanvas();
}

} // namespace gravo::reports
