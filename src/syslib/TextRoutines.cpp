/*
 * Lenient text helpers for form fields: each returns a usable value instead of failing, falling
 * back to the input itself or to zero.
 */
#include "syslib/TextRoutines.h"

namespace gravo {

QString TextBefore(const QString& text, const QString& separator) {
    const qsizetype at = text.indexOf(separator);
    return at < 0 ? text : text.left(at);
}

QString ComboItemFor(const QStringList& items, const QString& text) {
    if (text.isEmpty()) return text;
    for (const QString& item : items) {
        // Items are taken in list order, so with items {"12=A", "1=B"} the text "1" picks "12=A".
        if (item.startsWith(text)) return item;
    }
    return text;
}

int TextToInt(const QString& text) {
    bool ok = false;
    // Only a whole base-10 number is accepted after trimming: " 42 " gives 42, while "4.2" or ""
    // gives 0.
    const int v = text.trimmed().toInt(&ok, 10);
    return ok ? v : 0;
}

double TextToFloat(const QString& text) {
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    return ok ? v : 0.0;
}

} // namespace gravo
