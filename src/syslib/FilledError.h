#pragma once
#include "syslib/Error.h"

#include <functional>
#include <QStringList>

namespace gravo {

// An error whose message has places for values (%1, %2…): the English text is
// filled in here, and a translated message gets the same values.
class FilledError : public Error {
public:
    FilledError(QString key, const QString& message, QStringList values)
        : Error(std::move(key), filledIn(message, values)), values_(std::move(values)) {}
    const QStringList& values() const { return values_; }

    // The message with %1..%9 replaced by the values in one pass (a value that
    // itself holds "%2" stays as it is).
    static QString filledIn(const QString& message, const QStringList& values) {
        QString out;
        for (qsizetype i = 0; i < message.size(); ++i) {
            const QChar ch = message.at(i);
            if (ch == QLatin1Char('%') && i + 1 < message.size()) {
                const int n = message.at(i + 1).digitValue();
                if (n >= 1 && n <= values.size()) {
                    out += values.at(n - 1);
                    ++i;
                    continue;
                }
            }
            out += ch;
        }
        return out;
    }

private:
    QStringList values_;
};

// An error's message in the language in force: `text` looks a message key up (key,
// English default). A message with places gets the error's values; a key without
// a translation shows the English text.
inline QString shownMessage(const Error& e,
                            const std::function<QString(const QString&, const QString&)>& text) {
    QString out = e.text();
    if (const auto* filled = dynamic_cast<const FilledError*>(&e))
        out = FilledError::filledIn(text(e.key(), QString()), filled->values());
    else if (!e.key().isEmpty())
        out = text(e.key(), e.text());
    return out.isEmpty() ? e.text() : out;
}

} // namespace gravo
