// The UTC clock: the computer's time-zone rule, a reading of the platform's
// clock and the texts the clock box shows.
#pragma once

#include <cstdint>
#include <ctime>

#include "base/zone_rule.h"

class Platform;

// The mark of the time zone chosen: the blink bit, which its letter on the
// zone line takes on (0 marks the others).
constexpr uint8_t kZoneChosen = 0x80;

// The UTC clock: the time-zone rule of the computer's clock, the last
// reading and its texts.
struct Clock {
  Clock() = default;
  Clock(const Clock&) = delete;  // utc points into the clock itself
  Clock& operator=(const Clock&) = delete;

  int32_t seconds_west = 18000;  // the computer's clock: seconds west of UTC
  int16_t us_daylight = 1;       // 1: the computer's clock keeps the US daylight-saving rule
  int64_t last_reading = 0;      // the last reading, seconds since 1970 UTC; 64 bits, so the clock runs past 2038
  struct tm utc_fields = {};     // the last reading broken down into UTC fields
  struct tm* utc = &utc_fields;  // the breakdown that the clock's readers use
  char time_text[20] = {};       // "hh:mm:ss" of the last reading (the panel writes a contact's time here too)
  char date_text[20] = {};       // "mm-dd-yy" of the last reading (and of a contact's date)
  char day_name[10] = {};        // the day's name, "Sun" to "Sat"
  // The marks of the time zones on the zone line of Alt-T: kZoneChosen on
  // the zone chosen, 0 on the others. -10, -9, Pacific, Mountain,
  // Central, Eastern, Atlantic, -3; the unlisted mark has no zone on the
  // line: the settings file keeps it, and -10 and -9 clear it.
  uint8_t atlantic_mark = 0, central_mark = 0, eastern_mark = kZoneChosen, mountain_mark = 0, pacific_mark = 0,
          minus10_mark = 0, minus9_mark = 0, unlisted_mark = 0, minus3_mark = 0;
};

// The rule the clock converts with (seconds_west, us_daylight).
ZoneRule zone_rule(const Clock& clock);
// Reads the platform's calendar time into last_reading, and its breakdown
// into UTC fields into what utc points at.
void read_clock(Clock& clock, Platform& platform);
// Reads the clock and formats time_text, date_text and day_name of the reading.
void format_clock(Clock& clock, Platform& platform);
