#include "domain/clock/clock.h"

#include <cstdio>

#include "base/calendar.h"
#include "base/text.h"
#include "platform/platform.h"

ZoneRule zone_rule(const Clock& clock) { return ZoneRule{clock.seconds_west, clock.us_daylight}; }

void read_clock(Clock& clock, Platform& platform) {
  clock.last_reading = platform.calendar_time(zone_rule(clock));
  utc_breakdown(clock.last_reading, clock.utc_fields);
  clock.utc = &clock.utc_fields;
}

void format_clock(Clock& clock, Platform& platform) {
  static constexpr const char* kDayNames[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  read_clock(clock, platform);
  const struct tm& t = *clock.utc;
  std::snprintf(clock.time_text, sizeof clock.time_text, "%02d:%02d:%02d", t.tm_hour, t.tm_min, t.tm_sec);
  std::snprintf(clock.date_text, sizeof clock.date_text, "%02d-%02d-%02d", t.tm_mon + 1, t.tm_mday,
                two_digit_year(t.tm_year));
  copy_text(clock.day_name, kDayNames[t.tm_wday]);
}
