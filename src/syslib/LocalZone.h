#pragma once

namespace gravo {

// Names the system's local time zone in TZ when TZ is unset (":/etc/localtime",
// the zone the C library uses then, so every local time stays the same). Without
// it the C library checks that file again for every local-time conversion, and
// PostgreSQL's driver converts every date-time it reads: a file look-up per value.
// Call once at start, before any thread runs.
void pinLocalTimeZone();

} // namespace gravo
