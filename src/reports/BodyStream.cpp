// The report body in blocks: the rows of the main data set are rendered a block
// at a time, each time a block is asked for, around the text of the body rendered
// once with a mark where each section's rows go.
#include "reports/BodyBlocks.h"
#include "reports/RenderContext.h"
#include "reports/ReportTemplate.h"

#include <optional>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <sstream>

namespace gravo::reports {

namespace {

using namespace render_detail;

constexpr int RowsPerBlock = 256;

// A section that repeats over rows, found in the body's text: from its opening
// tag to the end of its closing tag; `newline` is the line end that follows.
struct RowSection {
    qsizetype open = 0, innerFrom = 0, innerTo = 0, close = 0;
    QString name, newline;
};

// The row sections of a body whose rows can be rendered apart from the rest: each
// starts a line, holds whole lines and ends on a line of its own, directly inside
// {{#groups}} ("rows") or outside any section (the main data set), so that the
// rows print the same text alone as within the whole. Empty when the body has no
// such section or any other use of the rows.
std::optional<QList<RowSection>> rowSections(const ReportTemplate& t, const QString& mainName) {
    static const QRegularExpression tag(
        QStringLiteral("\\{\\{(\\{?)\\s*([#^/&>!]?)\\s*([^}]*?)\\s*\\}?\\}\\}"));
    auto isRows = [&](const QString& name) {
        for (const QString& n : {QStringLiteral("rows"), mainName})
            if (!n.isEmpty() && (name == n || name.startsWith(n + QLatin1Char('.')))) return true;
        return false;
    };
    for (const QString* part : {&t.header, &t.footer})
        for (auto it = tag.globalMatch(*part); it.hasNext();) {
            const auto m = it.next();
            if (m.captured(2) != QLatin1String("!") && isRows(m.captured(3))) return std::nullopt;
        }
    const QString& body = t.body;
    QList<RowSection> out;
    QStringList open;
    std::optional<RowSection> in;
    for (auto it = tag.globalMatch(body); it.hasNext();) {
        const auto m = it.next();
        const QString kind = m.captured(2), name = m.captured(3);
        if (kind == QLatin1String("!")) continue;
        const bool rows = isRows(name);
        if (kind == QLatin1String("#") || kind == QLatin1String("^")) {
            if (rows) {
                const bool placed = name == QLatin1String("rows")
                                        ? open == QStringList{QStringLiteral("groups")}
                                        : open.isEmpty();
                const qsizetype at = m.capturedStart();
                if (in || kind != QLatin1String("#") || !placed ||
                    (at > 0 && body[at - 1] != QLatin1Char('\n')))
                    return std::nullopt;
                in = RowSection{at, m.capturedEnd(), 0, 0, name, QString()};
            }
            open << name;
        } else if (kind == QLatin1String("/")) {
            if (open.isEmpty() || open.last() != name) return std::nullopt;
            open.removeLast();
            if (!in || name != in->name) continue;
            in->innerTo = m.capturedStart();
            in->close = m.capturedEnd();
            const QStringView after = QStringView(body).mid(in->close);
            in->newline = after.startsWith(u"\r\n") ? QStringLiteral("\r\n")
                          : after.startsWith(u"\n") ? QStringLiteral("\n")
                                                    : QString();
            if (!body.mid(in->innerFrom, in->innerTo - in->innerFrom).endsWith(QLatin1Char('\n')) ||
                (in->newline.isEmpty() && !after.isEmpty()))
                return std::nullopt;
            out << *in;
            in.reset();
        } else if (rows) {
            return std::nullopt;
        }
    }
    if (in || out.isEmpty()) return std::nullopt;
    return out;
}

// The body's blocks: text between the row sections, and runs of rows.
class StreamedBody : public BodyBlocks {
public:
    StreamedBody(ReportTemplate t, ReportInput in, const QList<RowSection>& sections)
        : t_(std::move(t)), in_(std::move(in)), cx_(t_, in_, true) {
        const QString mark = QStringLiteral("\x02%1:").arg(QRandomGenerator::global()->generate64(),
                                                           16, 16, QLatin1Char('0'));
        // The body with a mark in place of each section's rows, and each section's
        // rows as a template of their own.
        QString outer = t_.body;
        for (qsizetype k = sections.size() - 1; k >= 0; --k) {
            const RowSection& s = sections[k];
            const QString inner = t_.body.mid(s.innerFrom, s.innerTo - s.innerFrom);
            rowTemplates_.insert(
                rowTemplates_.begin(),
                std::make_unique<mu::mustache>(
                    QStringLiteral("{{#__r}}%1{{/__r}}").arg(inner).toStdString()));
            outer.replace(
                s.open, s.close - s.open,
                QStringLiteral("{{#%1}}%2%3:{{__run}}\x03{{/%1}}").arg(s.name, mark).arg(k));
        }
        for (const auto& m : rowTemplates_)
            if (!m->is_valid())
                throw templateError(t_.path, QString::fromStdString(m->error_message()));
        // The page header and footer see every code; the body prints once per band.
        cx_.enterPageParts();
        std::string header = renderPart(t_, t_.header, cx_.data());
        std::string footer = renderPart(t_, t_.footer, cx_.data());
        header_ = checkedHtml(t_, header);
        footer_ = checkedHtml(t_, footer);
        const std::string markText = mark.toStdString();
        for (int b = 0; b < cx_.bands().size(); ++b) {
            cx_.enterBand(b);
            band_ = b;
            split(renderPart(t_, outer, cx_.data()), markText, sections, b);
        }
        int depth = 0;
        addCheck([this, depth](const QString& block) mutable {
            if (const QString why = htmlNestingProblem(block, depth); !why.isEmpty())
                throw templateError(t_.path, why);
        });
    }

