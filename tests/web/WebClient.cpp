/*
 * A synchronous test client over QNetworkAccessManager. get, post and submit build the request
 * body and go through send, which blocks in a local event loop until the reply finishes or 20 s
 * pass, then copies status, body and headers into an Http value. Between calls the client keeps
 * state like a browser: cookies from Set-Cookie are stored and sent back, and the csrf token of
 * each page is kept in lastCsrf for the next submit. A form page must therefore be fetched before
 * its submit, or an older token is sent.
 */
#include "web/WebClient.h"

#include <QEventLoop>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QSslConfiguration>
#include <QTimer>
#include <QUrlQuery>

namespace gravo::test {

// All values of a repeated header are joined with '\n', and the result is empty when there are
// none. send splits Set-Cookie on that separator.
QByteArray Http::header(const QByteArray& name) const {
    QByteArrayList values;
    for (const auto& [k, v] : headers)
        if (k.compare(name, Qt::CaseInsensitive) == 0) values << v;
    return values.join('\n');
}

QString Http::csrf() const {
    // Compiled once. The field must have name before value in double quotes, and captured(1) is
    // empty when nothing matches.
    static const QRegularExpression field(R"re(name="csrf" value="([^"]*)")re");
    return field.match(text()).captured(1);
}

WebClient::WebClient(quint16 port, QByteArray acceptLanguage)
    : port_(port), acceptLanguage_(std::move(acceptLanguage)) {}

Http WebClient::get(const QString& path) {
    return send("GET", path, QByteArray(), QByteArray());
}

Http WebClient::post(const QString& path, const QList<QPair<QString, QString>>& fields) {
    // Each name and value is percent-encoded before it is added, so characters such as '&', '='
    // and '+' in a value are not read as separators.
    QUrlQuery q;
    for (const auto& [name, value] : fields)
        q.addQueryItem(QString::fromUtf8(QUrl::toPercentEncoding(name)),
                       QString::fromUtf8(QUrl::toPercentEncoding(value)));
    return send("POST", path, q.query(QUrl::FullyEncoded).toUtf8(),
                "application/x-www-form-urlencoded");
}

Http WebClient::submit(const QString& path, QList<QPair<QString, QString>> fields) {
    // If no page has carried a token yet, lastCsrf is empty and an empty csrf field is sent.
    fields.append({QStringLiteral("csrf"), lastCsrf});
    return post(path, fields);
}

Http WebClient::send(const QByteArray& method, const QString& path, const QByteArray& body,
                     const QByteArray& contentType) {
    // Always loopback. The path may carry its own query string, for example "/month?m=2004-05".
    QNetworkRequest req(QUrl(QStringLiteral("%1://127.0.0.1:%2%3")
                                 .arg(tls ? QStringLiteral("https") : QStringLiteral("http"))
                                 .arg(port_)
                                 .arg(path)));
    if (tls) {
        QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
        ssl.setCaCertificates(trusted);
        req.setSslConfiguration(ssl);
    }
    // Redirects are not followed, so a test sees the 303 and its Location header itself.
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                     QNetworkRequest::ManualRedirectPolicy);
    // The manager's own cookie handling is turned off, so the cookies hash is the only jar.
    req.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    req.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    req.setRawHeader("Accept-Language", acceptLanguage_);
    if (!contentType.isEmpty()) req.setRawHeader("Content-Type", contentType);
    // These are set after Accept-Language, so an entry in headers replaces the constructor's value
    // for that request. An empty value is skipped and leaves the earlier header in place.
    for (auto it = headers.cbegin(); it != headers.cend(); ++it)
        if (!it.value().isEmpty()) req.setRawHeader(it.key(), it.value());
    // All cookies go in one header, such as "sid=abc; lang=CHT". Their order follows QHash
    // iteration.
    QByteArrayList jar;
    for (auto it = cookies.cbegin(); it != cookies.cend(); ++it)
        jar << it.key() + '=' + it.value();
    if (!jar.isEmpty()) req.setRawHeader("Cookie", jar.join("; "));
    QNetworkReply* reply =
        method == "HEAD" ? nam_.head(req) : nam_.sendCustomRequest(req, method, body);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    // exec runs only while the reply is unfinished, since an already emitted finished would never
    // quit the loop before the timeout.
    if (!reply->isFinished()) loop.exec();
    Http h;
    // Without an HTTP status, for example after the 20 s timeout, the attribute converts to 0.
    h.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    h.body = reply->readAll();
    for (const auto& pair : reply->rawHeaderPairs())
        h.headers.append({pair.first, pair.second});
    reply->deleteLater();
    // Only the name=value before the first ';' is used, and other attributes are ignored.
    // "sid=abc; Path=/" stores sid=abc, while an empty value or Max-Age=0 removes the cookie. With
    // no Set-Cookie the one empty line has no '=' and is skipped.
    for (const QByteArray& line : h.header("Set-Cookie").split('\n')) {
        const QByteArray first = line.split(';').value(0).trimmed();
        const qsizetype eq = first.indexOf('=');
        if (eq <= 0) continue;
        const QByteArray name = first.left(eq), value = first.mid(eq + 1);
        if (value.isEmpty() || line.contains("Max-Age=0"))
            cookies.remove(name);
        else
            cookies[name] = value;
    }
    // The token is replaced only when this answer has one, so a bodiless 303 keeps the previous
    // token.
    if (const QString c = h.csrf(); !c.isEmpty()) lastCsrf = c;
    return h;
}

} // namespace gravo::test
