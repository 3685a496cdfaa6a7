#include "syslib/CivilTime.h"

#include <QTimeZone>

namespace gravo {

QDateTime civil(const QDate& date, const QTime& time) { return QDateTime(date, time, Qt::UTC); }

QDateTime civil(int y, int mo, int d, int h, int mi, int s, int ms) {
    return civil(QDate(y, mo, d), QTime(h, mi, s, ms));
}

QString civilText(const QDateTime& dt) {
    if (!dt.isValid())
        return QString();
    return dt.date().toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ') +
           dt.time().toString(QStringLiteral("HH:mm:ss.zzz"));
}

static QDateTime fromText(QString s) {
    s = s.trimmed();
    if (s.isEmpty())
        return QDateTime();
    s.replace(QLatin1Char('T'), QLatin1Char(' '));
    if (s.endsWith(QLatin1Char('Z')))
        s.chop(1);
    const QString datePart = s.left(10);
    const QDate date = QDate::fromString(datePart, QStringLiteral("yyyy-MM-dd"));
    if (!date.isValid())
        return QDateTime();
    QString timePart = s.mid(10).trimmed();
    if (timePart.isEmpty())
        return civil(date);
    // Tolerate a time zone suffix such as +00 that some engines print.
    const qsizetype plus = timePart.indexOf(QLatin1Char('+'));
    if (plus > 0)
        timePart.truncate(plus);
    for (const char* fmt : {"HH:mm:ss.zzz", "HH:mm:ss", "HH:mm"}) {
        QTime t = QTime::fromString(timePart, QLatin1String(fmt));
        if (t.isValid())
            return civil(date, t);
    }
    // Fractions of other lengths: keep milliseconds.
    const qsizetype dot = timePart.indexOf(QLatin1Char('.'));
    if (dot > 0) {
        QTime t = QTime::fromString(timePart.left(dot), QStringLiteral("HH:mm:ss"));
        if (t.isValid()) {
            const QString frac = (timePart.mid(dot + 1) + QStringLiteral("000")).left(3);
            bool ok = false;
            const int ms = frac.toInt(&ok);
            if (ok)
                return civil(date, t.addMSecs(ms));
        }
    }
    return QDateTime();
}

QDateTime civilFromValue(const QVariant& value) {
    if (value.isNull() || !value.isValid())
        return QDateTime();
    switch (value.metaType().id()) {
    case QMetaType::QDateTime: {
        // The driver's date and time fields are the stored civil ones; a local
        // time the clocks skipped makes the QDateTime invalid but keeps its fields.
        const QDateTime dt = value.toDateTime();
        if (!dt.date().isValid())
            return QDateTime();
        return civil(dt.date(), dt.time());
    }
    case QMetaType::QDate:
        return civil(value.toDate());
    default:
        return fromText(value.toString());
    }
}

QDateTime dayStart(const QDate& day) { return civil(day, QTime(0, 0)); }
QDateTime dayEnd(const QDate& day) { return civil(day, QTime(23, 59, 59, 999)); }

} // namespace gravo
