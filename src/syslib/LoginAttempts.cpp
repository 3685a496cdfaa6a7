/*
 * Keeps each holder's failure count and pause deadline in a hash keyed by the trimmed, case-folded
 * holder number, timed by a replaceable monotonic clock.
 */
#include "syslib/LoginAttempts.h"

#include <algorithm>
#include <QElapsedTimer>

namespace gravo {

LoginAttempts::LoginAttempts() {
    // The lambda shares ownership of the timer, so the clock stays valid for as long as any copy
    // of it exists.
    auto started = std::make_shared<QElapsedTimer>();
    started->start();
    clock_ = [started] { return started->elapsed(); };
}

qint64 LoginAttempts::waitLeft(const QString& holderNo) const {
    const auto it = byHolder_.constFind(keyOf(holderNo));
    if (it == byHolder_.cend()) return 0;
    return std::max<qint64>(0, it->until - clock_());
}

void LoginAttempts::failed(const QString& holderNo) {
    Entry& e = byHolder_[keyOf(holderNo)];
    ++e.failures;
    if (e.failures < FreeTries) return;
    // Doubling stops well before the shift could overflow.
    const int doublings = std::min(e.failures - FreeTries, 16);
    // Third wrong PIN: 0 doublings, a 1000 ms pause; sixth: 8000 ms; eighth: 32000 ms, capped at
    // 30000.
    e.until = clock_() + std::min<qint64>(qint64(1000) << doublings, LongestWaitMs);
}

void LoginAttempts::succeeded(const QString& holderNo) {
    byHolder_.remove(keyOf(holderNo));
}

} // namespace gravo
