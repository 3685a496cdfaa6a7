/*
 * Exports a report DataSet to an xlsx workbook through libxlsxwriter. exportXlsx decides each
 * column's CellKind once, from the schema type or else from the values. It groups the rows by the
 * optional group column and writes one sheet per group through the private Workbook wrapper into
 * an AtomicFile's temporary path. The file is committed only after Workbook::close returns. Sheet
 * names pass through sheetNameFor, which shares one case-folded set of used names across the
 * workbook so no two sheets clash. Write failures go through cannotWrite with the system's reason
 * whenever errno holds one.
 */
#include "reports/XlsxExport.h"

#include "schema/Tables.h"
#include "syslib/AtomicFile.h"
#include "syslib/Error.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <xlsxwriter.h>

namespace gravo::reports {

namespace {

// Matches plain decimals only: "-12.5" and "0.75" match, while "1e5", "+3", ".5" and "1." do not
// and are written as text.
const QRegularExpression& numberPattern() {
    // No leading zeros: "0001" is a code and must keep them.
    static const QRegularExpression re(QStringLiteral("^-?(0|[1-9][0-9]*)(\\.[0-9]+)?$"));
    return re;
}
// Matches a date with four-digit year, optionally followed by hours and minutes, seconds and up to
// three fraction digits. Captures 1 to 7 hold those parts in that order and are empty when absent.
const QRegularExpression& datePattern() {
    static const QRegularExpression re(
        QStringLiteral("^([0-9]{4})-([0-9]{2})-([0-9]{2})(?: "
                       "([0-9]{2}):([0-9]{2})(?::([0-9]{2})(?:\\.([0-9]{1,3}))?)?)?$"));
    return re;
}

// Returns the first column with that name found across the schema's tables, so a name shared by
// several tables takes the type from the first table listed.
const schema::Column* schemaColumn(const QString& name) {
    for (const schema::Table& t : schema::tables())
        if (const schema::Column* c = t.column(name)) return c;
    return nullptr;
}

// True only when at least one non-empty value exists and every non-empty value passes. Missing and
// empty cells are skipped, so an all-empty column gives false.
bool allValues(const DataSet& data, int column, const std::function<bool(const QString&)>& ok) {
    bool any = false;
    for (const QStringList& row : data.rows) {
        const QString v = row.value(column);
        if (v.isEmpty()) continue;
        if (!ok(v)) return false;
        any = true;
    }
    return any;
}

// Counts as having a time only when hours are present and the time is not midnight: " 00:00" and "
// 00:00:00" count as no time, while " 00:00:30" and " 08:00" count. A fraction on midnight is
// ignored.
bool hasTime(const QString& v) {
    const auto m = datePattern().match(v);
    return m.hasMatch() && !m.captured(4).isEmpty() &&
           (m.captured(4) != QLatin1String("00") || m.captured(5) != QLatin1String("00") ||
            (!m.captured(6).isEmpty() && m.captured(6) != QLatin1String("00")));
}

// Excel counts a CJK character about twice as wide as a Latin one.
int displayWidth(const QString& text) {
    // Each UTF-16 unit from 0x1100 upward counts 2 and any lower unit counts 1, so "ab" is 2 wide
    // and two such wide characters are 4.
    int w = 0;
    for (const QChar ch : text)
        w += ch.unicode() >= 0x1100 ? 2 : 1;
    return w;
}

// Owns the library's workbook handle and its three formats. Sheets are added in call order, and
// close() must be called for the file to be written. path_ holds the name used in messages, not
// the path written to.
class Workbook {
public:
    // Writes to path; target names the file in messages.
    Workbook(const QString& path, const QString& target) : path_(target) {
        // errno is cleared first so that reason() reports only an error raised by this call.
        errno = 0;
        wb_ = workbook_new(QFile::encodeName(path).constData());
        if (!wb_) cannotWrite(target, reason(LXW_ERROR_CREATING_XLSX_FILE));
        header_ = workbook_add_format(wb_);
        format_set_bold(header_);
        format_set_bottom(header_, LXW_BORDER_THIN);
        date_ = workbook_add_format(wb_);
        format_set_num_format(date_, "yyyy-mm-dd");
        dateTime_ = workbook_add_format(wb_);
        format_set_num_format(dateTime_, "yyyy-mm-dd hh:mm:ss");
    }
    ~Workbook() {
        // Still open only when writing failed: the error is on its way.
        if (wb_) workbook_close(wb_);
    }
    // workbook_close is where the file is actually written. wb_ is cleared before the check so the
    // destructor does not close it a second time.
    void close() {
        errno = 0;
        const lxw_error e = workbook_close(wb_);
        wb_ = nullptr;
        if (e != LXW_NO_ERROR) cannotWrite(path_, reason(e));
    }
    void sheet(const QString& name, const DataSet& data, const QStringList& captions,
               const QList<CellKind>& kinds, const QList<const QStringList*>& rows) {
        lxw_worksheet* ws = workbook_add_worksheet(wb_, name.toUtf8().constData());
        if (!ws)
            throw Error(
                QStringLiteral("Cannot write %1: no sheet can be named %2").arg(path_, name));
        // Each column starts at its caption's width and grows with every cell. Date and DateTime
        // columns use 10 and 19, the lengths of their two display formats.
        QList<int> widths;
        for (int c = 0; c < data.columns.size(); ++c) {
            worksheet_write_string(ws, 0, lxw_col_t(c), captions.value(c).toUtf8().constData(),
                                   header_);
            widths << displayWidth(captions.value(c));
        }
        // Data rows start at row 1, under the header in row 0.
        lxw_row_t r = 1;
        for (const QStringList* row : rows) {
            for (int c = 0; c < data.columns.size(); ++c) {
                const QString v = row->value(c);
                if (!v.isEmpty()) write(ws, r, lxw_col_t(c), v, kinds[c]);
                // The width counts every value, including those written as text after failing
                // their column's pattern.
                widths[c] = std::max(widths[c], kinds[c] == CellKind::Date       ? 10
                                                : kinds[c] == CellKind::DateTime ? 19
                                                                                 : displayWidth(v));
            }
            ++r;
        }
        for (int c = 0; c < widths.size(); ++c)
            worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c), std::min(widths[c] + 2, 60),
                                 nullptr);
        // Freezes the header row only; no columns are frozen.
        worksheet_freeze_panes(ws, 1, 0);
    }

private:
    // The library's errors do not say why a file failed; the system's error does.
    static QString reason(lxw_error e) {
        return errno != 0 ? QString::fromLocal8Bit(std::strerror(errno))
                          : QString::fromLatin1(lxw_strerror(e));
    }
    void write(lxw_worksheet* ws, lxw_row_t r, lxw_col_t c, const QString& v, CellKind kind) {
        // A Number column's value that fails the pattern, such as "1e5", falls through and is
        // written as a string.
        if (kind == CellKind::Number && numberPattern().match(v).hasMatch()) {
            worksheet_write_number(ws, r, c, v.toDouble(), nullptr);
            return;
        }
        if (kind == CellKind::Date || kind == CellKind::DateTime) {
            const auto m = datePattern().match(v);
            if (m.hasMatch()) {
                // An empty seconds capture reads as 0. The fraction is padded to three digits, so
                // ".25" gives 250/1000, and seconds "07" become 7.25.
                lxw_datetime dt{m.captured(1).toInt(),
                                m.captured(2).toInt(),
                                m.captured(3).toInt(),
                                m.captured(4).toInt(),
                                m.captured(5).toInt(),
                                m.captured(6).toDouble() +
                                    m.captured(7).leftJustified(3, QLatin1Char('0')).toInt() /
                                        1000.0};
                // Years before 1900 skip the date write and end as strings.
                if (dt.year >= 1900) {
                    worksheet_write_datetime(ws, r, c, &dt,
                                             kind == CellKind::Date ? date_ : dateTime_);
                    return;
                }
            }
        }
        worksheet_write_string(ws, r, c, v.toUtf8().constData(), nullptr);
    }

