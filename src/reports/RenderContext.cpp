#include "reports/RenderContext.h"

#include <QRegularExpression>

namespace gravo::reports::render_detail {

namespace {

std::string s(const QString& q) {
    return q.toStdString();
}

QString number(double v) {
    return QString::number(v, 'f', 2).remove(QRegularExpression(QStringLiteral("\\.?0+$")));
}

// The library takes every value by copy: a list of thousands of rows is made in
// the place it stays, and each row is moved into it.
mu::list& listIn(mu::data& owner, const std::string& name) {
    owner.set(name, mu::data(mu::data::type::list));
    return const_cast<mu::list&>(owner.get(name)->list_value());
}

mu::object sumsOf(const DataSet& d, const QList<int>& rows, const QStringList& columns) {
    mu::object o;
    for (const QString& c : columns) {
        const int i = d.column(c);
        double total = 0;
        for (int r : rows)
            total += i >= 0 ? d.rows[r].value(i).toDouble() : 0.0;
        o[s(c)] = s(number(total));
    }
    o["Count"] = std::to_string(rows.size());
    return o;
}

bool holdsValue(const QString& v) {
    return v.toDouble() != 0.0;
}

// The code columns: the shown codes, then the spare codes that a row holds a
// total for.
QList<Code> codesOf(const CodeColumns& cc, const DataSet* main) {
    QList<Code> out;
    for (const CodeColumn& c : cc.shown)
        out.append({c, main ? main->column(c.no) : -1});
    if (!main) return out;
    for (const CodeColumn& c : cc.spare) {
        const int i = main->column(c.no);
        if (i < 0) continue;
        for (const QStringList& row : main->rows)
            if (holdsValue(row.value(i))) {
                out.append({c, i});
                break;
            }
    }
    return out;
}

} // namespace

Error templateError(const QString& file, const QString& why) {
    return Error(QStringLiteral("Report template %1: %2").arg(file, why));
}

mu::data text(const QString& v) {
    const QString t = v.trimmed();
    if (t.isEmpty() || t == QLatin1String(":")) return mu::data(false);
    return mu::data(v.toStdString());
}

QString note(QString text, const QList<int>& numbers) {
    for (int i = 0; i < numbers.size(); ++i)
        text.replace(QLatin1Char('%') + QString::number(i + 1), QString::number(numbers[i]));
    return text;
}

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
    std::string().swap(raw);
    // Values printed unescaped ({{{…}}}) may bring markup of their own.
    if (const QString why = htmlNestingProblem(out); !why.isEmpty())
        throw templateError(t.path, why);
    return out;
}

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

RowMaker::RowMaker(const DataSet& d, const QString& used) : d(d) {
    for (int i = 0; i < d.columns.size(); ++i) {
        names.push_back(s(d.columns[i]));
        const QString day = d.columns[i] + QStringLiteral("_date");
        if (used.contains(day)) days.push_back({i, s(day)});
    }
}

mu::data RowMaker::operator()(int index) const {
    mu::data o(mu::data::type::object);
    const QStringList& row = d.rows[index];
    for (size_t i = 0; i < names.size(); ++i)
        o.set(names[i], text(row.value(int(i))));
    for (const auto& [column, name] : days) {
        const QString v = row.value(column);
        const bool dated = v.size() >= 10 && v[4] == QLatin1Char('-') && v[7] == QLatin1Char('-');
        o.set(name, text(dated ? v.left(10) : v));
    }
    o.set("RowNo", mu::data(std::to_string(index + 1)));
    return o;
}

