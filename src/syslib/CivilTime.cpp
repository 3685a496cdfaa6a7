#include "syslib/CivilTime.h"

#include <QTimeZone>

namespace gravo {

QDateTime civil(const QDate& date, const QTime& time) {
    // The same date-time as QDateTime(date, time, Qt::UTC), set from its count:
    // the general constructor costs more than a punch's whole evaluation.
    constexpr qint64 epochJulian = 2440588, msPerDay = 86400000;
    if (date.isValid() && time.isValid())
        return QDateTime::fromMSecsSinceEpoch(
            (date.toJulianDay() - epochJulian) * msPerDay + time.msecsSinceStartOfDay(), Qt::UTC);
    return QDateTime(date, time, Qt::UTC);
}

QDateTime civil(int y, int mo, int d, int h, int mi, int s, int ms) {
    return civil(QDate(y, mo, d), QTime(h, mi, s, ms));
}

QString civilText(const QDateTime& dt) {
    if (!dt.isValid()) return QString();
    const QDate d = dt.date();
    const QTime t = dt.time();
    if (d.year() < 0 || d.year() > 9999)
        return d.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ') +
               t.toString(QStringLiteral("HH:mm:ss.zzz"));
    // Written digit by digit: every event and result an analysis stores passes
    // here, and the calendar's general formatter costs more than the write.
    char16_t text[23];
    const auto put = [&](int at, int width, int v) {
        for (int i = at + width - 1; i >= at; --i, v /= 10)
            text[i] = char16_t(u'0' + v % 10);
    };
    put(0, 4, d.year());
    text[4] = u'-';
    put(5, 2, d.month());
    text[7] = u'-';
    put(8, 2, d.day());
    text[10] = u' ';
    put(11, 2, t.hour());
    text[13] = u':';
    put(14, 2, t.minute());
    text[16] = u':';
    put(17, 2, t.second());
    text[19] = u'.';
    put(20, 3, t.msec());
    return QString(reinterpret_cast<const QChar*>(text), 23);
}

// A text's characters for the parser below, from UTF-16 or from the engine's
// UTF-8 bytes (a byte past ASCII is no digit or separator either way).
struct Utf16Text {
    QStringView s;
    qsizetype size() const { return s.size(); }
    char16_t at(qsizetype i) const { return s[i].unicode(); }
};
struct Utf8Text {
    const char* p;
    qsizetype n;
    qsizetype size() const { return n; }
    char16_t at(qsizetype i) const { return char16_t(static_cast<unsigned char>(p[i])); }
};

// The stored form "YYYY-MM-DD[ HH:MM[:SS[.f…]]]" read without the general parser,
// which costs more than the rest of an analysis run. Invalid when the text has
// another shape (the general parser then has its turn).
template <class Text> static QDateTime fromStoredText(const Text& s) {
    const auto ch = [&](qsizetype i) { return s.at(i); };
    const auto digits = [&](qsizetype at, qsizetype n, int& out) {
        if (at + n > s.size()) return false;
        int v = 0;
        for (qsizetype i = at; i < at + n; ++i) {
            const char16_t c = ch(i);
            if (c < u'0' || c > u'9') return false;
            v = v * 10 + (c - u'0');
        }
        out = v;
        return true;
    };
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, sec = 0, ms = 0;
    if (s.size() < 10 || !digits(0, 4, y) || ch(4) != u'-' || !digits(5, 2, mo) || ch(7) != u'-' ||
        !digits(8, 2, d))
        return QDateTime();
    qsizetype at = 10;
    if (s.size() > at) {
        if ((ch(at) != u' ' && ch(at) != u'T') || !digits(at + 1, 2, h) || s.size() < at + 6 ||
            ch(at + 3) != u':' || !digits(at + 4, 2, mi))
            return QDateTime();
        at += 6;
        if (s.size() > at) {
            if (ch(at) != u':' || !digits(at + 1, 2, sec)) return QDateTime();
            at += 3;
            if (s.size() > at) {
                if (ch(at) != u'.') return QDateTime();
                int scale = 100;
                qsizetype i = at + 1;
                for (; i < s.size() && ch(i) >= u'0' && ch(i) <= u'9'; ++i, scale /= 10)
                    ms += scale * (ch(i) - u'0');
                if (i != s.size() || i == at + 1) return QDateTime();
            }
        }
    }
    const QDate date(y, mo, d);
    const QTime time(h, mi, sec, ms);
    if (!date.isValid() || !time.isValid()) return QDateTime();
    return civil(date, time);
}

static QDateTime fromText(QString s) {
    if (const QDateTime fast = fromStoredText(Utf16Text{s}); fast.isValid()) return fast;
    s = s.trimmed();
    if (s.isEmpty()) return QDateTime();
    s.replace(QLatin1Char('T'), QLatin1Char(' '));
    if (s.endsWith(QLatin1Char('Z'))) s.chop(1);
    const QString datePart = s.left(10);
    const QDate date = QDate::fromString(datePart, QStringLiteral("yyyy-MM-dd"));
    if (!date.isValid()) return QDateTime();
    QString timePart = s.mid(10).trimmed();
    if (timePart.isEmpty()) return civil(date);
    // Tolerate a time zone suffix such as +00 that some engines print.
    const qsizetype plus = timePart.indexOf(QLatin1Char('+'));
    if (plus > 0) timePart.truncate(plus);
    for (const char* fmt : {"HH:mm:ss.zzz", "HH:mm:ss", "HH:mm"}) {
        QTime t = QTime::fromString(timePart, QLatin1String(fmt));
        if (t.isValid()) return civil(date, t);
    }
    // Fractions of other lengths: keep milliseconds.
    const qsizetype dot = timePart.indexOf(QLatin1Char('.'));
    if (dot > 0) {
        QTime t = QTime::fromString(timePart.left(dot), QStringLiteral("HH:mm:ss"));
        if (t.isValid()) {
            const QString frac = (timePart.mid(dot + 1) + QStringLiteral("000")).left(3);
            bool ok = false;
            const int ms = frac.toInt(&ok);
            if (ok) return civil(date, t.addMSecs(ms));
        }
    }
    return QDateTime();
}

QDateTime civilFromValue(const QVariant& value) {
    if (value.isNull() || !value.isValid()) return QDateTime();
    switch (value.metaType().id()) {
    case QMetaType::QDateTime: {
        // The driver's date and time fields are the stored civil ones; a local
        // time the clocks skipped makes the QDateTime invalid but keeps its fields.
        const QDateTime dt = value.toDateTime();
        if (!dt.date().isValid()) return QDateTime();
        return civil(dt.date(), dt.time());
    }
    case QMetaType::QDate:
        return civil(value.toDate());
    default:
        return fromText(value.toString());
    }
}

QDateTime civilFromUtf8(const char* text, qsizetype size) {
    if (!text) return QDateTime();
    if (const QDateTime fast = fromStoredText(Utf8Text{text, size}); fast.isValid()) return fast;
    return fromText(QString::fromUtf8(text, size));
}

QDateTime dayStart(const QDate& day) {
    return civil(day, QTime(0, 0));
}
QDateTime dayEnd(const QDate& day) {
    return civil(day, QTime(23, 59, 59, 999));
}

} // namespace gravo
