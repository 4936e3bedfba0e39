// The program's own time-zone rule: an offset west of UTC and the US
// daylight-saving rule, whatever the machine's own time-zone setting says.
#pragma once

#include <cstdint>
#include <ctime>

// The rule the clock converts with.
struct ZoneRule {
  int32_t timezone;  // seconds west of UTC
  int16_t daylight;  // 1: the US daylight-saving rule applies
};

// Whether a local date and hour lie in daylight-saving time by the US rule:
// from 02:00 on the first Sunday in April (the last Sunday in April before
// 1987) to 02:00 on the last Sunday in October.
bool is_daylight_time(const struct tm& local);

// Calendar time (seconds since 1970 UTC) of a local wall clock, given as
// seconds since 1970 as if it were UTC.
int64_t local_to_calendar(int64_t local_seconds, const ZoneRule& rule);
// The local wall clock that reads as the calendar time; the inverse of
// local_to_calendar.
int64_t calendar_to_local(int64_t calendar_seconds, const ZoneRule& rule);

// The tick count of the day of the zone's wall clock at a calendar time: what
// a platform whose own clock runs on UTC gives as its tick count.
int32_t zone_ticks_of_day(int64_t calendar_seconds, const ZoneRule& rule);
