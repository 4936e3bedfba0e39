#include "domain/clock/rate_meter.h"

#include "base/calendar.h"

// Ticks that must pass before a projection is shown: a little over 5 minutes.
constexpr int32_t kSettlingTicks = 5463;

RateReading rate_reading(RateMeter& rate, int32_t ticks_now, int16_t K) {
  rate.BTIME2 = ticks_now;
  // A start time from a settings file can be any 32-bit value: the
  // differences are formed in 64 bits and kept as the 32-bit values they give.
  const int64_t elapsed = rate.BTIME2 > rate.BTIME1 ? int64_t{rate.BTIME2} - rate.BTIME1
                                                    : int64_t{rate.BTIME2} + kTicksPerDay - rate.BTIME1;
  rate.BTIME3 = static_cast<int32_t>(static_cast<uint32_t>(elapsed));
  if (rate.BTIME3 > kSettlingTicks && K > 2) {
    // In 64 bits, so a log of more than 1365 contacts still gets its projection.
    const int64_t C = int64_t{K} * kTicksPerDay / rate.BTIME3;
    if (C > 0 && C < 5000) return {RateReading::Kind::kProjection, C};
    return {RateReading::Kind::kCalculating};
  }
  if (rate.BTIME3 > 0) return {RateReading::Kind::kSettling};
  return {RateReading::Kind::kOutOfRange};
}
