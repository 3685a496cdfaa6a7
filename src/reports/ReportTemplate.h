#pragma once
#include "reports/ReportData.h"

#include <memory>
#include <QString>

namespace gravo::reports {

class BodyBlocks;

// A report template file (*.frf): a few settings, then three parts in HTML with
// Mustache tags, each starting on a line of its own:
//
//   orientation: landscape        (portrait by default)
//   data: frDBShift               (the main data set: the CSV export's rows)
//   group: DepartmentName         (optional: rows grouped by this column)
//   sum: TotalTime, PatchDays     (optional: columns summed per group and in all)
//   codes per band: 13            (statistics: code columns side by side at most;
//                                  the body prints once per band of codes)
//   codes width: 80%              (statistics: the share of the width the code
//                                  columns of a band divide among them)
//   [[header]]  … page header, on every page
//   [[body]]    … the report body
//   [[footer]]  … page footer, on every page
//
// What the tags see is described in the README ("Report templates").
class ReportTemplate {
public:
    // Reads and checks a template; throws gravo::Error naming the file when it is
    // missing or malformed.
    static ReportTemplate load(const QString& path);
    static ReportTemplate parse(const QString& text, const QString& nameForErrors);

    QString path;
    QString orientation = QStringLiteral("portrait");
    QString mainDataSet;
    QString groupBy;
    QStringList sums;
    int codesPerBand = 0;  // 0: every code in one band
    double codesWidth = 0; // percent; 0: the code columns take no set width
    QString header, body, footer;
};

// The three parts rendered: header and footer still hold the page markers that
// each page replaces with its number and the page count.
struct RenderedReport {
    QString header, body, footer;
    QString imageDir; // where its pictures may come from; none when empty
    // The body in blocks made as they are needed (`body` is then empty).
    std::shared_ptr<BodyBlocks> blocks;
};

// Bounds that keep a template from exhausting the program: sections and tables
// nested deeper than this are refused.
inline constexpr int MaxSectionDepth = 32;
inline constexpr int MaxTableDepth = 16;
// Whether the text holds the word (given in lower case ASCII letters) in any case:
// a scan that costs less than a search ignoring case.
bool holdsWordInAnyCase(QStringView text, const char* word);
// Why the HTML cannot be laid out safely (tables nested too deep), or empty.
QString htmlNestingProblem(const QString& html);
// The same for HTML read in parts: `depth` carries the tables open from one part
// to the next.
QString htmlNestingProblem(const QString& html, int& depth);

inline constexpr const char* PageNumberMarker = "\x01PAGE\x01";
inline constexpr const char* PageCountMarker = "\x01PAGES\x01";

RenderedReport render(const ReportTemplate& t, const ReportInput& input);
// The same with the body in blocks: the text around the rows of the main data set
// rendered once, the rows a block at a time whenever a block is needed, so that a
// long report is never held whole. A body whose rows are not each a line of their
// own inside their section ({{#rows}}…\n{{/rows}} directly in {{#groups}}, or a
// section of the main data set outside any other) is rendered whole.
RenderedReport renderInBlocks(const ReportTemplate& t, const ReportInput& input);

} // namespace gravo::reports
