/*
 * Turns the [Web] settings read through Session into a WebConfig built over its defaults, and
 * decides whether that configuration may be served. readWebConfig fills the struct, and
 * bindRefusal uses isLoopback to check it before the server starts.
 */
#include "web/WebConfig.h"

#include "syslib/Session.h"

#include <QDir>
#include <QHostAddress>

namespace gravo::web {

namespace {

// Falls back to def when the text is blank, not an integer, or under lowest. With lowest 1,
// IdleMinutes=0 keeps 20.
int number(const Session& s, const char* key, int def, int lowest) {
    bool ok = false;
    const int v = s.ReadSetting(QStringLiteral("Web"), QString::fromLatin1(key), QString())
                      .trimmed()
                      .toInt(&ok);
    return ok && v >= lowest ? v : def;
}

// A blank name stays blank, which leaves tls() false; any other name is resolved against
// s.sys.AppPath.
QString file(const Session& s, const char* key) {
    const QString name =
        s.ReadSetting(QStringLiteral("Web"), QString::fromLatin1(key), QString()).trimmed();
    return name.isEmpty() ? name : QDir(s.sys.AppPath).absoluteFilePath(name);
}

} // namespace

WebConfig readWebConfig(const Session& s) {
    WebConfig c;
    const QString bind =
        s.ReadSetting(QStringLiteral("Web"), QStringLiteral("Bind"), QString()).trimmed();
    if (!bind.isEmpty()) c.bind = bind;
    // Lowest 0 lets a value like 70000 through; bindRefusal rejects it later.
    c.port = number(s, "Port", c.port, 0);
    c.certificate = file(s, "Certificate");
    c.key = file(s, "Key");
    c.idleMinutes = number(s, "IdleMinutes", c.idleMinutes, 1);
    return c;
}

bool isLoopback(const QString& bind) {
    if (bind.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0) return true;
    const QHostAddress a(bind);
    return !a.isNull() && a.isLoopback();
}

QString bindRefusal(const WebConfig& c) {
    // The value is not loopback and cannot be parsed as an address, so a host name other than
    // localhost is refused here.
    if (!isLoopback(c.bind) && QHostAddress(c.bind).isNull())
        return QStringLiteral("%1 is not an address to listen on.").arg(c.bind);
    if (c.port < 0 || c.port > 65535)
        return QStringLiteral("The port must be a number from 0 to 65535.");
    if (!c.tls() && !isLoopback(c.bind) && !c.insecureLan)
        return QStringLiteral("Refusing to serve %1 without TLS: PINs and sessions would cross "
                              "the network readable. Set [Web] Certificate and Key in GRAVO.ini, "
                              "or give --insecure-lan to accept that.")
            .arg(c.bind);
    return QString();
}

} // namespace gravo::web
