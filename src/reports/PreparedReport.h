#pragma once
#include "reports/ReportData.h"
#include "reports/ReportTemplate.h"

#include <functional>
#include <memory>
#include <QSizeF>

class QPainter;
class QUrl;
class QTextDocument;

namespace gravo::reports {

class BodyLayout;
class PagePart;

// A report ready to show, print or export: its rendered parts laid out on pages
// of A4 paper (in units of 1/96 inch), the page header and footer on every page,
// and the rows of its main data set for the CSV export. Pages are laid out one by
// one as they are needed; CSV, HTML, workbook and the saved report need none.
class PreparedReport {
public:
    PreparedReport();
    // groupBy: the column the report groups its rows by (empty: none).
    PreparedReport(const RenderedReport& parts, bool landscape, DataSet main, QString title,
                   QString groupBy = QString());
    // Rendered when first needed: a CSV or a workbook needs only the main data set.
    PreparedReport(std::function<RenderedReport()> render, bool landscape, DataSet main,
                   QString title, QString groupBy = QString());
    ~PreparedReport();
    PreparedReport(PreparedReport&&) noexcept;
    PreparedReport& operator=(PreparedReport&&) noexcept;

    bool isEmpty() const { return !ready_; }
    // Renders and measures now; throws gravo::Error as the first page would.
    void renderNow() const;
    // Lays out every page first: a long report takes a while.
    int pageCount() const;
    // Lays out up to `more` further pages; true once all are. Until then a page's
    // count of pages shows as "…".
    bool layOutPages(int more) const;
    int pagesLaidOut() const;
    QSizeF pageSize() const; // in 1/96 inch
    bool landscape() const { return landscape_; }
    const QString& title() const { return title_; }
    // The main data set; its rows may come from a source (see DataSet).
    const DataSet& mainData() const { return main_; }
    qsizetype rowCount() const;

    // Paints page (0-based) with its top left at the painter's origin, in 1/96 inch;
    // lays out the pages up to it when that is not done yet.
    void paintPage(QPainter& p, int page) const;

    // Exports; each throws gravo::Error when the file cannot be written.
    void exportPdf(const QString& path) const;
    void exportHtml(const QString& path) const;
    void exportCsv(const QString& path) const;
    // A workbook of the main data set, one sheet per group when the report groups.
    void exportXlsx(const QString& path) const;
    // The text of every page, for checks and searches.
    QString plainText() const;

    // By the file's extension: .pdf, .html, .csv, .xlsx, anything else a prepared report.
    void exportByExtension(const QString& path) const;

    // A prepared report saved to a file and read back as it was.
    void save(const QString& path) const;
    static PreparedReport load(const QString& path);

private:
    const RenderedReport& parts() const;
    // The body's whole text.
    QString bodyHtml() const;
    void measure() const;
    BodyLayout& pages() const;
    QString pageHtml(const QString& part, int page) const;

    mutable RenderedReport parts_;
    mutable std::function<RenderedReport()> render_;
    bool landscape_ = false;
    DataSet main_;
    QString title_;
    QString groupBy_;
    bool ready_ = false;
    mutable bool measured_ = false;
    mutable qsizetype rowCount_ = -1;
    mutable double headerHeight_ = 0, footerHeight_ = 0;
    // Laid out when pages are first asked for: the exports without pages never are.
    mutable std::unique_ptr<BodyLayout> pages_;
    // The page header and footer, laid out once; each page writes in its numbers.
    mutable std::unique_ptr<PagePart> header_, footer_;
};

// The file a report's picture (<img src>) is read from: a file inside the Image
// folder, named relative to it or by its full path; empty for anything else (other
// places, devices, the network), which then shows no picture.
QString reportImageFile(const QString& imageDir, const QUrl& src);
// The first picture the HTML names that reportImageFile refuses (one missing from
// the Image folder excepted: it shows as none), or empty when there is none.
QString pictureOutsideImages(const QString& imageDir, const QString& html);

// Loads the template, renders it with the input and lays it out.
PreparedReport prepare(const ReportTemplate& t, const ReportInput& input);

} // namespace gravo::reports