Context::Context(const ReportTemplate& t, const ReportInput& in, bool streamRows)
    : t_(t), in_(in), stream_(streamRows) {
    build();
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
    static const QRegularExpression codesTag(QStringLiteral("\\{\\{\\s*[#^]\\s*codes\\s*\\}\\}"));
    usesCodes_ = used.contains(codesTag);
    for (const DataSet& d : in_.dataSets)
        if (d.name == mainName) main_ = &d;
    for (const DataSet& d : in_.dataSets) {
        const bool isMain = &d == main_;
        const RowMaker row(d, used);
        if (isMain && stream_) {
            ctx.set(s(d.name), mu::data(!d.rows.isEmpty()));
            ctx.set("__run", mu::data(std::string("a")));
            mainRow_ = std::make_unique<RowMaker>(d, used);
        } else {
            mu::list& rows = listIn(ctx, s(d.name));
            if (used.contains(d.name)) {
                rows.reserve(d.rows.size());
                for (int r = 0; r < d.rows.size(); ++r) {
                    rows.push_back(row(r));
                    if (isMain) rows_.emplace_back(&rows.back(), r);
                }
            }
        }
        ctx.set(s(d.name + QStringLiteral("_count")), std::to_string(d.rows.size()));
        if (!isMain) continue;
        // Groups of the main data set, in the order they first appear, with subtotals.
        QList<int> all;
        for (int r = 0; r < d.rows.size(); ++r)
            all << r;
        ctx.set("total", sumsOf(d, all, t_.sums));
        if (t_.groupBy.isEmpty() || !used.contains(QLatin1String("groups"))) continue;
        const int g = d.column(t_.groupBy);
        QStringList keys;
        for (int r = 0; r < d.rows.size(); ++r) {
            const QString key = g >= 0 ? d.rows[r].value(g) : QString();
            auto it = members_.find(key);
            if (it == members_.end()) {
                keys << key;
                it = members_.insert(key, {});
            }
            it->append(r);
        }
        mu::list& groups = listIn(ctx, "groups");
        groups.reserve(keys.size());
        for (const QString& key : keys) {
            groups.emplace_back(mu::data::type::object);
            mu::data& grp = groups.back();
            grp.set("key", mu::data(s(key)));
            const QList<int>& members = *members_.constFind(key);
            if (stream_) {
                grp.set("rows", mu::data(!members.isEmpty()));
                grp.set("__run", mu::data(std::to_string(groups_.size())));
            } else {
                mu::list& grows = listIn(grp, "rows");
                grows.reserve(members.size());
                for (int r : members) {
                    grows.push_back(row(r));
                    rows_.emplace_back(&grows.back(), r);
                }
            }
            grp.set("subtotal", sumsOf(d, members, t_.sums));
            groups_.push_back({&grp, &members});
        }
    }
    if (usesCodes_) codes_ = codesOf(in_.codes, main_);
    bands_ = bandsOf(int(codes_.size()), t_.codesPerBand);
}

void Context::enterPageParts() {
    QList<int> all;
    for (int i = 0; i < codes_.size(); ++i)
        all << i;
    setCodes(all, bands_.size() == 1);
}

void Context::enterBand(int b) {
    if (bands_.size() == 1) return; // the page parts' codes
    const QList<int>& band = bands_[b];
    const int n = int(codes_.size());
    setCodes(band, true);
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
    const QString width = t_.codesWidth > 0 && !band.isEmpty()
                              ? number(t_.codesWidth / double(band.size())) + QLatin1Char('%')
                              : QString();
    for (int i : band) {
        const Code& c = codes_[i];
        list.emplace_back(mu::data::type::object);
        mu::data& o = list.back();
        o.set("AttendNo", text(c.c.no));
        o.set("AttendName", text(c.c.name.isEmpty() ? c.c.no : c.c.name));
        o.set("width", text(width));
        o.set("value", value(c));
    }
}

void Context::setCodes(const QList<int>& band, bool rows) {
    if (!usesCodes_) return;
    // Totals print like the cells: nothing where there is nothing.
    auto sum = [this](const Code& c, const QList<int>* members) {
        double total = 0;
        if (c.column >= 0)
            for (int k = 0, n = members ? int(members->size()) : int(main_->rows.size()); k < n;
                 ++k)
                total += main_->rows[members ? members->at(k) : k].value(c.column).toDouble();
        return total == 0 ? mu::data(false) : mu::data(s(number(total)));
    };
    codesIn(ctx_, band, [&](const Code& c) { return sum(c, nullptr); });
    for (const Group& g : groups_)
        codesIn(*g.object, band, [&](const Code& c) { return sum(c, g.rows); });
    ctx_.set("codes_count", std::to_string(band.size()));
    if (!rows) return;
    band_ = band;
    for (const auto& [obj, r] : rows_)
        rowCodes(*obj, r);
}

// A row's codes hold only its cells: thousands of rows stay small. The value is
// always set, so that an empty cell never shows a value of an outer context.
void Context::rowCodes(mu::data& row, int r) const {
    mu::list& list = listIn(row, "codes");
    list.reserve(band_.size());
    for (int i : band_) {
        const Code& c = codes_[i];
        const QString v = c.column >= 0 ? main_->rows[r].value(c.column) : QString();
        list.emplace_back(mu::data::type::object);
        list.back().set("value", holdsValue(v) ? mu::data(s(v)) : mu::data(false));
    }
}

mu::data Context::rowObject(int r) const {
    mu::data o = (*mainRow_)(r);
    if (usesCodes_) rowCodes(o, r);
    return o;
}

} // namespace gravo::reports::render_detail
