/*
 * Keeps the service's browser sessions and request counters in memory, timed by a millisecond
 * clock that can be replaced. Tokens come from libsodium and are compared in constant time.
 * SessionStore hands out, looks up and retires sessions, sweeping idle ones at most once a minute,
 * and RateLimit counts requests per key in fixed one-minute windows.
 */
#include "web/WebSessions.h"

#include "syslib/Error.h"

#include <memory>
#include <QElapsedTimer>
#include <sodium.h>

namespace gravo::web {

std::function<qint64()> steadyClock() {
    auto started = std::make_shared<QElapsedTimer>();
    started->start();
    return [started] { return started->elapsed(); };
}

namespace {

constexpr qint64 MinuteMs = 60 * 1000;

} // namespace

QByteArray randomToken() {
    // sodium_init runs once, on the first token; if it fails, every call throws.
    static const bool ready = sodium_init() >= 0;
    if (!ready) throw Error(QStringLiteral("The cryptography library could not start"));
    unsigned char bytes[32];
    randombytes_buf(bytes, sizeof bytes);
    const QByteArray t =
        QByteArray(reinterpret_cast<const char*>(bytes), int(sizeof bytes)).toHex();
    // Wipes the raw bytes from the stack once the hex copy exists.
    sodium_memzero(bytes, sizeof bytes);
    return t;
}

bool sameToken(const QByteArray& a, const QByteArray& b) {
    // An empty token, or two tokens of different lengths, never match.
    if (a.isEmpty() || a.size() != b.size()) return false;
    return sodium_memcmp(a.constData(), b.constData(), size_t(a.size())) == 0;
}

SessionStore::SessionStore(qint64 idleMs) : idleMs_(idleMs), clock_(steadyClock()) {}

WebSession& SessionStore::create() {
    dropIdle();
    int anonymous = 0;
    auto oldest = sessions_.end();
    for (auto it = sessions_.begin(); it != sessions_.end(); ++it) {
        if (it->loggedIn()) continue;
        ++anonymous;
        if (oldest == sessions_.end() || it->lastUsed < oldest->lastUsed) oldest = it;
    }
    // At 5000 anonymous sessions the least recently used one is erased before the new one is
    // added, so the count stays at 5000.
    if (anonymous >= MaxAnonymous) sessions_.erase(oldest);
    WebSession s;
    s.token = randomToken();
    s.csrf = randomToken();
    s.lastUsed = clock_();
    return sessions_.insert(s.token, s).value();
}

WebSession* SessionStore::find(const QByteArray& token) {
    dropIdle();
    const auto it = sessions_.find(token);
    if (it == sessions_.end()) return nullptr;
    const qint64 now = clock_();
    // The idle time is checked here too, because the last sweep may be up to a minute old.
    if (now - it->lastUsed > idleMs_) {
        sessions_.erase(it);
        return nullptr;
    }
    it->lastUsed = now;
    return &it.value();
}

WebSession& SessionStore::login(const QByteArray& oldToken, const QString& holderNo) {
    sessions_.remove(oldToken);
    WebSession& s = create();
    s.holderNo = holderNo;
    return s;
}

void SessionStore::end(const QByteArray& token) {
    sessions_.remove(token);
}

void SessionStore::dropIdle() {
    const qint64 now = clock_();
    // lastSweep_ starts at 0, so the first sweep waits until the clock reaches 60000 ms.
    if (now - lastSweep_ < MinuteMs) return;
    lastSweep_ = now;
    for (auto it = sessions_.begin(); it != sessions_.end();)
        it = now - it->lastUsed > idleMs_ ? sessions_.erase(it) : std::next(it);
}

RateLimit::RateLimit(int perMinute) : perMinute_(perMinute), clock_(steadyClock()) {}

bool RateLimit::allow(const QByteArray& key) {
    const qint64 now = clock_();
    if (windows_.size() > 20000) // forget the windows that have run out
        for (auto it = windows_.begin(); it != windows_.end();)
            it = now - it->start >= MinuteMs ? windows_.erase(it) : std::next(it);
    Window& w = windows_[key];
    // A window starts at a key's first request. With 120 per minute, the 121st request inside that
    // minute returns false, and refused requests still count.
    if (w.count == 0 || now - w.start >= MinuteMs) w = {now, 0};
    return ++w.count <= perMinute_;
}

} // namespace gravo::web
