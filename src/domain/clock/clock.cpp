#include "domain/clock/clock.h"

#include <cstdio>

#include "base/calendar.h"
#include "base/text.h"
#include "platform/platform.h"

ZoneRule zone_rule(const Clock& clock) { return ZoneRule{clock.TIMEZONE, clock.DAYLIGHT}; }

void read_clock(Clock& clock, Platform& platform) {
  clock.SECSNOW = platform.calendar_time(zone_rule(clock));
  utc_breakdown(clock.SECSNOW, clock.TIMEREC);
  clock.TIMEPTR = &clock.TIMEREC;
}

void format_clock(Clock& clock, Platform& platform) {
  static constexpr const char* kDayNames[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  read_clock(clock, platform);
  const struct tm& t = *clock.TIMEPTR;
  std::snprintf(clock.TIMES, sizeof clock.TIMES, "%02d:%02d:%02d", t.tm_hour, t.tm_min, t.tm_sec);
  std::snprintf(clock.DATES, sizeof clock.DATES, "%02d-%02d-%02d", t.tm_mon + 1, t.tm_mday, two_digit_year(t.tm_year));
  copy_text(clock.DAYS, kDayNames[t.tm_wday]);
}
