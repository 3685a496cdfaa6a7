/*
 * Hashes PINs into libsodium's Argon2 string format at interactive cost, and checks an entered PIN
 * against either a stored hash or an older plain value.
 */
#include "syslib/Pin.h"

#include "syslib/Error.h"

#include <sodium.h>

namespace gravo {

static void ensureSodium() {
    // sodium_init runs once, on first use; a failed start is remembered, and every later call
    // throws.
    static const bool ready = sodium_init() >= 0;
    if (!ready) throw Error(QStringLiteral("The cryptography library could not start"));
}

QString hashPin(const QString& pin) {
    ensureSodium();
    const QByteArray p = pin.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, p.constData(), quint64(p.size()), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw Error(QStringLiteral("Out of memory while protecting the PIN"));
    // The hash string is plain ASCII, so Latin-1 holds it exactly.
    return QString::fromLatin1(out);
}

bool pinAllowed(const QString& pin) {
    return pin.size() >= MinPinLength && !pin.trimmed().isEmpty();
}

bool isPinHash(const QString& stored) {
    return stored.startsWith(QLatin1String("$argon2"));
}

PinCheck checkPin(const QString& stored, const QString& entered) {
    // Any stored value that does not begin with $argon2 counts as a plain PIN and must match
    // exactly.
    if (!isPinHash(stored)) return stored == entered ? PinCheck::RightButPlain : PinCheck::Wrong;
    ensureSodium();
    const QByteArray h = stored.toLatin1(), p = entered.toUtf8();
    return crypto_pwhash_str_verify(h.constData(), p.constData(), quint64(p.size())) == 0
               ? PinCheck::Right
               : PinCheck::Wrong;
}

} // namespace gravo
