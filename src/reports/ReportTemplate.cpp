#include "reports/ReportTemplate.h"

#include "syslib/Error.h"

#include <functional>
#include <kainjow/mustache.hpp>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

namespace gravo::reports {

namespace mu = kainjow::mustache;

static Error templateError(const QString& file, const QString& why) {
    return Error(QStringLiteral("Report template %1: %2").arg(file, why));
}

QString htmlNestingProblem(const QString& html) {
    static const QRegularExpression tag(QStringLiteral("<\\s*(/?)\\s*table\\b"),
                                        QRegularExpression::CaseInsensitiveOption);
    int depth = 0;
    for (auto it = tag.globalMatch(html); it.hasNext();) {
        depth = it.next().captured(1).isEmpty() ? depth + 1 : std::max(0, depth - 1);
        if (depth > MaxTableDepth)
            return QStringLiteral("tables are nested more than %1 deep").arg(MaxTableDepth);
    }
    return QString();
}

// Sections nest by recursion in the renderer, tables in the layout: both are
// bounded. A change of the tag delimiters would hide sections from this count.
static QString nestingProblem(const QString& part) {
    static const QRegularExpression tag(QStringLiteral("\\{\\{\\s*([#^/=])"));
    int depth = 0;
    for (auto it = tag.globalMatch(part); it.hasNext();) {
        const QString kind = it.next().captured(1);
        if (kind == QLatin1String("="))
            return QStringLiteral("changing the tag delimiters is not supported");
        depth = kind == QLatin1String("/") ? std::max(0, depth - 1) : depth + 1;
        if (depth > MaxSectionDepth)
            return QStringLiteral("sections are nested more than %1 deep").arg(MaxSectionDepth);
    }
    return htmlNestingProblem(part);
}

ReportTemplate ReportTemplate::parse(const QString& text, const QString& file) {
    ReportTemplate t;
    QString* part = nullptr;
    bool sawBody = false;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString& raw : lines) {
        const QString line = raw.trimmed();
        if (line == QLatin1String("[[header]]")) {
            part = &t.header;
            continue;
        }
        if (line == QLatin1String("[[body]]")) {
            part = &t.body;
            sawBody = true;
            continue;
        }
        if (line == QLatin1String("[[footer]]")) {
            part = &t.footer;
            continue;
        }
        if (part) {
            *part += raw + QLatin1Char('\n');
            continue;
        }
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
        const qsizetype colon = line.indexOf(QLatin1Char(':'));
        if (colon < 0)
            throw templateError(file,
                                QStringLiteral("unexpected line before [[body]]: %1").arg(line));
        const QString key = line.left(colon).trimmed().toLower();
        const QString value = line.mid(colon + 1).trimmed();
        if (key == QLatin1String("orientation")) {
            if (value != QLatin1String("portrait") && value != QLatin1String("landscape"))
                throw templateError(file,
                                    QStringLiteral("orientation must be portrait or landscape"));
            t.orientation = value;
        } else if (key == QLatin1String("data")) {
            t.mainDataSet = value;
        } else if (key == QLatin1String("group")) {
            t.groupBy = value;
        } else if (key == QLatin1String("sum")) {
            for (const QString& s : value.split(QLatin1Char(','), Qt::SkipEmptyParts))
                t.sums << s.trimmed();
        } else if (key == QLatin1String("codes per band")) {
            bool ok = false;
            t.codesPerBand = value.toInt(&ok);
            if (!ok || t.codesPerBand < 1)
                throw templateError(file,
                                    QStringLiteral("codes per band must be a whole number from 1"));
        } else if (key == QLatin1String("codes width")) {
            bool ok = false;
            t.codesWidth = QString(value).remove(QLatin1Char('%')).trimmed().toDouble(&ok);
            if (!ok || t.codesWidth <= 0 || t.codesWidth > 100)
                throw templateError(
                    file, QStringLiteral("codes width must be a percentage from 1 to 100"));
        } else {
            throw templateError(file, QStringLiteral("unknown setting '%1'").arg(key));
        }
    }
    if (!sawBody) throw templateError(file, QStringLiteral("it has no [[body]] part"));
    for (const QString* p : {&t.header, &t.body, &t.footer}) {
        if (const QString why = nestingProblem(*p); !why.isEmpty()) throw templateError(file, why);
        try {
            mu::mustache m(p->toStdString());
            if (!m.is_valid()) throw templateError(file, QString::fromStdString(m.error_message()));
        } catch (const std::exception& e) {
            if (const auto* err = dynamic_cast<const Error*>(&e)) throw *err;
            throw templateError(
                file, QStringLiteral("it cannot be read (%1)").arg(QString::fromLatin1(e.what())));
        }
    }
    t.path = file;
    return t;
}

