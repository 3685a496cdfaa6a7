#pragma once
#include "reports/PreparedReport.h"
#include "ui/FileTypes.h"

#include <QWidget>

class QLabel;
class QToolButton;

namespace gravo {
class Session;
namespace reports {
class ReportPages;
}

// The preview window every print shows: zoom, page navigation, load and save of
// prepared reports (and exports), print. Not modal; closing only hides it.
class TfrmFastReportView : public QWidget {
    Q_OBJECT
public:
    explicit TfrmFastReportView(Session& s, QWidget* parent = nullptr);

    // Shows a prepared report, opening at page width.
    void showReport(reports::PreparedReport report);
    QToolButton* button(const QString& name) const;

    void saveTo(const QString& path); // by extension: .pdf .html .csv, else prepared report
    // The file types Save offers, the prepared report first.
    static const QList<ui::FileType>& saveTypes();
    void loadFrom(const QString& path);

protected:
    void showEvent(QShowEvent* e) override;

private:
    reports::ReportPages* frPreview1;

    void print();
    Session& s_;
    QLabel* labPage_;
};

} // namespace gravo
