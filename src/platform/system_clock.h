// The machine's clock as a platform on a UTC system clock reads it.
#pragma once

#include <cstdint>

// Seconds since 1970-01-01 00:00 UTC from the system clock. Neither the
// machine's time-zone setting nor TZ takes part: the local wall clock is
// derived from this with the program's own zone rule (zone_ticks_of_day).
int64_t system_utc_seconds();
