#pragma once
#include "reports/ReportData.h"
#include "reports/ReportTemplate.h"
#include "syslib/Error.h"

#include <functional>
#include <kainjow/mustache.hpp>
#include <QHash>
#include <string>
#include <vector>

// What the tags of a report template see, shared by the renderers of the whole
// report and of its body in blocks.
namespace gravo::reports::render_detail {

namespace mu = kainjow::mustache;

Error templateError(const QString& file, const QString& why);

// A text as a template value: an empty text (or the empty time mask "  :  ") is
// false, so that {{#Column}}…{{/Column}} prints only what holds something.
mu::data text(const QString& v);

// A note with its numbers filled in (%1, %2 …); a note without them stays as it is.
QString note(QString text, const QList<int>& numbers);

// Bands of nearly equal size, none wider than the template allows.
QList<QList<int>> bandsOf(int codes, int perBand);

// Rendered text as a QString (`raw` is emptied), refused when tables nest too deep.
QString checkedHtml(const ReportTemplate& t, std::string& raw);

// Renders a template part, or throws the error that names the template.
std::string renderPart(const ReportTemplate& t, const QString& source, const mu::data& ctx);

// The code a statistics print repeats {{#codes}} over, with its column in the
// main data set (-1: none, the column prints empty).
struct Code {
    CodeColumn c;
    int column = -1;
};

// A row's columns by name; {{Column_date}} is the day of a date-time column
// (made only for the columns a template names so).
struct RowMaker {
    RowMaker(const DataSet& d, const QString& used);
    mu::data operator()(const QStringList& row, int index) const;
    std::vector<std::string> names;
    std::vector<std::pair<int, std::string>> days;
};

// What the tags see: title texts, the data sets' rows, groups and sums; for a
// template that repeats over codes, the codes of the band being printed.
//
// With `streamRows`, the rows of the main data set are not made: its name and
// each group's "rows" are true when they hold rows, and "__run" names whose rows
// a section repeats over (a group's number, "a" for all rows); rowObject() makes
// a row when it is printed. Rows from a source are then read once for the counts,
// groups and totals, and again, in order, as they are printed (held instead when
// a group's rows do not come one after the other).
class Context {
public:
    Context(const ReportTemplate& t, const ReportInput& in, bool streamRows = false);

    mu::data& data() { return ctx_; }
    const QList<Code>& codes() const { return codes_; }
    const DataSet* main() const { return main_; }
    qsizetype rowCount() const { return count_; }
    // The bands of code columns the body prints in turn (one when the codes fit).
    const QList<QList<int>>& bands() const { return bands_; }
    // What the page header and footer see: every code.
    void enterPageParts();
    // What band b of the body sees: its codes and the notes that tell of the others.
    void enterBand(int b);

    struct Group {
        mu::data* object;
        const QList<int>* rows; // into the main data set
    };
    const std::vector<Group>& groups() const { return groups_; }
    // Row `r` of the main data set with the codes of the band set last.
    mu::data rowObject(int r) const;

private:
    void build();
    // Reads the main data set once: its groups, and the totals of the columns
    // summed and of the code columns.
    void tally();
    // Row r of the main data set; from a source, read on from the last one asked
    // for (from the first again when r comes before it).
    const QStringList& mainRow(int r) const;
    double total(int column, int group) const; // group -1: of all rows
    mu::object sumsOf(int group) const;
    // Sets what {{#codes}} sees at the top and in each group, and with `rows` in
    // each row.
    void setCodes(const QList<int>& band, bool rows);
    void codesIn(mu::data& owner, const QList<int>& band,
                 const std::function<mu::data(const Code&)>& value) const;
    void rowCodes(mu::data& row, const QStringList& values) const;

    const ReportTemplate& t_;
    const ReportInput& in_;
    const bool stream_;
    mu::data ctx_{mu::data::type::object};
    const DataSet* main_ = nullptr;
    DataSet held_; // the main data set's rows, where they must be held
    qsizetype count_ = 0;
    bool grouped_ = false;
    QStringList keys_;           // of the groups, in the order they first come
    std::vector<int> summed_;    // the columns totalled
    std::vector<double> totals_; // of all rows, per column of summed_
    std::vector<std::vector<double>> groupTotals_;
    std::vector<bool> spareHeld_; // of each spare code: whether a row holds it
    // Reading a source: the row last read and its number.
    mutable QStringList current_;
    mutable int at_ = -1;
    mutable quint64 pass_ = 0;
    std::unique_ptr<RowMaker> mainRow_;
    QList<Code> codes_;
    QList<QList<int>> bands_;
    QList<int> band_; // of the rows' codes
    bool usesCodes_ = false;
    std::vector<std::pair<mu::data*, int>> rows_; // row objects and their data row
    std::vector<Group> groups_;
    std::vector<QList<int>> members_; // of each group, in keys_' order
};

} // namespace gravo::reports::render_detail
