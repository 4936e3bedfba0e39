#include "domain/clock/clock.h"

#include <cstdio>

#include "base/calendar.h"
#include "domain/clock/rate_meter.h"
#include "screen/primitives.h"
#include "screen/state.h"
#include "base/text.h"

ZoneRule zone_rule(const State& s) { return ZoneRule{s.TIMEZONE, s.DAYLIGHT}; }

void read_clock(State& s) {
  s.SECSNOW = s.platform.calendar_time(zone_rule(s));
  utc_breakdown(s.SECSNOW, s.TIMEREC);
  s.TIMEPTR = &s.TIMEREC;
}

void XCLOCK(State& s) {
  static constexpr const char* kDayNames[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  read_clock(s);
  const struct tm& t = *s.TIMEPTR;
  std::snprintf(s.TIMES, sizeof s.TIMES, "%02d:%02d:%02d", t.tm_hour, t.tm_min, t.tm_sec);
  std::snprintf(s.DATES, sizeof s.DATES, "%02d-%02d-%02d", t.tm_mon + 1, t.tm_mday, two_digit_year(t.tm_year));
  copy_text(s.DAYS, kDayNames[t.tm_wday]);
  MSG2SCR(s, s.DAYS, 7, 57, 22);
  MSG2SCR(s, s.TIMES, 15, 61, 22);
  PROJ(s);
}

int FETCH(State& s) {
  while (!s.platform.key_waiting()) XCLOCK(s);
  return s.platform.read_key();
}
