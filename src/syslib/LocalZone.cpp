/*
 * Pins TZ only when it is unset, then tzset() makes the C library apply it.
 */
#include "syslib/LocalZone.h"

#include <ctime>
#include <QByteArray>
#include <QtGlobal>

namespace gravo {

void pinLocalTimeZone() {
    if (qEnvironmentVariableIsSet("TZ")) return;
    qputenv("TZ", QByteArrayLiteral(":/etc/localtime"));
    tzset();
}

} // namespace gravo
