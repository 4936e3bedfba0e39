#include "domain/clock/clock.h"

#include <cstdio>

#include "base/calendar.h"
#include "base/text.h"
#include "base/zone_rule.h"
#include "domain/clock/rate_meter.h"
#include "screen/primitives.h"
#include "screen/state.h"

ZoneRule zone_rule(const State& s) { return ZoneRule{s.clock.TIMEZONE, s.clock.DAYLIGHT}; }

void read_clock(State& s) {
  s.clock.SECSNOW = s.platform.calendar_time(zone_rule(s));
  utc_breakdown(s.clock.SECSNOW, s.clock.TIMEREC);
  s.clock.TIMEPTR = &s.clock.TIMEREC;
}

void XCLOCK(State& s) {
  static constexpr const char* kDayNames[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  read_clock(s);
  const struct tm& t = *s.clock.TIMEPTR;
  std::snprintf(s.clock.TIMES, sizeof s.clock.TIMES, "%02d:%02d:%02d", t.tm_hour, t.tm_min, t.tm_sec);
  std::snprintf(s.clock.DATES, sizeof s.clock.DATES, "%02d-%02d-%02d", t.tm_mon + 1, t.tm_mday,
                two_digit_year(t.tm_year));
  copy_text(s.clock.DAYS, kDayNames[t.tm_wday]);
  MSG2SCR(s, s.clock.DAYS, 7, 57, 22);
  MSG2SCR(s, s.clock.TIMES, 15, 61, 22);
  PROJ(s);
}

int FETCH(State& s) {
  while (!s.platform.key_waiting()) XCLOCK(s);
  return s.platform.read_key();
}
