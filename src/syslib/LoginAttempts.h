#pragma once
#include <functional>
#include <QHash>
#include <QString>

namespace gravo {

// Wrong PINs per holder during one run of the program. From the third wrong PIN on,
// the holder's next try is not checked before a pause that doubles with every
// further wrong PIN: 1 s, 2 s, 4 s … at most 30 s. A right PIN forgets the count.
// Guessing a PIN at the login window thus costs minutes per handful of tries,
// while a user who mistypes twice is never slowed down.
class LoginAttempts {
public:
    // Milliseconds on a clock that never goes back; tests inject their own.
    using Clock = std::function<qint64()>;
    LoginAttempts();
    void setClock(Clock clock) { clock_ = std::move(clock); }

    // Milliseconds before the holder's next try is checked (0: at once).
    qint64 waitLeft(const QString& holderNo) const;
    void failed(const QString& holderNo);
    void succeeded(const QString& holderNo);

    static constexpr int FreeTries = 3;
    static constexpr qint64 LongestWaitMs = 30000;

private:
    struct Entry {
        int failures = 0;
        qint64 until = 0;
    };
    static QString keyOf(const QString& holderNo) { return holderNo.trimmed().toCaseFolded(); }
    QHash<QString, Entry> byHolder_;
    Clock clock_;
};

} // namespace gravo
