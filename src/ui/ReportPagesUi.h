#pragma once
#include "reports/PreparedReport.h"

#include <QScrollArea>

class QTimer;

namespace gravo::reports {

// Shows one page of a prepared report at a zoom: 100 %, the whole page, or the
// page's width filling the view. The first page shows at once; the others are
// laid out a few at a time while the window waits for the user.
class ReportPages : public QScrollArea {
    Q_OBJECT
public:
    enum class Zoom { Percent100, WholePage, PageWidth };

    explicit ReportPages(QWidget* parent = nullptr);
    void setReport(PreparedReport report);
    const PreparedReport& report() const { return report_; }

    int page() const { return page_; }
    void setPage(int page);
    void setZoom(Zoom z);
    Zoom zoom() const { return zoom_; }
    double scale() const;
    // True while pages are still being laid out (the count so far is not final).
    bool counting() const { return !report_.isEmpty() && !done_; }

Q_SIGNALS:
    void pageChanged(int page, int count);

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void updateCanvas();
    void layOutMore();
    class Canvas;
    Canvas* canvas_;
    PreparedReport report_;
    int page_ = 0;
    bool done_ = true;
    QTimer* more_;
    Zoom zoom_ = Zoom::PageWidth;
};

} // namespace gravo::reports
