#include "reports/ReportTemplate.h"

#include "syslib/Error.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <kainjow/mustache.hpp>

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
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const qsizetype colon = line.indexOf(QLatin1Char(':'));
        if (colon < 0)
            throw templateError(file, QStringLiteral("unexpected line before [[body]]: %1").arg(line));
        const QString key = line.left(colon).trimmed().toLower();
        const QString value = line.mid(colon + 1).trimmed();
        if (key == QLatin1String("orientation")) {
            if (value != QLatin1String("portrait") && value != QLatin1String("landscape"))
                throw templateError(file, QStringLiteral("orientation must be portrait or landscape"));
            t.orientation = value;
        } else if (key == QLatin1String("data")) {
            t.mainDataSet = value;
        } else if (key == QLatin1String("group")) {
            t.groupBy = value;
        } else if (key == QLatin1String("sum")) {
            for (const QString& s : value.split(QLatin1Char(','), Qt::SkipEmptyParts))
                t.sums << s.trimmed();
        } else {
            throw templateError(file, QStringLiteral("unknown setting '%1'").arg(key));
        }
    }
    if (!sawBody)
        throw templateError(file, QStringLiteral("it has no [[body]] part"));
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

std::string s(const QString& q) { return q.toStdString(); }

// A text as a template value: an empty text (or the empty time mask "  :  ") is
// false, so that {{#Column}}…{{/Column}} prints only what holds something.
mu::data text(const QString& v) {
    const QString t = v.trimmed();
    if (t.isEmpty() || t == QLatin1String(":"))
        return mu::data(false);
    return mu::data(v.toStdString());
}

QString number(double v) { return QString::number(v, 'f', 2).remove(QRegularExpression(QStringLiteral("\\.?0+$"))); }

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
            if (used.contains(day))
                days.push_back({i, s(day)});
        }
    }
    mu::data operator()(int index) const {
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

} // namespace

// What the tags see: title texts, the data sets' rows, groups and sums.
static mu::data context(const ReportTemplate& t, const ReportInput& in) {
    mu::data ctx{mu::data::type::object};
    for (auto it = in.title.cbegin(); it != in.title.cend(); ++it)
        ctx.set(s(it.key()), text(it.value()));
    ctx.set("Comment", text(in.comment));
    for (auto it = in.texts.cbegin(); it != in.texts.cend(); ++it)
        ctx.set(s(it.key()), text(it.value()));
    ctx.set("PrintDateValue", text(in.printDate));
    ctx.set("PageNumber", PageNumberMarker);
    ctx.set("PageCount", PageCountMarker);

    const QString mainName = !t.mainDataSet.isEmpty() ? t.mainDataSet
                             : in.dataSets.isEmpty()   ? QString()
                                                       : in.dataSets.first().name;
    // A data set the template never names is not made into rows: a grouped report
    // would otherwise hold every row twice.
    const QString used = t.header + t.body + t.footer;
    for (const DataSet& d : in.dataSets) {
        const RowMaker row(d, used);
        mu::list& rows = listIn(ctx, s(d.name));
        if (used.contains(d.name)) {
            rows.reserve(d.rows.size());
            for (int r = 0; r < d.rows.size(); ++r)
                rows.push_back(row(r));
        }
        ctx.set(s(d.name + QStringLiteral("_count")), std::to_string(d.rows.size()));
        if (d.name != mainName)
            continue;
        // Groups of the main data set, in the order they first appear, with subtotals.
        QList<int> all;
        for (int r = 0; r < d.rows.size(); ++r)
            all << r;
        ctx.set("total", sumsOf(d, all, t.sums));
        if (t.groupBy.isEmpty() || !used.contains(QLatin1String("groups")))
            continue;
        const int g = d.column(t.groupBy);
        QStringList keys;
        QHash<QString, QList<int>> members;
        for (int r = 0; r < d.rows.size(); ++r) {
            const QString key = g >= 0 ? d.rows[r].value(g) : QString();
            auto it = members.find(key);
            if (it == members.end()) {
                keys << key;
                it = members.insert(key, {});
            }
            it->append(r);
        }
        mu::list& groups = listIn(ctx, "groups");
        groups.reserve(keys.size());
        for (const QString& key : keys) {
            groups.emplace_back(mu::data::type::object);
            mu::data& grp = groups.back();
            grp.set("key", mu::data(s(key)));
            const QList<int>& members_ = members[key];
            mu::list& grows = listIn(grp, "rows");
            grows.reserve(members_.size());
            for (int r : members_)
                grows.push_back(row(r));
            grp.set("subtotal", sumsOf(d, members_, t.sums));
        }
    }

    return ctx;
}

RenderedReport render(const ReportTemplate& t, const ReportInput& in) {
    // The rows' context is gone before the text is converted: a long report does
    // not hold the rows, the rendered text and its copy all at once.
    std::string parts[3];
    {
        const mu::data ctx = context(t, in);
        const QString* sources[3] = {&t.header, &t.body, &t.footer};
        for (int i = 0; i < 3; ++i) {
            try {
                mu::mustache m(sources[i]->toStdString());
                parts[i] = m.render(ctx);
                if (!m.is_valid())
                    throw templateError(t.path, QString::fromStdString(m.error_message()));
            } catch (const Error&) {
                throw;
            } catch (const std::exception& e) {
                throw templateError(
                    t.path,
                    QStringLiteral("it cannot be rendered (%1)").arg(QString::fromLatin1(e.what())));
            }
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
