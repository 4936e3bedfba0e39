#include "base/zone_rule.h"

#include "base/calendar.h"

// Day of the month of the last Sunday of a month with `days` days, given the
// weekday of its first day.
static int last_sunday(int first_weekday, int days) {
  int last_weekday = (first_weekday + days - 1) % 7;
  return days - last_weekday;
}

static int first_sunday(int first_weekday) { return first_weekday == 0 ? 1 : 8 - first_weekday; }

// Weekday (0 Sunday) of the first day of the month of `local`.
static int first_weekday_of_month(const struct tm& local) {
  return ((local.tm_wday - (local.tm_mday - 1)) % 7 + 7) % 7;
}

bool is_daylight_time(const struct tm& local) {
  const int month = local.tm_mon + 1;
  if (month < 4 || month > 10) return false;
  if (month > 4 && month < 10) return true;
  const int first = first_weekday_of_month(local);
  if (month == 4) {
    const int start = local.tm_year + 1900 < 1987 ? last_sunday(first, 30) : first_sunday(first);
    return local.tm_mday > start || (local.tm_mday == start && local.tm_hour >= 2);
  }
  const int end = last_sunday(first, 31);
  return local.tm_mday < end || (local.tm_mday == end && local.tm_hour < 2);
}

int64_t local_to_calendar(int64_t local_seconds, const ZoneRule& rule) {
  struct tm local;
  utc_breakdown(local_seconds, local);
  int64_t seconds = local_seconds + rule.timezone;
  if (rule.daylight != 0 && is_daylight_time(local)) seconds -= 3600;
  return seconds;
}

// Standard time first: in the hour after the spring change two wall clocks
// convert to the same moment (01:30 and 02:30), and the clock on the wall
// still reads 01:30 then. In the hour after the autumn change none does, and
// the wall clock reads standard time.
int64_t calendar_to_local(int64_t calendar_seconds, const ZoneRule& rule) {
  const int64_t standard = calendar_seconds - rule.timezone;
  if (rule.daylight == 0 || local_to_calendar(standard, rule) == calendar_seconds) return standard;
  const int64_t summer = standard + 3600;
  if (local_to_calendar(summer, rule) == calendar_seconds) return summer;
  return standard;
}

int32_t zone_ticks_of_day(int64_t calendar_seconds, const ZoneRule& rule) {
  return ticks_of_local_day(calendar_to_local(calendar_seconds, rule));
}
