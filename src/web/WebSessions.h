#pragma once
#include <functional>
#include <QByteArray>
#include <QHash>
#include <QString>

namespace gravo::web {

// Milliseconds since the call, on a clock that never goes back.
std::function<qint64()> steadyClock();

// A random token of 32 bytes from libsodium, as 64 hex digits.
QByteArray randomToken();
// Whether two tokens are equal, compared in constant time.
bool sameToken(const QByteArray& a, const QByteArray& b);

// One browser's session. Before the login it only carries the login form's CSRF
// token; holderNo is set by the login, which also gives it a new token.
struct WebSession {
    QByteArray token;
    QByteArray csrf;
    QString holderNo;
    qint64 lastUsed = 0;
    QString flash; // what the next page says was done (after a redirect)
    bool loggedIn() const { return !holderNo.isEmpty(); }
};

// The sessions of the running service, held in memory: a restart logs everyone out.
// A session unused for the idle time is gone; the number of sessions not logged
// in is capped, the oldest dropped first, so that a flood of login pages cannot
// fill the memory.
class SessionStore {
public:
    using Clock = std::function<qint64()>; // milliseconds, never going back
    explicit SessionStore(qint64 idleMs);
    void setClock(Clock c) { clock_ = std::move(c); }

    // A new session, not logged in.
    WebSession& create();
    // The live session of a token, its idle time restarted; nullptr when none.
    WebSession* find(const QByteArray& token);
    // Logs a session in under a new token (the old one, which the browser may have
    // been handed by someone else, ends); returns the new session.
    WebSession& login(const QByteArray& oldToken, const QString& holderNo);
    void end(const QByteArray& token);
    int size() const { return int(sessions_.size()); }

    static constexpr int MaxAnonymous = 5000;

private:
    void dropIdle();
    qint64 idleMs_;
    Clock clock_;
    QHash<QByteArray, WebSession> sessions_;
    qint64 lastSweep_ = 0;
};

// Requests counted per key (a session, or an address before the login) in windows
// of one minute.
class RateLimit {
public:
    using Clock = SessionStore::Clock;
    explicit RateLimit(int perMinute);
    void setClock(Clock c) { clock_ = std::move(c); }
    // Counts a request; false when the key is over its limit for this minute.
    bool allow(const QByteArray& key);

private:
    struct Window {
        qint64 start = 0;
        int count = 0;
    };
    int perMinute_;
    Clock clock_;
    QHash<QByteArray, Window> windows_;
};

} // namespace gravo::web
