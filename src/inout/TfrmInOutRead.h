#pragma once
#include "inout/ImportSummary.h"
#include "ui/GravoDialog.h"

class QDateEdit;
class QPushButton;
class QTableWidget;
class QTextEdit;

namespace gravo {
namespace ui {
class WindowContext;
}

// In/Out Data Read: the gate list with its selection, the date range, and the
// punch, card and department imports in the progress window with their log.
class TfrmInOutRead : public ui::GravoDialog {
    Q_OBJECT
public:
    explicit TfrmInOutRead(ui::WindowContext& ctx, QWidget* parent = nullptr);

    // Each returns false when the import did not finish (the message was shown).
    bool btnInOutReadClick();
    bool btnCardReadClick();
    bool btnDepartReadClick();
    // Stores the gate selection and closes.
    void btnCloseClick();
    // The gate list rows as shown: number, name, flag.
    QList<inout::Gate> gateRows() const;

protected:
    void showEvent(QShowEvent* e) override;

private:
    QTableWidget* sgdGateSelect;
    QDateEdit* picFrom;
    QDateEdit* picTo;
    QTextEdit* rdtRead;
    QPushButton *btnInOutRead, *btnCardRead, *btnDepartRead, *btnClose;

    bool activate();
    // Opens the In/Out database of the settings; shows DisConnect and gives null when it cannot.
    std::unique_ptr<inout::InOutSource> CheckOpen(const inout::InOutMapping& m);
    // An import returning its summary lines, which close the log.
    using ImportFn =
        std::function<QStringList(inout::InOutImport&, Progress&, const inout::LogFn&)>;
    bool runImport(const char* textKey, const QString& defaultText, const ImportFn& fn);
    void appendLog(const QString& line);
    // A message headline followed by what went wrong.
    static QString withDetail(const QString& headline, const QString& detail);
    inout::Texts texts() const;
    void later(const std::function<void()>& fn);
    ui::WindowContext& ctx_;
    bool activated_ = false;
};

} // namespace gravo
