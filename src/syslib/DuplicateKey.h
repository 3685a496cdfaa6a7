#pragma once
#include "syslib/Error.h"

namespace gravo {

// A new record whose number (or another unique field) is taken; key RecordExists.
class DuplicateKey : public Error {
public:
    explicit DuplicateKey(QString field)
        : Error(QStringLiteral("RecordExists"), QStringLiteral("This Record Number is exist!")),
          field_(std::move(field)) {}
    const QString& field() const { return field_; }

private:
    QString field_;
};

} // namespace gravo
