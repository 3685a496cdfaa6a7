#pragma once
#include <QHash>
#include <QString>

namespace gravo::analysis {

// A holder or shift number as a hash key that ignores case, as the databases
// compare them (a01 and A01 are one holder). It hashes the folded characters in
// place instead of building a lowered copy of every number it looks up.
struct CaseKey {
    QString text;
    CaseKey() = default;
    CaseKey(const QString& s) : text(s) {} // NOLINT: a number is its own key
    friend bool operator==(const CaseKey& a, const CaseKey& b) {
        return a.text.compare(b.text, Qt::CaseInsensitive) == 0;
    }
};

inline size_t qHash(const CaseKey& k, size_t seed = 0) noexcept {
    size_t h = seed ^ size_t(0xcbf29ce484222325ull);
    for (const QChar c : k.text) {
        char16_t u = c.unicode();
        if (u < 0x80) {
            if (u >= u'A' && u <= u'Z') u = char16_t(u + 32);
        } else {
            u = c.toCaseFolded().unicode();
        }
        h = (h ^ u) * size_t(0x100000001b3ull);
    }
    return h;
}

} // namespace gravo::analysis
