#include "screen/clock_boxes.h"

#include <cstdio>

#include "domain/clock/clock.h"
#include "domain/clock/rate_meter.h"
#include "platform/platform.h"
#include "screen/primitives.h"
#include "screen/state.h"

void XCLOCK(State& s) {
  format_clock(s.clock, s.platform);
  MSG2SCR(s, s.clock.DAYS, 7, 57, 22);
  MSG2SCR(s, s.clock.TIMES, 15, 61, 22);
  PROJ(s);
}

int PROJ(State& s) {
  const RateReading reading = rate_reading(s.rate, s.platform.ticks_of_day(zone_rule(s.clock)), s.list.K);
  switch (reading.kind) {
    case RateReading::Kind::kProjection: {
      char text[16];
      std::snprintf(text, sizeof text, "%4.ld ", static_cast<long>(reading.projection));
      MSG2SCR(s, "\xF8", 135, 73, 22);
      MSG2SCR(s, text, 7, 74, 22);
      return 1;
    }
    case RateReading::Kind::kCalculating:
      MSG2SCR(s, " calc ", 135, 73, 22);
      return 0;
    case RateReading::Kind::kSettling:
      MSG2SCR(s, " \xF9\xC4\xF9\xF9\xF9", 135, 73, 22);
      return 0;
    case RateReading::Kind::kOutOfRange:
      break;
  }
  MSG2SCR(s, " rnge ", 7, 73, 22);
  return 0;
}
