#pragma once
#include "ui/GravoDialog.h"

class QLabel;
class QPlainTextEdit;
class QTimer;

namespace gravo {
class Session;
namespace db {
class Connection;
}
namespace reports {
class ReportPages;
}

// The template designer: the template's source beside a live preview of it with
// the current data of its report. Save writes the file.
class TfrmReportDesigner : public ui::GravoDialog {
    Q_OBJECT
public:
    TfrmReportDesigner(Session& s, db::Connection& c, const QString& path,
                       QWidget* parent = nullptr);

    const QString& loadError() const { return loadError_; }

    void refreshPreview();
    bool save();

protected:
    bool hasUnsavedEdits() const override;
    void discardEdits() override;

private:
    QPlainTextEdit* edtSource;
    reports::ReportPages* frPreview;
    QLabel* labError;

    db::Connection& c_;
    QString path_;
    QString savedText_;
    QString loadError_;
    QTimer* debounce_;
};

} // namespace gravo
