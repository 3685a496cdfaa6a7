#pragma once
#include <QString>
#include <stdexcept>

namespace gravo {

// An error that ends the current user action. It carries the message key of the
// Common file's [Message] section (empty when the text is the engine's own) and
// the English text shown when the key has no translation.
class Error : public std::runtime_error {
public:
    Error(QString key, QString text)
        : std::runtime_error(text.toStdString()), key_(std::move(key)), text_(std::move(text)) {}
    explicit Error(QString text) : Error(QString(), std::move(text)) {}

    const QString& key() const { return key_; }
    const QString& text() const { return text_; }

private:
    QString key_;
    QString text_;
};

// A database statement failed; the text is the engine's, never holding a password.
class DbError : public Error {
public:
    using Error::Error;
};

} // namespace gravo
