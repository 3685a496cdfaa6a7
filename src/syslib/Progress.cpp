#include "syslib/Progress.h"

namespace gravo {

// Shows the new value before checking for cancel, so the display is current when Cancelled is
// thrown.
void Progress::step() {
    setValue(value_ + 1);
    if (cancelled()) throw Cancelled();
}

} // namespace gravo
