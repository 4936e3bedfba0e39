#include "screen/clock_boxes.h"

#include <cstdio>
#include <string>

#include "domain/clock/clock.h"
#include "domain/clock/rate_meter.h"
#include "platform/platform.h"
#include "screen/primitives.h"
#include "screen/screen_row.h"
#include "screen/state.h"

void clock_pass(State& s) {
  format_clock(s.clock, s.platform);
  write_text(s.console, s.clock.day_name, kNormal, 57, 22);
  write_text(s.console, s.clock.time_text, kBright, 61, 22);
  rate_pass(s);
}

int rate_pass(State& s) {
  const RateReading reading = rate_reading(s.rate, s.platform.ticks_of_day(zone_rule(s.clock)), s.list.counted());
  switch (reading.kind) {
    case RateReading::Kind::kProjection: {
      char text[16];
      std::snprintf(text, sizeof text, "%4.ld ", static_cast<long>(reading.projection));
      write_text(s.console, glyph(cp437::kDegree).c_str(), kBlinking, 73, 22);
      write_text(s.console, text, kNormal, 74, 22);
      return 1;
    }
    case RateReading::Kind::kCalculating:
      write_text(s.console, " calc ", kBlinking, 73, 22);
      return 0;
    case RateReading::Kind::kSettling:
      // Dots and a dash: the meter settles.
      write_text(s.console,
                 (" " + glyph(cp437::kBullet) + glyph(cp437::kHorizontal) + glyph(cp437::kBullet, 3)).c_str(),
                 kBlinking, 73, 22);
      return 0;
    case RateReading::Kind::kOutOfRange:
      break;
  }
  write_text(s.console, " rnge ", kNormal, 73, 22);
  return 0;
}
