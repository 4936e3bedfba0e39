#include "base/calendar.h"

int32_t ticks_of_local_day(int64_t local_seconds) {
  int64_t of_day = local_seconds % 86400;
  if (of_day < 0) of_day += 86400;
  return static_cast<int32_t>(of_day * kTicksPerDay / 86400);
}

void utc_breakdown(int64_t seconds, struct tm& out) {
  time_t t = static_cast<time_t>(seconds);
  gmtime_r(&t, &out);
}

int64_t seconds_of(int year, int month, int day, int hour, int minute, int second) {
  // Days from civil, after H. Hinnant's algorithm.
  year -= month <= 2;
  const int64_t era = (year >= 0 ? year : year - 399) / 400;
  const int64_t yoe = year - era * 400;
  const int64_t doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  const int64_t days = era * 146097 + doe - 719468;
  return days * 86400 + hour * 3600 + minute * 60 + second;
}
