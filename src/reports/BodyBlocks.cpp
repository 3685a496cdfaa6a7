/*
 * Makes blocks on demand and uses the shared checked_ counter to run every check once per block,
 * in order.
 */
#include "reports/BodyBlocks.h"

namespace gravo::reports {

QString BodyBlocks::text(int i) const {
    while (checked_ <= i) {
        const QString block = make(checked_);
        for (const Check& check : checks_)
            check(block);
        if (checked_++ == i) return block;
    }
    // A block that has already been checked is made again here, without being checked.
    return make(i);
}

QString BodyBlocks::whole() const {
    QString out;
    for (int i = 0; i < count(); ++i)
        out += text(i);
    return out;
}

} // namespace gravo::reports