    QString path_;
    lxw_workbook* wb_ = nullptr;
    lxw_format* header_ = nullptr;
    lxw_format* date_ = nullptr;
    lxw_format* dateTime_ = nullptr;
};

} // namespace

// The schema type wins over the values, so a Char column stays Text even when every value is
// numeric. A schema DateTime column becomes Date only when no value carries a time.
CellKind columnKind(const DataSet& data, int column) {
    const auto isNumber = [](const QString& v) { return numberPattern().match(v).hasMatch(); };
    const auto isDate = [](const QString& v) { return datePattern().match(v).hasMatch(); };
    const auto dateKind = [&] {
        return allValues(data, column, [](const QString& v) { return !hasTime(v); })
                   ? CellKind::Date
                   : CellKind::DateTime;
    };
    // value() gives an empty name for an out-of-range column, which matches no schema column.
    if (const schema::Column* c = schemaColumn(data.columns.value(column))) {
        switch (c->type) {
        case schema::ColType::Char:
            return CellKind::Text;
        case schema::ColType::Identity:
        case schema::ColType::SmallInt:
        case schema::ColType::Float:
            return CellKind::Number;
        case schema::ColType::DateTime:
            return dateKind();
        }
    }
    // A column the report computes (a total, a count): judged by its values.
    if (allValues(data, column, isNumber)) return CellKind::Number;
    if (allValues(data, column, isDate)) return dateKind();
    return CellKind::Text;
}

