#pragma once
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QNetworkAccessManager>
#include <QPair>
#include <QSslCertificate>
#include <QString>

namespace gravo::test {

// One answer of the service.
struct Http {
    int status = 0;
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray header(const QByteArray& name) const;
    QString text() const { return QString::fromUtf8(body); }
    // The value of the hidden csrf field of the page (empty when none).
    QString csrf() const;
};

// A browser talking to the service on 127.0.0.1: it keeps the cookies it is
// given (as a browser would, Secure or not) and follows no redirect, so that a
// test sees each answer.
class WebClient {
public:
    explicit WebClient(quint16 port, QByteArray acceptLanguage = "en-US,en;q=0.9");
    Http get(const QString& path);
    Http post(const QString& path, const QList<QPair<QString, QString>>& fields);
    // A POST with the csrf token of the page last read.
    Http submit(const QString& path, QList<QPair<QString, QString>> fields);
    Http send(const QByteArray& method, const QString& path, const QByteArray& body,
              const QByteArray& contentType);

    QHash<QByteArray, QByteArray> cookies;
    QHash<QByteArray, QByteArray> headers; // sent with every request
    QString lastCsrf;
    // HTTPS, trusting only these certificates (the service's own, self-signed).
    bool tls = false;
    QList<QSslCertificate> trusted;

private:
    quint16 port_;
    QByteArray acceptLanguage_;
    QNetworkAccessManager nam_;
};

} // namespace gravo::test
