#pragma once
#include <QString>

namespace gravo {

// PINs are stored as Argon2id hash strings. A row written before hashing was
// introduced may still hold the plain PIN: it is compared as text (with case) and
// the caller re-stores it hashed.
QString hashPin(const QString& pin);
bool isPinHash(const QString& stored);

enum class PinCheck { Wrong, Right, RightButPlain };
PinCheck checkPin(const QString& stored, const QString& entered);

} // namespace gravo
