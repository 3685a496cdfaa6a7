#pragma once
#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrlQuery>

class QHttpServerRequest;

namespace gravo::web {

// What a handler reads of a request.
struct WebRequest {
    bool post = false;
    bool knownMethod = true; // GET, HEAD or POST
    QString path;
    QUrlQuery query;
    QHash<QString, QString> form; // an url-encoded POST body
    QHash<QByteArray, QByteArray> cookies;
    QByteArray acceptLanguage;
    QByteArray referer;
    QHostAddress peer;
    qint64 bodySize = 0;

    QString param(const QString& name) const {
        return query.queryItemValue(name, QUrl::FullyDecoded);
    }
    QString field(const QString& name) const { return form.value(name); }
};

// Reads the parts of a request; the body is parsed as a form only when the
// request says it is one.
WebRequest readRequest(const QHttpServerRequest& r);

// "a=1&b=x%20y" → {a: 1, b: "x y"}; '+' is a blank. A name given twice keeps its
// first value.
QHash<QString, QString> parseForm(const QByteArray& body);
// "a=1; b=2" → {a: 1, b: 2}.
QHash<QByteArray, QByteArray> parseCookies(const QByteArray& header);
// Whether an Accept-Language header prefers Chinese to English ("zh-TW,zh;q=0.9").
bool prefersChinese(const QByteArray& acceptLanguage);

// What a handler answers.
struct Reply {
    int status = 200;
    QByteArray mime = "text/html; charset=utf-8";
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers;

    static Reply redirect(const QString& to);
    static Reply text(int status, const QString& message);
    void add(const QByteArray& name, const QByteArray& value) { headers.append({name, value}); }
};

// A Set-Cookie value: HttpOnly, SameSite=Strict and Path=/ always; Secure unless
// plainHttp (a browser drops a Secure cookie that came over plain HTTP). maxAge < 0
// keeps the cookie for the browser's session only; 0 deletes it.
QByteArray cookie(const QByteArray& name, const QByteArray& value, bool plainHttp, int maxAge = -1);

// The headers every answer carries: the content security policy without inline
// script or style, no sniffing, no referrer to other sites, no framing.
void addSecurityHeaders(Reply& r);

} // namespace gravo::web
