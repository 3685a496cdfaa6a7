/*
 * Turns a Qt HTTP server request into the WebRequest that handlers read, and builds what goes
 * back: the Reply, Set-Cookie values and the security headers. readRequest runs the parsers: it
 * always parses cookies, and parses the body as a form only for a POST whose Content-Type says it
 * is url-encoded. The form and cookie parsers both keep the first value of a repeated name.
 */
#include "web/HttpParts.h"

#include <QHttpServerRequest>
#include <QUrl>

namespace gravo::web {

namespace {

// Header names are matched case-insensitively and the first match wins; an absent header gives an
// empty array, which the parsers treat as empty input.
QByteArray header(const QHttpServerRequest& r, const QByteArray& name) {
    for (const auto& [key, value] : r.headers())
        if (key.compare(name, Qt::CaseInsensitive) == 0) return value;
    return QByteArray();
}

// '+' becomes a blank before percent-decoding, so an encoded plus stays a plus: "a+b%2B" decodes
// to "a b+".
QString decoded(QByteArray part) {
    part.replace('+', ' ');
    return QString::fromUtf8(QByteArray::fromPercentEncoding(part));
}

} // namespace

WebRequest readRequest(const QHttpServerRequest& r) {
    WebRequest w;
    using M = QHttpServerRequest::Method;
    w.post = r.method() == M::Post;
    // Any other method, such as PUT, leaves knownMethod false.
    w.knownMethod = w.post || r.method() == M::Get || r.method() == M::Head;
    w.path = r.url().path();
    w.query = r.query();
    w.cookies = parseCookies(header(r, "Cookie"));
    w.acceptLanguage = header(r, "Accept-Language");
    w.referer = header(r, "Referer");
    w.peer = r.remoteAddress();
    const QByteArray body = r.body();
    // The body's size is kept even when the body is not parsed as a form.
    w.bodySize = body.size();
    // The header is trimmed and lowercased before the prefix test, so
    // "Application/X-WWW-Form-Urlencoded; charset=UTF-8" still counts as a form.
    if (w.post && header(r, "Content-Type")
                      .trimmed()
                      .toLower()
                      .startsWith("application/x-www-form-urlencoded"))
        w.form = parseForm(body);
    return w;
}

QHash<QString, QString> parseForm(const QByteArray& body) {
    QHash<QString, QString> out;
    for (const QByteArray& pair : body.split('&')) {
        // Empty pieces from "a=1&&b=2" or a trailing '&' are skipped.
        if (pair.isEmpty()) continue;
        const qsizetype eq = pair.indexOf('=');
        // A pair without '=' keeps its whole text as the name and gets a null value: "flag" gives
        // {flag: ""}.
        const QString name = decoded(eq < 0 ? pair : pair.left(eq));
        if (!out.contains(name)) out.insert(name, eq < 0 ? QString() : decoded(pair.mid(eq + 1)));
    }
    return out;
}

QHash<QByteArray, QByteArray> parseCookies(const QByteArray& header) {
    QHash<QByteArray, QByteArray> out;
    for (const QByteArray& part : header.split(';')) {
        const qsizetype eq = part.indexOf('=');
        // Parts with no '=' or with '=' first, such as "=x", are skipped.
        if (eq <= 0) continue;
        const QByteArray name = part.left(eq).trimmed();
        if (!out.contains(name)) out.insert(name, part.mid(eq + 1).trimmed());
    }
    return out;
}

bool prefersChinese(const QByteArray& acceptLanguage) {
    // best starts below any q, so the first zh or en tag is always taken. A later tag replaces it
    // only with a strictly higher q, so on a tie the earlier one wins. For
    // "zh-TW,zh;q=0.9,en;q=0.8", zh-TW takes q 1 and nothing later beats it, so the result is
    // true. For "en,zh", en wins the tie.
    double best = -1;
    bool chinese = false;
    for (const QByteArray& item : acceptLanguage.split(',')) {
        const QList<QByteArray> parts = item.split(';');
        const QByteArray tag = parts.value(0).trimmed().toLower();
        double q = 1;
        for (qsizetype i = 1; i < parts.size(); ++i) {
            const QByteArray p = parts[i].trimmed();
            // A q that cannot be parsed reads as 0.
            if (p.startsWith("q=")) q = p.mid(2).toDouble();
        }
        const bool zh = tag == "zh" || tag.startsWith("zh-");
        const bool en = tag == "en" || tag.startsWith("en-");
        if ((zh || en) && q > best) {
            best = q;
            chinese = zh;
        }
    }
    // A header with no zh or en tag gives false.
    return chinese;
}

Reply Reply::redirect(const QString& to) {
    Reply r;
    r.status = 303;
    r.mime = "text/plain; charset=utf-8";
    r.add("Location", to.toUtf8());
    return r;
}

Reply Reply::text(int status, const QString& message) {
    Reply r;
    r.status = status;
    r.mime = "text/plain; charset=utf-8";
    r.body = message.toUtf8();
    return r;
}

QByteArray cookie(const QByteArray& name, const QByteArray& value, bool plainHttp, int maxAge) {
    QByteArray c = name + '=' + value + "; Path=/; HttpOnly; SameSite=Strict";
    if (!plainHttp) c += "; Secure";
    if (maxAge >= 0) c += "; Max-Age=" + QByteArray::number(maxAge);
    return c;
}

void addSecurityHeaders(Reply& r) {
    r.add("Content-Security-Policy", "default-src 'self'; script-src 'self'; style-src 'self'; "
                                     "form-action 'self'; frame-ancestors 'none'");
    r.add("X-Content-Type-Options", "nosniff");
    r.add("Referrer-Policy", "same-origin");
    r.add("X-Frame-Options", "DENY");
}

} // namespace gravo::web
