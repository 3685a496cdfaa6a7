#pragma once
#include <QString>

namespace gravo {

// PINs are stored as Argon2id hash strings. A row written before hashing was
// introduced may still hold the plain PIN: it is compared as text (with case) and
// the caller re-stores it hashed.
QString hashPin(const QString& pin);
bool isPinHash(const QString& stored);

// Shortest PIN that may be set: every holder's login is protected by his PIN, so
// an empty or one-key PIN would be no protection on a shared office PC. The one
// rule for every place a PIN is set: at least MinPinLength characters, not only
// blanks.
inline constexpr int MinPinLength = 4;
bool pinAllowed(const QString& pin);
// What a refused PIN is told, %1 being MinPinLength (message key PinTooShort).
inline constexpr const char* PinRuleText = "A PIN needs at least %1 characters, not only blanks!";

enum class PinCheck { Wrong, Right, RightButPlain };
PinCheck checkPin(const QString& stored, const QString& entered);

} // namespace gravo
