#pragma once
#include "web/HttpParts.h"
#include "web/WebConfig.h"

#include <functional>
#include <memory>
#include <QAbstractHttpServer>

namespace gravo {
class Session;
namespace db {
class Connection;
}
} // namespace gravo

namespace gravo::web {

// The self-service on the attendance database: holders log in with their number
// and PIN and see their month, requests and balances; supervisors decide on the
// requests of their department. Pages are rendered on the server, every write goes
// through the same core functions as the desktop's windows, and nothing is cached
// between requests, so that the desktop and the service see each other's changes
// at once.
class WebServer : public QAbstractHttpServer {
public:
    // s: the session of the working directory (GRAVO.ini, the language files);
    // c: the attendance database, checked. Throws gravo::Error when a page file
    // is missing or broken.
    WebServer(Session& s, db::Connection& c, WebConfig config, QObject* parent = nullptr);
    ~WebServer() override;

    // Starts listening as configured; returns the port bound. Throws gravo::Error
    // with the reason when it may not or cannot.
    quint16 start();
    // "http://127.0.0.1:8080/"
    QString address() const;

    // Tests set the clock of the login waits, the sessions' idle time and the
    // request limits (milliseconds, never going back).
    void setClock(const std::function<qint64()>& clock);

    // Answers one request (everything but the socket).
    Reply answer(const WebRequest& r);

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace gravo::web
