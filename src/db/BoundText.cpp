/*
 * Turns a bound value into the UTF-8 text it would be bound as and appends it straight to a byte
 * buffer. appendBoundText picks by the variant's type: plain text goes through appendText,
 * date-times through appendCivil, and any other type through bindable first. A false return marks
 * a NULL and leaves the buffer untouched.
 */
#include "db/BoundText.h"

#include "db/Connection.h"
#include "syslib/CivilTime.h"

namespace gravo::db {

namespace {

void appendText(QByteArray& out, const QString& s) {
    const auto* p = reinterpret_cast<const char16_t*>(s.utf16());
    const qsizetype n = s.size();
    // If any UTF-16 unit is 0x80 or above (an accent, a surrogate), the whole string goes through
    // toUtf8. Otherwise every unit is one ASCII byte, so "Ab1" grows out by exactly 3 bytes copied
    // without conversion.
    for (qsizetype i = 0; i < n; ++i)
        if (p[i] >= 0x80) {
            out += s.toUtf8();
            return;
        }
    const qsizetype at = out.size();
    out.resize(at + n);
    char* to = out.data() + at;
    for (qsizetype i = 0; i < n; ++i)
        to[i] = char(p[i]);
}

// "yyyy-MM-dd HH:mm:ss.zzz", as civilText writes it.
void appendCivil(QByteArray& out, const QDateTime& dt) {
    const QDate d = dt.date();
    // Only years 0 to 9999 fit the four digits put writes, so any other year falls back to
    // civilText.
    if (d.year() < 0 || d.year() > 9999) {
        out += civilText(dt).toUtf8();
        return;
    }
    const QTime t = dt.time();
    char text[23];
    const auto put = [&](int at, int width, int v) {
        // Fills digits from the right and pads with zeros to the width: put(5, 2, 7) writes "07".
        for (int i = at + width - 1; i >= at; --i, v /= 10)
            text[i] = char('0' + v % 10);
    };
    put(0, 4, d.year());
    text[4] = '-';
    put(5, 2, d.month());
    text[7] = '-';
    put(8, 2, d.day());
    text[10] = ' ';
    put(11, 2, t.hour());
    text[13] = ':';
    put(14, 2, t.minute());
    text[16] = ':';
    put(17, 2, t.second());
    text[19] = '.';
    put(20, 3, t.msec());
    out.append(text, 23);
}

} // namespace

bool appendBoundText(QByteArray& out, const QVariant& value) {
    switch (value.metaType().id()) {
    case QMetaType::QString: {
        const QString& s = *static_cast<const QString*>(value.constData());
        // An empty but non-null string is text, so it returns true with nothing appended; only a
        // null string is NULL.
        if (s.isNull()) return false;
        appendText(out, s);
        return true;
    }
    case QMetaType::QDateTime: {
        const QDateTime& dt = *static_cast<const QDateTime*>(value.constData());
        if (!dt.isValid()) return false;
        appendCivil(out, dt);
        return true;
    }
    case QMetaType::QDate: {
        const QDate& d = *static_cast<const QDate*>(value.constData());
        if (!d.isValid()) return false;
        appendCivil(out, dayStart(d));
        return true;
    }
    default: {
        const QVariant v = bindable(value);
        const QString s = v.toString();
        if (!v.isValid() || v.isNull() || s.isNull()) return false;
        appendText(out, s);
        return true;
    }
    }
}

} // namespace gravo::db
