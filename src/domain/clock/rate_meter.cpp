#include "domain/clock/rate_meter.h"

#include <cstdio>

#include "base/calendar.h"
#include "domain/clock/clock.h"
#include "screen/primitives.h"
#include "screen/state.h"

// Ticks that must pass before a projection is shown: a little over 5 minutes.
constexpr int32_t kSettlingTicks = 5463;

int PROJ(State& s) {
  s.rate.BTIME2 = s.platform.ticks_of_day(zone_rule(s));
  // A start time from a settings file can be any 32-bit value: the
  // differences are formed in 64 bits and kept as the 32-bit values they give.
  const int64_t elapsed = s.rate.BTIME2 > s.rate.BTIME1 ? int64_t{s.rate.BTIME2} - s.rate.BTIME1
                                                        : int64_t{s.rate.BTIME2} + kTicksPerDay - s.rate.BTIME1;
  s.rate.BTIME3 = static_cast<int32_t>(static_cast<uint32_t>(elapsed));
  if (s.rate.BTIME3 > kSettlingTicks && s.list.K > 2) {
    // In 64 bits, so a log of more than 1365 contacts still gets its projection.
    const int64_t C = int64_t{s.list.K} * kTicksPerDay / s.rate.BTIME3;
    if (C > 0 && C < 5000) {
      char text[16];
      std::snprintf(text, sizeof text, "%4.ld ", static_cast<long>(C));
      MSG2SCR(s, "\xF8", 135, 73, 22);
      MSG2SCR(s, text, 7, 74, 22);
      return 1;
    }
    MSG2SCR(s, " calc ", 135, 73, 22);
    return 0;
  }
  if (s.rate.BTIME3 > 0) {
    MSG2SCR(s, " \xF9\xC4\xF9\xF9\xF9", 135, 73, 22);
    return 0;
  }
  MSG2SCR(s, " rnge ", 7, 73, 22);
  return 0;
}