namespace {

// At most n UTF-16 units, never half of a character, with no apostrophe at either
// end (the format reserves it for quoting sheet names).
QString sheetNameCut(QString name, int n) {
    // Truncating can split a surrogate pair, so a trailing high surrogate is dropped. The final
    // trim can shorten the result below n.
    name.truncate(n);
    if (!name.isEmpty() && name.back().isHighSurrogate()) name.chop(1);
    while (name.startsWith(QLatin1Char('\'')))
        name.remove(0, 1);
    while (name.endsWith(QLatin1Char('\'')))
        name.chop(1);
    return name.trimmed();
}

} // namespace

QString sheetNameFor(QString name, QSet<QString>& used) {
    constexpr int MaxSheetName = 31;
    static const QRegularExpression forbidden(QStringLiteral("[\\[\\]:*?/\\\\]"));
    name.replace(forbidden, QStringLiteral("_"));
    name = sheetNameCut(name.trimmed(), MaxSheetName);
    if (name.isEmpty()) name = QStringLiteral("-");
    QString candidate = name;
    // Suffixes count up until the case-folded candidate is free: a second "Sales" becomes "Sales
    // (2)". The base is cut to leave room, so a 31-character name with " (2)" keeps 27 characters.
    for (int n = 2; used.contains(candidate.toCaseFolded()); ++n) {
        const QString suffix = QStringLiteral(" (%1)").arg(n);
        candidate = sheetNameCut(name, MaxSheetName - int(suffix.size())) + suffix;
    }
    // Stored case-folded, so a later "SALES" also clashes with "Sales".
    used.insert(candidate.toCaseFolded());
    return candidate;
}

void exportXlsx(const DataSet& data, const QString& groupBy, const QString& sheetName,
                const QString& path) {
    QList<CellKind> kinds;
    QStringList captions;
    for (int c = 0; c < data.columns.size(); ++c) {
        kinds << columnKind(data, c);
        const QString caption = data.captions.value(c);
        captions << (caption.isEmpty() ? data.columns[c] : caption);
    }
    // Groups in the order their first rows come.
    const int g = groupBy.isEmpty() ? -1 : data.column(groupBy);
    QStringList keys;
    QHash<QString, QList<const QStringList*>> groups;
    for (const QStringList& row : data.rows) {
        const QString key = g < 0 ? QString() : row.value(g);
        if (!groups.contains(key)) keys << key;
        // Stores pointers into data.rows, so data must outlive the sheet writes below, which it
        // does within this call.
        groups[key] << &row;
    }
    // With no rows, one sheet holding only the header is still written.
    if (keys.isEmpty()) keys << QString();
    // Put in place only when complete: a workbook cut short is no workbook.
    AtomicFile file(path);
    Workbook wb(file.writePath(), path);
    QSet<QString> used;
    // A grouped sheet is named after its key, and an empty key becomes "-" through sheetNameFor.
    for (const QString& key : keys)
        wb.sheet(sheetNameFor(g < 0 ? sheetName : key, used), data, captions, kinds,
                 groups.value(key));
    wb.close();
    file.commit();
}

} // namespace gravo::reports