    int count() const override { return int(blocks_.size()); }
    const QString& header() const { return header_; }
    const QString& footer() const { return footer_; }

protected:
    QString make(int i) const override {
        const Block& b = blocks_[i];
        if (b.section < 0) return b.text;
        if (band_ != b.band) {
            cx_.enterBand(b.band);
            band_ = b.band;
        }
        mu::data holder(mu::data::type::object);
        holder.set("__r", mu::data(mu::data::type::list));
        auto& rows = const_cast<mu::list&>(holder.get("__r")->list_value());
        rows.reserve(b.to - b.from);
        const QList<int>* members = b.group >= 0 ? cx_.groups()[b.group].rows : nullptr;
        for (int k = b.from; k < b.to; ++k)
            rows.push_back(cx_.rowObject(members ? members->at(k) : k));
        mu::context<std::string> stack(&cx_.data());
        if (b.group >= 0) stack.push(cx_.groups()[b.group].object);
        stack.push(&holder);
        mu::mustache& m = *rowTemplates_[b.section];
        std::ostringstream out;
        try {
            m.render(stack, out);
        } catch (const std::exception& e) {
            throw templateError(
                t_.path,
                QStringLiteral("it cannot be rendered (%1)").arg(QString::fromLatin1(e.what())));
        }
        if (!m.is_valid()) throw templateError(t_.path, QString::fromStdString(m.error_message()));
        return QString::fromStdString(out.str());
    }

private:
    struct Block {
        QString text;             // a block of the body's own text
        int section = -1;         // or the rows of this section …
        int band = 0, group = -1; // … in this band, of this group (-1: of all rows)
        int from = 0, to = 0;     // these of them
    };

    // The rendered body cut at its marks into text and runs of rows.
    void split(const std::string& body, const std::string& mark, const QList<RowSection>& sections,
               int band) {
        size_t at = 0;
        while (at < body.size()) {
            const size_t m = body.find(mark, at);
            const size_t end = m == std::string::npos ? std::string::npos : body.find('\x03', m);
            if (end == std::string::npos) {
                addText(body.substr(at));
                break;
            }
            addText(body.substr(at, m - at));
            const std::string what = body.substr(m + mark.size(), end - m - mark.size());
            const size_t colon = what.find(':');
            const int section = std::stoi(what.substr(0, colon));
            const std::string run = what.substr(colon + 1);
            const int group = run == "a" ? -1 : std::stoi(run);
            const int rows =
                group >= 0 ? int(cx_.groups()[group].rows->size()) : int(cx_.rowCount());
            for (int from = 0; from < rows; from += RowsPerBlock)
                blocks_.push_back(
                    {QString(), section, band, group, from, std::min(rows, from + RowsPerBlock)});
            at = end + 1;
            const std::string& newline = sections[section].newline.toStdString();
            if (body.compare(at, newline.size(), newline) == 0) at += newline.size();
        }
    }
    void addText(const std::string& text) {
        if (!text.empty()) blocks_.push_back({QString::fromStdString(text)});
    }

    const ReportTemplate t_;
    const ReportInput in_;
    mutable Context cx_;
    mutable int band_ = 0;
    std::vector<std::unique_ptr<mu::mustache>> rowTemplates_;
    std::vector<Block> blocks_;
    QString header_, footer_;
};

} // namespace

RenderedReport renderInBlocks(const ReportTemplate& t, const ReportInput& in) {
    const QString mainName = !t.mainDataSet.isEmpty() ? t.mainDataSet
                             : in.dataSets.isEmpty()  ? QString()
                                                      : in.dataSets.first().name;
    const auto sections = rowSections(t, mainName);
    bool hasMain = false;
    for (const DataSet& d : in.dataSets)
        hasMain = hasMain || d.name == mainName;
    if (!sections || !hasMain) return render(t, in);
    auto body = std::make_shared<StreamedBody>(t, in, *sections);
    RenderedReport r;
    r.header = body->header();
    r.footer = body->footer();
    r.imageDir = in.imageDir;
    r.blocks = std::move(body);
    return r;
}

} // namespace gravo::reports
