#include "syslib/LocalZone.h"

#include <QByteArray>
#include <QtGlobal>
#include <ctime>

namespace gravo {

void pinLocalTimeZone() {
    if (qEnvironmentVariableIsSet("TZ")) return;
    qputenv("TZ", QByteArrayLiteral(":/etc/localtime"));
    tzset();
}

} // namespace gravo
