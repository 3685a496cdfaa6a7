#pragma once
#include "syslib/Error.h"

namespace gravo {

// An error whose headline is the system's own message (key and text) and whose
// detail says what the user can act on: the table and column, the file and why it
// cannot be opened. The detail never holds a password.
class DetailedError : public Error {
public:
    DetailedError(QString key, QString text, QString detail)
        : Error(std::move(key), std::move(text)), detail_(std::move(detail)) {}
    const QString& detail() const { return detail_; }

private:
    QString detail_;
};

// The detail of an error, empty when it has none.
inline QString errorDetail(const Error& e) {
    const auto* d = dynamic_cast<const DetailedError*>(&e);
    return d ? d->detail() : QString();
}

} // namespace gravo
