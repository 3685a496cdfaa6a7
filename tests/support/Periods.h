#pragma once
#include "leave/LeaveRules.h"

#include <initializer_list>
#include <utility>

namespace gravo::test {

// A shift's working periods as start/end pairs, the rest of the six left blank.
inline leave::ShiftPeriods periods(std::initializer_list<std::pair<const char*, const char*>> ps) {
    leave::ShiftPeriods p;
    for (const auto& [s, e] : ps) {
        p.starts << QString::fromLatin1(s);
        p.ends << QString::fromLatin1(e);
    }
    while (p.starts.size() < 6) {
        p.starts << QStringLiteral("  :  ");
        p.ends << QStringLiteral("  :  ");
    }
    return p;
}

} // namespace gravo::test
