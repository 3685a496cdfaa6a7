#pragma once
#include <QString>

namespace gravo {

// PINs are stored as Argon2id hash strings. A row written before hashing was
// introduced may still hold the plain PIN: it is compared as text (with case) and
// the caller re-stores it hashed.
QString hashPin(const QString& pin);
bool isPinHash(const QString& stored);

// Shortest PIN that may be set: every holder's login is protected by his PIN, so
// an empty or one-key PIN would be no protection on a shared office PC.
inline constexpr int MinPinLength = 4;
bool pinLongEnough(const QString& pin);

enum class PinCheck { Wrong, Right, RightButPlain };
PinCheck checkPin(const QString& stored, const QString& entered);

} // namespace gravo
