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
  Clock(const Clock&) = delete;  // TIMEPTR points into the clock itself
  Clock& operator=(const Clock&) = delete;

  int32_t TIMEZONE = 18000;       // the computer's clock: seconds west of UTC
  int16_t DAYLIGHT = 1;           // 1: the computer's clock keeps the US daylight-saving rule
  int64_t SECSNOW = 0;            // the last reading, seconds since 1970 UTC; 64 bits, so the clock runs past 2038
  struct tm TIMEREC = {};         // the last reading broken down into UTC fields
  struct tm* TIMEPTR = &TIMEREC;  // the breakdown that the clock's readers use
  char TIMES[20] = {};            // "hh:mm:ss" of the last reading (the panel writes a contact's time here too)
  char DATES[20] = {};            // "mm-dd-yy" of the last reading (and of a contact's date)
  char DAYS[10] = {};             // the day's name, "Sun" to "Sat"
  // The marks of the time zones on the zone line of Alt-T: kZoneChosen on
  // the zone chosen, 0 on the others. -10, -9, Pacific, Mountain,
  // Central, Eastern, Atlantic, -3; T5X has no zone on the line: the
  // settings file keeps it, and -10 and -9 clear it.
  uint8_t AX = 0, CX = 0, EX = kZoneChosen, MX = 0, PX = 0, T1X = 0, T9X = 0, T5X = 0, T3X = 0;
};

// The rule the clock converts with (TIMEZONE, DAYLIGHT).
ZoneRule zone_rule(const Clock& clock);
// SECSNOW := the platform's calendar time; TIMEPTR := its breakdown into UTC fields.
void read_clock(Clock& clock, Platform& platform);
// Reads the clock and formats TIMES, DATES and DAYS of the reading.
void format_clock(Clock& clock, Platform& platform);
