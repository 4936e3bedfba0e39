#include "domain/clock/rate_meter.h"

#include "base/calendar.h"

// Ticks that must pass before a projection is shown: a little over 5 minutes.
constexpr int32_t kSettlingTicks = 5463;

RateReading rate_reading(RateMeter& rate, int32_t ticks_now, int16_t counted) {
  rate.last_pass_tick = ticks_now;
  // A start time from a settings file can be any 32-bit value: the
  // differences are formed in 64 bits and kept as the 32-bit values they give.
  const int64_t elapsed = rate.last_pass_tick > rate.start_tick
                              ? int64_t{rate.last_pass_tick} - rate.start_tick
                              : int64_t{rate.last_pass_tick} + kTicksPerDay - rate.start_tick;
  rate.ticks_since_start = static_cast<int32_t>(static_cast<uint32_t>(elapsed));
  if (rate.ticks_since_start > kSettlingTicks && counted > 2) {
    // In 64 bits, so a log of more than 1365 contacts still gets its projection.
    const int64_t projection = int64_t{counted} * kTicksPerDay / rate.ticks_since_start;
    if (projection > 0 && projection < 5000) return {RateReading::Kind::kProjection, projection};
    return {RateReading::Kind::kCalculating};
  }
  if (rate.ticks_since_start > 0) return {RateReading::Kind::kSettling};
  return {RateReading::Kind::kOutOfRange};
}
