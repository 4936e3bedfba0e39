// Calendar arithmetic: seconds since 1970, their breakdown into UTC fields,
// the tick count of the day and the years as the program writes them.
#pragma once

#include <cstdint>
#include <ctime>

constexpr int32_t kTicksPerDay = 1573040;

// The tick count of the day of a local wall clock: seconds since its midnight
// times 1573040 / 86400, the fraction dropped.
int32_t ticks_of_local_day(int64_t local_seconds);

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
