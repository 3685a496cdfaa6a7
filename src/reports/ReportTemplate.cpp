/*
 * Turns a template's text into a ReportTemplate and renders one. Settings lines come first, then
 * part markers route the lines that follow into header, body or footer. Each part must then pass
 * the section and table depth checks and parse as Mustache before the template is returned. load()
 * only reads the file as UTF-8 and hands it to parse(). render() renders the header and footer
 * once with the page data and the body once per band, then passes each part through checkedHtml.
 */
#include "reports/ReportTemplate.h"

#include "reports/RenderContext.h"
#include "syslib/Error.h"

#include <cstring>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace gravo::reports {

namespace mu = kainjow::mustache;
using render_detail::templateError;

// Sections nest by recursion in the renderer, tables in the layout: both are
// bounded. A change of the tag delimiters would hide sections from this count.
static QString nestingProblem(const QString& part) {
    // The pattern matches "{{" with optional spaces and then #, ^, / or =. The # and ^ tags open a
    // level, / closes one, and = is refused outright. Example: "{{#a}}{{^b}}{{/b}}{{/a}}" peaks at
    // depth 2.
    static const QRegularExpression tag(QStringLiteral("\\{\\{\\s*([#^/=])"));
    int depth = 0;
    for (auto it = tag.globalMatch(part); it.hasNext();) {
        const QString kind = it.next().captured(1);
        if (kind == QLatin1String("="))
            return QStringLiteral("changing the tag delimiters is not supported");
        // Clamped at zero, so stray closing tags cannot bank depth that later openings would use.
        depth = kind == QLatin1String("/") ? std::max(0, depth - 1) : depth + 1;
        if (depth > MaxSectionDepth)
            return QStringLiteral("sections are nested more than %1 deep").arg(MaxSectionDepth);
    }
    // Reached only when the sections are within bounds, and the table count starts from zero for
    // each part.
    return htmlNestingProblem(part);
}

bool holdsWordInAnyCase(QStringView text, const char* word) {
    const qsizetype n = qsizetype(std::strlen(word));
    auto is = [](QChar c, char lower) {
        // Only ASCII letters are handled, by adding the lower-to-upper offset to the given
        // lower-case letter. Example: "<TaBle" holds "table".
        return c.unicode() == char16_t(lower) || c.unicode() == char16_t(lower - 'a' + 'A');
    };
    // Stops once fewer than n characters remain, so text shorter than the word returns false
    // without reading past its end.
    for (qsizetype i = 0; i + n <= text.size(); ++i) {
        if (!is(text[i], word[0])) continue;
        qsizetype k = 1;
        while (k < n && is(text[i + k], word[k]))
            ++k;
        if (k == n) return true;
    }
    return false;
}

// Each opening tag adds one to depth and each closing tag takes one off, never below zero.
// Example: "<table><table></table>" leaves depth at 1 for the next part.
QString htmlNestingProblem(const QString& html, int& depth) {
    // Most blocks of rows name no table: they are passed without the expression.
    if (!holdsWordInAnyCase(html, "table")) return QString();
    static const QRegularExpression tag(QStringLiteral("<\\s*(/?)\\s*table\\b"),
                                        QRegularExpression::CaseInsensitiveOption);
    for (auto it = tag.globalMatch(html); it.hasNext();) {
        depth = it.next().captured(1).isEmpty() ? depth + 1 : std::max(0, depth - 1);
        if (depth > MaxTableDepth)
            return QStringLiteral("tables are nested more than %1 deep").arg(MaxTableDepth);
    }
    return QString();
}

QString htmlNestingProblem(const QString& html) {
    int depth = 0;
    return htmlNestingProblem(html, depth);
}

// Only lines before the first marker are read as settings. After any marker, every line goes to
// the current part, even one that looks like a setting, and a repeated marker appends to that part
// again.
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
        // Blank and '#' lines are skipped only before the first marker; inside a part they are
        // text.
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
        const qsizetype colon = line.indexOf(QLatin1Char(':'));
        if (colon < 0)
            throw templateError(file,
                                QStringLiteral("unexpected line before [[body]]: %1").arg(line));
        // Keys compare without regard to case, but values keep their case, so "Orientation:
        // Landscape" is refused.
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
            // Example: "sum: A, ,B" adds A and B, and further sum lines append to the same list.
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
            // Example: "80%" reads as 80. A value of 0.5 passes, while 0 or 120 is refused.
            t.codesWidth = QString(value).remove(QLatin1Char('%')).trimmed().toDouble(&ok);
            if (!ok || t.codesWidth <= 0 || t.codesWidth > 100)
                throw templateError(
                    file, QStringLiteral("codes width must be a percentage from 1 to 100"));
        } else {
            throw templateError(file, QStringLiteral("unknown setting '%1'").arg(key));
        }
    }
    if (!sawBody) throw templateError(file, QStringLiteral("it has no [[body]] part"));
    // All three parts are checked, including an empty header or footer.
    for (const QString* p : {&t.header, &t.body, &t.footer}) {
        if (const QString why = nestingProblem(*p); !why.isEmpty()) throw templateError(file, why);
        try {
            mu::mustache m(p->toStdString());
            if (!m.is_valid()) throw templateError(file, QString::fromStdString(m.error_message()));
        } catch (const std::exception& e) {
            // The templateError thrown just above lands in this handler too, so it is passed on
            // unchanged instead of being wrapped as unreadable.
            if (const auto* err = dynamic_cast<const Error*>(&e)) throw *err;
            throw templateError(
                file, QStringLiteral("it cannot be read (%1)").arg(QString::fromLatin1(e.what())));
        }
    }
    // Set only once every check has passed.
    t.path = file;
    return t;
}

ReportTemplate ReportTemplate::load(const QString& path) {
    QFile f(path);
    // Checked before opening so that a missing file and an unreadable one give different messages.
    if (!QFileInfo::exists(path))
        throw templateError(path, QStringLiteral("the file does not exist"));
    if (!f.open(QIODevice::ReadOnly))
        throw templateError(path, QStringLiteral("the file cannot be read"));
    return parse(QString::fromUtf8(f.readAll()), path);
}

RenderedReport render(const ReportTemplate& t, const ReportInput& in) {
    using namespace render_detail;
    // The rows' context is gone before the text is converted: a long report does
    // not hold the rows, the rendered text and its copy all at once.
    std::string parts[3];
    {
        Context cx(t, in);
        // The page header and footer see every code; the body prints once per band.
        cx.enterPageParts();
        parts[0] = renderPart(t, t.header, cx.data());
        parts[2] = renderPart(t, t.footer, cx.data());
        for (int b = 0; b < cx.bands().size(); ++b) {
            cx.enterBand(b);
            parts[1] += renderPart(t, t.body, cx.data());
        }
    }
    RenderedReport r;
    // checkedHtml runs only after the context is released, on the three joined texts.
    r.header = checkedHtml(t, parts[0]);
    r.body = checkedHtml(t, parts[1]);
    r.footer = checkedHtml(t, parts[2]);
    r.imageDir = in.imageDir;
    return r;
}

} // namespace gravo::reports
