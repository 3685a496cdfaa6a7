#pragma once
#include <kainjow/mustache.hpp>
#include <map>
#include <memory>
#include <QByteArray>
#include <QString>

namespace gravo {
class Session;
}

namespace gravo::web {

namespace mu = kainjow::mustache;

// The self-service pages: Mustache templates under the Web resource folder (the
// working directory's copy first, as for reports), each page put into layout.html,
// and the texts of one language: the Manager file's [Web] section as `t`, the
// Common file's [Field] and [Message] sections as `f` and `m`. Every value is
// escaped by the template engine; only the rendered page goes into the layout
// unescaped.
class PageRenderer {
public:
    // Reads every template and the stylesheet; throws gravo::Error naming a file
    // that is missing or not a valid template.
    explicit PageRenderer(const QString& appPath);

    // A page: its template rendered with the view, then the layout with the same
    // view, which gets the rendered page as `body`.
    QByteArray render(const QString& name, mu::data view) const;
    const QByteArray& stylesheet() const { return stylesheet_; }
    // The program's icon (PNG) for the browser's tab; empty when it is not installed.
    const QByteArray& icon() const { return icon_; }

    // The texts of a language session as template data.
    static mu::data texts(const Session& lang);

    // The names of the templates.
    static const QStringList& names();

private:
    std::map<QString, std::string> templates_;
    QByteArray stylesheet_;
    QByteArray icon_;
};

} // namespace gravo::web
