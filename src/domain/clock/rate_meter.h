// The rate meter: the day's projected total of contacts, from the contacts
// logged and the time since the start.
#pragma once

#include <cstdint>

// The rate meter's times, in ticks of the day of the local clock (1573040 a day).
struct RateMeter {
  int32_t start_tick = 917606;    // the start: the tick at which the local clock reads 18:00 UTC
  int32_t last_pass_tick = 0;     // the tick of the last pass
  int32_t ticks_since_start = 0;  // ticks from the start to the last pass
};

// What one pass of the meter found.
struct RateReading {
  enum class Kind {
    kProjection,   // `projection` contacts by the end of the day
    kCalculating,  // settled, but the projection is out of its range
    kSettling,     // too early for a projection: under five minutes, or counted under 3
    kOutOfRange,   // the start lies on the tick of the pass
  };
  Kind kind;
  int64_t projection = 0;
};

// One pass: records the tick of the day now (last_pass_tick) and the ticks
// since the start, across midnight (ticks_since_start); gives the reading
// they give with `counted` contacts.
RateReading rate_reading(RateMeter& rate, int32_t ticks_now, int16_t counted);
