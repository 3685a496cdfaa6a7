/*
 * Builds the Mustache data a report template is rendered with: titles, texts, page markers, each
 * named data set as rows, and, for the main set, its totals, its groups with subtotals and its
 * columns of codes. Context::build fills the context once. tally reads the main rows in a single
 * pass to sum columns, find groups and note which spare codes hold values, and it may keep rows
 * from a source in memory. When rows are streamed, they stay out of the context and are made one
 * at a time by mainRow and rowObject. enterPageParts and enterBand replace the codes lists before
 * each part or band is rendered.
 */
#include "reports/RenderContext.h"

#include <algorithm>
#include <QRegularExpression>

namespace gravo::reports::render_detail {

namespace {

std::string s(const QString& q) {
    return q.toStdString();
}

QString number(double v) {
    // Two decimals, with trailing zeros and a bare point dropped: 3.50 → 3.5, 4.00 → 4, 100.00 →
    // 100.
    return QString::number(v, 'f', 2).remove(QRegularExpression(QStringLiteral("\\.?0+$")));
}

// The library takes every value by copy: a list of thousands of rows is made in
// the place it stays, and each row is moved into it.
mu::list& listIn(mu::data& owner, const std::string& name) {
    // Puts an empty list under the name and returns a reference into the owner's stored copy, so
    // rows pushed onto it land straight in the context.
    owner.set(name, mu::data(mu::data::type::list));
    return const_cast<mu::list&>(owner.get(name)->list_value());
}

bool holdsValue(const QString& v) {
    // Text that reads as a non-zero number holds a value. Empty text, non-numeric text and 0 do
    // not.
    return v.toDouble() != 0.0;
}

} // namespace

Error templateError(const QString& file, const QString& why) {
    return Error(QStringLiteral("Report template %1: %2").arg(file, why));
}

// Blank text or a lone colon becomes false, so a {{#name}} section skips it and a {{^name}}
// section shows. Any other text is kept untrimmed.
mu::data text(const QString& v) {
    const QString t = v.trimmed();
    if (t.isEmpty() || t == QLatin1String(":")) return mu::data(false);
    return mu::data(v.toStdString());
}

// Fills %1, %2 and so on in order: note("%1 more", {3}) gives "3 more".
QString note(QString text, const QList<int>& numbers) {
    for (int i = 0; i < numbers.size(); ++i)
        text.replace(QLatin1Char('%') + QString::number(i + 1), QString::number(numbers[i]));
    return text;
}

// Example: 10 codes at 4 per band give count 3 and size 4, so the bands are {0–3}, {4–7} and {8,
// 9}. With no limit, or no more codes than the limit, there is one band of all the codes. Zero
// codes give one empty band.
QList<QList<int>> bandsOf(int codes, int perBand) {
    QList<QList<int>> out;
    const int count = perBand > 0 && codes > perBand ? (codes + perBand - 1) / perBand : 1;
    const int size = (codes + count - 1) / count;
    for (int b = 0; b < count; ++b) {
        QList<int> band;
        for (int i = b * size; i < std::min(codes, (b + 1) * size); ++i)
            band << i;
        out << band;
    }
    return out;
}

QString checkedHtml(const ReportTemplate& t, std::string& raw) {
    const QString out = QString::fromStdString(raw);
    // The raw string is freed before the check by swapping it with an empty one, so a large render
    // is not held twice.
    std::string().swap(raw);
    // Values printed unescaped ({{{…}}}) may bring markup of their own.
    if (const QString why = htmlNestingProblem(out); !why.isEmpty())
        throw templateError(t.path, why);
    return out;
}

// Parse errors are read from is_valid after rendering. The library's own exceptions become
// template errors naming the file, while Error passes through unchanged.
std::string renderPart(const ReportTemplate& t, const QString& source, const mu::data& ctx) {
    try {
        mu::mustache m(source.toStdString());
        std::string out = m.render(ctx);
        if (!m.is_valid()) throw templateError(t.path, QString::fromStdString(m.error_message()));
        return out;
    } catch (const Error&) {
        throw;
    } catch (const std::exception& e) {
        throw templateError(
            t.path,
            QStringLiteral("it cannot be rendered (%1)").arg(QString::fromLatin1(e.what())));
    }
}

// Keeps every column name, plus a date key for each column whose name followed by "_date" occurs
// anywhere in the templates.
RowMaker::RowMaker(const DataSet& d, const QString& used) {
    for (int i = 0; i < d.columns.size(); ++i) {
        names.push_back(s(d.columns[i]));
        const QString day = d.columns[i] + QStringLiteral("_date");
        if (used.contains(day)) days.push_back({i, s(day)});
    }
}

mu::data RowMaker::operator()(const QStringList& row, int index) const {
    mu::data o(mu::data::type::object);
    for (size_t i = 0; i < names.size(); ++i)
        o.set(names[i], text(row.value(int(i))));
    for (const auto& [column, name] : days) {
        const QString v = row.value(column);
        // A value at least ten characters long with '-' at positions 4 and 7 yields its first ten
        // characters; any other value is used whole.
        const bool dated = v.size() >= 10 && v[4] == QLatin1Char('-') && v[7] == QLatin1Char('-');
        o.set(name, text(dated ? v.left(10) : v));
    }
    // RowNo is 1-based: row index 0 prints 1.
    o.set("RowNo", mu::data(std::to_string(index + 1)));
    return o;
}

Context::Context(const ReportTemplate& t, const ReportInput& in, bool streamRows)
    : t_(t), in_(in), stream_(streamRows) {
    build();
}

void Context::tally() {
    const DataSet& d = *main_;
    // Without the group column, every row falls under the empty key.
    const int g = grouped_ ? d.column(t_.groupBy) : -1;
    // The columns summed and those of the codes, each once.
    auto sum = [&](int column) {
        // A column named by both a sum and a code is summed once.
        if (column >= 0 && std::find(summed_.begin(), summed_.end(), column) == summed_.end())
            summed_.push_back(column);
    };
    for (const QString& c : t_.sums)
        sum(d.column(c));
    if (usesCodes_) {
        for (const CodeColumn& c : in_.codes.shown)
            sum(d.column(c.no));
        for (const CodeColumn& c : in_.codes.spare)
            sum(d.column(c.no));
    }
    std::vector<int> spare;
    for (const CodeColumn& c : in_.codes.spare)
        spare.push_back(usesCodes_ ? d.column(c.no) : -1);
    spareHeld_.assign(spare.size(), false);
    totals_.assign(summed_.size(), 0.0);
    bool inOrder = true; // each group's rows one after the other
    QHash<QString, int> groupOf;
    std::vector<double> values(summed_.size());
    // The whole body repeats over the rows in the order they are held: rows from a
    // source are held as they are read.
    const bool hold = d.source && !stream_;
    if (hold) held_ = DataSet{d.name, d.columns, d.captions, {}, nullptr};
    int r = 0;
    d.forEachRow([&](const QStringList& row) {
        if (hold) held_.rows << row;
        for (size_t k = 0; k < summed_.size(); ++k) {
            values[k] = row.value(summed_[k]).toDouble();
            totals_[k] += values[k];
        }
        for (size_t k = 0; k < spare.size(); ++k)
            if (!spareHeld_[k] && spare[k] >= 0 && holdsValue(row.value(spare[k])))
                spareHeld_[k] = true;
        if (grouped_) {
            const QString key = g >= 0 ? row.value(g) : QString();
            int group = int(keys_.size()) - 1;
            // A row that continues the last group skips the lookup. A key seen before but not last
            // means the groups are interleaved.
            if (group < 0 || key != keys_.last()) {
                const auto it = groupOf.constFind(key);
                if (it != groupOf.cend()) {
                    group = *it;
                    inOrder = false;
                } else {
                    group = int(keys_.size());
                    groupOf.insert(key, group);
                    keys_ << key;
                    members_.emplace_back();
                    groupTotals_.emplace_back(summed_.size(), 0.0);
                }
            }
            // Members hold row indices, not rows.
            members_[size_t(group)].append(r);
            std::vector<double>& totals = groupTotals_[size_t(group)];
            for (size_t k = 0; k < summed_.size(); ++k)
                totals[k] += values[k];
        }
        ++r;
    });
    count_ = r;
    // Groups that come in parts would read a source over and over: they are held.
    if (d.source && stream_ && !inOrder) held_ = d.held();
    // From here on, main_ reads the held copy whenever one was made.
    if (d.source && (hold || !inOrder)) main_ = &held_;
}

const QStringList& Context::mainRow(int r) const {
    // Rows from a source are read forward only. Asking for an earlier row, or a source whose pass
    // count has changed, starts it over and reads up to r. The returned row is overwritten by the
    // next call.
    if (!main_->source) return main_->rows[r];
    RowSource& source = *main_->source;
    if (r < at_ || at_ < 0 || source.passes() != pass_) {
        source.start();
        pass_ = source.passes();
        at_ = -1;
    }
    while (at_ < r) {
        if (!source.next(current_))
            throw Error(QStringLiteral("The rows of %1 changed while the report was printed; "
                                       "print it again")
                            .arg(main_->name));
        ++at_;
    }
    return current_;
}

double Context::total(int column, int group) const {
    const auto it = std::find(summed_.begin(), summed_.end(), column);
    // Zero for a column that is not summed; group −1 is the grand total.
    if (it == summed_.end()) return 0;
    const size_t k = size_t(it - summed_.begin());
    return group < 0 ? totals_[k] : groupTotals_[size_t(group)][k];
}

mu::object Context::sumsOf(int group) const {
    mu::object o;
    for (const QString& c : t_.sums)
        o[s(c)] = s(number(total(main_->column(c), group)));
    // Count is the number of rows in the group, or of all rows when the group is −1.
    o["Count"] = std::to_string(group < 0 ? count_ : members_[size_t(group)].size());
    return o;
}

void Context::build() {
    mu::data& ctx = ctx_;
    for (auto it = in_.title.cbegin(); it != in_.title.cend(); ++it)
        ctx.set(s(it.key()), text(it.value()));
    ctx.set("Comment", text(in_.comment));
    for (auto it = in_.texts.cbegin(); it != in_.texts.cend(); ++it)
        ctx.set(s(it.key()), text(it.value()));
    ctx.set("PrintDateValue", text(in_.printDate));
    ctx.set("PageNumber", PageNumberMarker);
    ctx.set("PageCount", PageCountMarker);

    const QString mainName = !t_.mainDataSet.isEmpty() ? t_.mainDataSet
                             : in_.dataSets.isEmpty()  ? QString()
                                                       : in_.dataSets.first().name;
    // A data set the template never names is not made into rows: a grouped report
    // would otherwise hold every row twice.
    const QString used = t_.header + t_.body + t_.footer;
    // Codes are built only when a template opens a codes section or an inverted codes section.
    static const QRegularExpression codesTag(QStringLiteral("\\{\\{\\s*[#^]\\s*codes\\s*\\}\\}"));
    usesCodes_ = used.contains(codesTag);
    for (const DataSet& d : in_.dataSets)
        if (d.name == mainName) main_ = &d;
    for (const DataSet& given : in_.dataSets) {
        const bool isMain = &given == main_;
        if (isMain) {
            // Grouping applies only when the template names a group column and also mentions
            // groups.
            grouped_ = !t_.groupBy.isEmpty() && used.contains(QLatin1String("groups"));
            tally();
        }
        const DataSet& d = isMain ? *main_ : given;
        const RowMaker row(d, used);
        // When streaming, the main set is not listed. Its name only says whether it has rows, and
        // mainRow_ makes each row when it is asked for.
        if (isMain && stream_) {
            ctx.set(s(d.name), mu::data(count_ > 0));
            ctx.set("__run", mu::data(std::string("a")));
            mainRow_ = std::make_unique<RowMaker>(d, used);
        } else {
            mu::list& rows = listIn(ctx, s(d.name));
            // Only a set whose name appears in the templates is made into rows; any other set
            // stays an empty list.
            if (used.contains(d.name)) {
                int r = 0;
                d.forEachRow([&](const QStringList& values) {
                    rows.push_back(row(values, r));
                    if (isMain) rows_.emplace_back(&rows.back(), r);
                    ++r;
                });
            }
        }
        ctx.set(s(d.name + QStringLiteral("_count")),
                std::to_string(isMain ? count_ : d.rowCount()));
        if (!isMain) continue;
        // Groups of the main data set, in the order they first appear, with subtotals.
        ctx.set("total", sumsOf(-1));
        if (!grouped_) continue;
        mu::list& groups = listIn(ctx, "groups");
        // Reserved so the group objects never move, because groups_ keeps pointers to them.
        groups.reserve(keys_.size());
        for (qsizetype k = 0; k < keys_.size(); ++k) {
            groups.emplace_back(mu::data::type::object);
            mu::data& grp = groups.back();
            grp.set("key", mu::data(s(keys_[k])));
            const QList<int>& members = members_[size_t(k)];
            if (stream_) {
                // When streaming, a group's rows are only a flag saying whether it has members.
                grp.set("rows", mu::data(!members.isEmpty()));
                grp.set("__run", mu::data(std::to_string(groups_.size())));
            } else {
                mu::list& grows = listIn(grp, "rows");
                // Reserved so the row objects never move, because rows_ keeps pointers to them.
                grows.reserve(members.size());
                for (int r : members) {
                    grows.push_back(row(mainRow(r), r));
                    rows_.emplace_back(&grows.back(), r);
                }
            }
            // groups_.size() equals k here, the index of this group in groupTotals_.
            grp.set("subtotal", sumsOf(int(groups_.size())));
            groups_.push_back({&grp, &members});
        }
    }
    if (usesCodes_) {
        for (const CodeColumn& c : in_.codes.shown)
            codes_.append({c, main_ ? main_->column(c.no) : -1});
        // A spare code is shown only if some main row holds a non-zero value in its column.
        for (qsizetype k = 0; main_ && k < in_.codes.spare.size(); ++k)
            if (spareHeld_[size_t(k)])
                codes_.append({in_.codes.spare[k], main_->column(in_.codes.spare[k].no)});
    }
    bands_ = bandsOf(int(codes_.size()), t_.codesPerBand);
}

void Context::enterPageParts() {
    QList<int> all;
    for (int i = 0; i < codes_.size(); ++i)
        all << i;
    // Page parts see every code. When all the codes fit one band, the rows get them too, and
    // enterBand does nothing.
    setCodes(all, bands_.size() == 1);
}

void Context::enterBand(int b) {
    if (bands_.size() == 1) return; // the page parts' codes
    const QList<int>& band = bands_[b];
    const int n = int(codes_.size());
    setCodes(band, true);
    // Example: with 10 codes and band {4…7}, after is 2, so BandNote tells of 2 more. For b > 0,
    // BandContinued gets 5, 8 and 10.
    const int after = n - (band.last() + 1);
    ctx_.set("BandNote", text(after > 0 ? note(in_.codes.nextBandNote, {after}) : QString()));
    ctx_.set("BandContinued",
             text(b > 0 ? note(in_.codes.continuedNote, {band.first() + 1, band.last() + 1, n})
                        : QString()));
}

void Context::codesIn(mu::data& owner, const QList<int>& band,
                      const std::function<mu::data(const Code&)>& value) const {
    mu::list& list = listIn(owner, "codes");
    list.reserve(band.size());
    // Each code's share of the width: codesWidth 60 over 4 codes gives "15%". A zero width or an
    // empty band leaves it blank.
    const QString width = t_.codesWidth > 0 && !band.isEmpty()
                              ? number(t_.codesWidth / double(band.size())) + QLatin1Char('%')
                              : QString();
    for (int i : band) {
        const Code& c = codes_[i];
        list.emplace_back(mu::data::type::object);
        mu::data& o = list.back();
        o.set("AttendNo", text(c.c.no));
        // The name falls back to the number when it is empty.
        o.set("AttendName", text(c.c.name.isEmpty() ? c.c.no : c.c.name));
        o.set("width", text(width));
        o.set("value", value(c));
    }
}

void Context::setCodes(const QList<int>& band, bool rows) {
    // Sets the codes list at the top level and in each group, with their totals. When rows is
    // true, every row held in the context also gets its cells for this band.
    if (!usesCodes_) return;
    // Totals print like the cells: nothing where there is nothing.
    auto sum = [this](const Code& c, int group) {
        const double t = c.column >= 0 ? total(c.column, group) : 0;
        return t == 0 ? mu::data(false) : mu::data(s(number(t)));
    };
    codesIn(ctx_, band, [&](const Code& c) { return sum(c, -1); });
    for (size_t g = 0; g < groups_.size(); ++g)
        codesIn(*groups_[g].object, band, [&](const Code& c) { return sum(c, int(g)); });
    ctx_.set("codes_count", std::to_string(band.size()));
    if (!rows) return;
    band_ = band;
    // Only rows held in the context are updated here; streamed rows get their cells when rowObject
    // makes them.
    for (const auto& [obj, r] : rows_)
        rowCodes(*obj, main_->rows[r]);
}

// A row's codes hold only its cells: thousands of rows stay small. The value is
// always set, so that an empty cell never shows a value of an outer context.
void Context::rowCodes(mu::data& row, const QStringList& values) const {
    mu::list& list = listIn(row, "codes");
    list.reserve(band_.size());
    for (int i : band_) {
        const Code& c = codes_[i];
        const QString v = c.column >= 0 ? values.value(c.column) : QString();
        list.emplace_back(mu::data::type::object);
        list.back().set("value", holdsValue(v) ? mu::data(s(v)) : mu::data(false));
    }
}

mu::data Context::rowObject(int r) const {
    // Makes a streamed row: it fetches the row in order, builds its fields and adds its cells for
    // the current band.
    const QStringList& values = mainRow(r);
    mu::data o = (*mainRow_)(values, r);
    if (usesCodes_) rowCodes(o, values);
    return o;
}

} // namespace gravo::reports::render_detail
