#pragma once
#include <QString>

namespace gravo {
class Session;
}

namespace gravo::web {

// How the self-service is served: GRAVO.ini [Web], then the command line.
struct WebConfig {
    QString bind = QStringLiteral("127.0.0.1");
    int port = 8080;
    QString certificate, key; // PEM files; HTTPS when both are set
    int idleMinutes = 20;     // a session unused this long ends
    bool insecureLan = false; // plain HTTP beyond loopback, on the command line only
    qint64 bodyLimit = 16 * 1024;
    int requestsPerMinute = 120; // per session (per address before the login)

    bool tls() const { return !certificate.isEmpty() && !key.isEmpty(); }
};

// The [Web] keys Bind, Port, Certificate, Key and IdleMinutes; a key left out or
// not a number keeps its default. Relative file names are the working
// directory's.
WebConfig readWebConfig(const Session& s);

// Whether the address given is this computer's own (127.0.0.1, ::1, localhost).
bool isLoopback(const QString& bind);

// Why the service may not listen as configured (empty: it may): an address that
// is no address, a port out of range, or plain HTTP beyond loopback without
// --insecure-lan, which would carry PINs and session cookies readable on the
// network.
QString bindRefusal(const WebConfig& c);

} // namespace gravo::web
