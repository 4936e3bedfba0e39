// Calendar arithmetic of the clock: the local wall clock and UTC under the
// program's own time-zone rule (an offset and the US daylight-saving rule),
// whatever the machine's own time-zone setting says.
#pragma once

#include <cstdint>
#include <ctime>

#include "platform/platform.h"

constexpr int32_t kTicksPerDay = 1573040;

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

// The tick count of the day of a local wall clock: seconds since its midnight
// times 1573040 / 86400, the fraction dropped.
int32_t ticks_of_local_day(int64_t local_seconds);
// The tick count of the day of the zone's wall clock at a calendar time: what
// a platform whose own clock runs on UTC gives as its tick count.
int32_t zone_ticks_of_day(int64_t calendar_seconds, const ZoneRule& rule);

// Breaks calendar time down into UTC fields.
void utc_breakdown(int64_t seconds, struct tm& out);
// Seconds since 1970 of a date and time taken as UTC.
int64_t seconds_of(int year, int month, int day, int hour, int minute, int second);

// The year a person reads, from years since 1900 as the log and the clock's
// breakdown hold it: 2026 for 126.
constexpr int calendar_year(int years_since_1900) { return 1900 + years_since_1900; }
// Its last two digits, as the dates on the screen and in the printout show
// it (26 for 126, 0 for 100): a date keeps its eight columns in any century.
constexpr int two_digit_year(int years_since_1900) { return calendar_year(years_since_1900) % 100; }