ReportTemplate ReportTemplate::load(const QString& path) {
    QFile f(path);
    if (!QFileInfo::exists(path))
        throw templateError(path, QStringLiteral("the file does not exist"));
    if (!f.open(QIODevice::ReadOnly))
        throw templateError(path, QStringLiteral("the file cannot be read"));
    return parse(QString::fromUtf8(f.readAll()), path);
}

namespace {

std::string s(const QString& q) {
    return q.toStdString();
}

// A text as a template value: an empty text (or the empty time mask "  :  ") is
// false, so that {{#Column}}…{{/Column}} prints only what holds something.
mu::data text(const QString& v) {
    const QString t = v.trimmed();
    if (t.isEmpty() || t == QLatin1String(":")) return mu::data(false);
    return mu::data(v.toStdString());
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

// A row's columns by name; {{Column_date}} is the day of a date-time column
// (made only for the columns a template names so).
struct RowMaker {
    RowMaker(const DataSet& d, const QString& used) : d(d) {
        for (int i = 0; i < d.columns.size(); ++i) {
            names.push_back(s(d.columns[i]));
            const QString day = d.columns[i] + QStringLiteral("_date");
            if (used.contains(day)) days.push_back({i, s(day)});
        }
    }
    mu::data operator()(int index) const {
        mu::data o(mu::data::type::object);
        const QStringList& row = d.rows[index];
        for (size_t i = 0; i < names.size(); ++i)
            o.set(names[i], text(row.value(int(i))));
        for (const auto& [column, name] : days) {
            const QString v = row.value(column);
            const bool dated =
                v.size() >= 10 && v[4] == QLatin1Char('-') && v[7] == QLatin1Char('-');
            o.set(name, text(dated ? v.left(10) : v));
        }
        o.set("RowNo", mu::data(std::to_string(index + 1)));
        return o;
    }
    const DataSet& d;
    std::vector<std::string> names;
    std::vector<std::pair<int, std::string>> days;
};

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

// The code columns a statistics print repeats {{#codes}} over: the shown codes, then
// the spare codes that a row holds a total for; each with its column in the main
// data set (-1: none, the column prints empty).
struct Code {
    CodeColumn c;
    int column = -1;
};

bool holdsValue(const QString& v) {
    return v.toDouble() != 0.0;
}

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

// Bands of nearly equal size, none wider than the template allows.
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

// What the tags see: title texts, the data sets' rows, groups and sums; for a
// template that repeats over codes, the codes of the band being printed.
class Context {
public:
    Context(const ReportTemplate& t, const ReportInput& in) : t_(t), in_(in) { build(); }

    mu::data& data() { return ctx_; }
    const QList<Code>& codes() const { return codes_; }
    // Sets what {{#codes}} sees at the top and in each group, and with `rows` in
    // each row.
    void setCodes(const QList<int>& band, bool rows);

private:
    void build();
    void codesIn(mu::data& owner, const QList<int>& band,
                 const std::function<mu::data(const Code&)>& value) const;

    const ReportTemplate& t_;
    const ReportInput& in_;
    mu::data ctx_{mu::data::type::object};
    const DataSet* main_ = nullptr;
    QList<Code> codes_;
    bool usesCodes_ = false;
    std::vector<std::pair<mu::data*, int>> rows_;                 // row objects and their data row
    std::vector<std::pair<mu::data*, const QList<int>*>> groups_; // group objects and their rows
    QHash<QString, QList<int>> members_;
};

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
        mu::list& rows = listIn(ctx, s(d.name));
        if (used.contains(d.name)) {
            rows.reserve(d.rows.size());
            for (int r = 0; r < d.rows.size(); ++r) {
                rows.push_back(row(r));
                if (isMain) rows_.emplace_back(&rows.back(), r);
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
            mu::list& grows = listIn(grp, "rows");
            grows.reserve(members.size());
            for (int r : members) {
                grows.push_back(row(r));
                rows_.emplace_back(&grows.back(), r);
            }
            grp.set("subtotal", sumsOf(d, members, t_.sums));
            groups_.emplace_back(&grp, &members);
        }
    }
    if (usesCodes_) codes_ = codesOf(in_.codes, main_);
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
    for (const auto& g : groups_)
        codesIn(*g.first, band, [&](const Code& c) { return sum(c, g.second); });
    ctx_.set("codes_count", std::to_string(band.size()));
    if (!rows) return;
    // A row's codes hold only its cells: thousands of rows stay small. The value is
    // always set, so that an empty cell never shows a value of an outer context.
    for (const auto& [obj, r] : rows_) {
        mu::list& list = listIn(*obj, "codes");
        list.reserve(band.size());
        for (int i : band) {
            const Code& c = codes_[i];
            const QString v = c.column >= 0 ? main_->rows[r].value(c.column) : QString();
            list.emplace_back(mu::data::type::object);
            list.back().set("value", holdsValue(v) ? mu::data(s(v)) : mu::data(false));
        }
    }
}

// A note with its numbers filled in (%1, %2 …); a note without them stays as it is.
QString note(QString text, const QList<int>& numbers) {
    for (int i = 0; i < numbers.size(); ++i)
        text.replace(QLatin1Char('%') + QString::number(i + 1), QString::number(numbers[i]));
    return text;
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

} // namespace

RenderedReport render(const ReportTemplate& t, const ReportInput& in) {
    // The rows' context is gone before the text is converted: a long report does
    // not hold the rows, the rendered text and its copy all at once.
    std::string parts[3];
    {
        Context cx(t, in);
        const int n = int(cx.codes().size());
        const QList<QList<int>> bands = bandsOf(n, t.codesPerBand);
        // The page header and footer see every code; the body prints once per band.
        QList<int> all;
        for (int i = 0; i < n; ++i)
            all << i;
        cx.setCodes(all, bands.size() == 1);
        parts[0] = renderPart(t, t.header, cx.data());
        parts[2] = renderPart(t, t.footer, cx.data());
        for (int b = 0; b < bands.size(); ++b) {
            if (bands.size() > 1) {
                const QList<int>& band = bands[b];
                cx.setCodes(band, true);
                const int after = n - (band.last() + 1);
                cx.data().set("BandNote",
                              text(after > 0 ? note(in.codes.nextBandNote, {after}) : QString()));
                cx.data().set("BandContinued",
                              text(b > 0 ? note(in.codes.continuedNote,
                                                {band.first() + 1, band.last() + 1, n})
                                         : QString()));
            }
            parts[1] += renderPart(t, t.body, cx.data());
        }
    }
    auto finish = [&](std::string& raw) {
        const QString out = QString::fromStdString(raw);
        std::string().swap(raw);
        // Values printed unescaped ({{{…}}}) may bring markup of their own.
        if (const QString why = htmlNestingProblem(out); !why.isEmpty())
            throw templateError(t.path, why);
        return out;
    };
    RenderedReport r;
    r.header = finish(parts[0]);
    r.body = finish(parts[1]);
    r.footer = finish(parts[2]);
    r.imageDir = in.imageDir;
    return r;
}

} // namespace gravo::reports
