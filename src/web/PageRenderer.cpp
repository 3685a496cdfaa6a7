/*
 * Loads each named Mustache template from the Web resource folder at construction, along with the
 * stylesheet and an optional icon. The constructor parses each template once to check it, but
 * keeps only the source text, so every render parses it again. render fills a page's template,
 * then renders the layout with the same view. texts turns a language session's ini sections into
 * nested template data for the pages.
 */
#include "web/PageRenderer.h"

#include "syslib/Error.h"
#include "syslib/Session.h"

#include <QFile>

namespace gravo::web {

namespace {

QByteArray readResource(const QString& appPath, const QString& name) {
    const QString path = resourceFile(appPath, QStringLiteral("Web"), name);
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw Error(
            QStringLiteral("The page file %1 cannot be read: %2").arg(path, f.errorString()));
    return f.readAll();
}

std::string rendered(const std::string& source, const mu::data& data) {
    mu::mustache m(source);
    std::string out = m.render(data);
    // Validity is checked after rendering, so a template that fails to render throws an Error with
    // the engine's message rather than returning partial output.
    if (!m.is_valid()) throw Error(QString::fromStdString(m.error_message()));
    return out;
}

mu::data section(const ProfileFile& file, const QString& name) {
    mu::data out;
    // Every key of the section becomes a string field of the data, named as in the file.
    for (const QString& key : file.keys(name))
        out.set(key.toStdString(), file.readString(name, key).toStdString());
    return out;
}

} // namespace

// render looks up "layout" in these, so it must stay in the list.
const QStringList& PageRenderer::names() {
    static const QStringList n = {QStringLiteral("layout"),   QStringLiteral("login"),
                                  QStringLiteral("month"),    QStringLiteral("requests"),
                                  QStringLiteral("balances"), QStringLiteral("approve"),
                                  QStringLiteral("absent"),   QStringLiteral("message")};
    return n;
}

PageRenderer::PageRenderer(const QString& appPath) {
    for (const QString& name : names()) {
        const QString file = name + QStringLiteral(".html");
        const std::string source = readResource(appPath, file).toStdString();
        // The parse here only checks the template, so a bad file fails the constructor rather than
        // the first request for that page.
        mu::mustache m(source);
        if (!m.is_valid())
            throw Error(QStringLiteral("The page file %1 is not a valid template: %2")
                            .arg(file, QString::fromStdString(m.error_message())));
        templates_[name] = source;
    }
    stylesheet_ = readResource(appPath, QStringLiteral("style.css"));
    QFile icon(resourceFile(appPath, QStringLiteral("Image"), QStringLiteral("Icon.png")));
    // The icon is optional: if it cannot be opened, icon_ stays empty and nothing is thrown.
    if (icon.open(QIODevice::ReadOnly)) icon_ = icon.readAll();
}

QByteArray PageRenderer::render(const QString& name, mu::data view) const {
    // templates_.at throws std::out_of_range for a name not loaded by the constructor. The page is
    // rendered first, and its output is stored in the same view as "body" for the layout.
    view.set("body", rendered(templates_.at(name), view));
    return QByteArray::fromStdString(rendered(templates_.at(QStringLiteral("layout")), view));
}

mu::data PageRenderer::texts(const Session& lang) {
    mu::data t;
    t.set("t", section(lang.ManagerIni, QStringLiteral("Web")));
    t.set("f", section(lang.CommonIni, QStringLiteral("Field")));
    t.set("m", section(lang.CommonIni, QStringLiteral("Message")));
    return t;
}

} // namespace gravo::web
