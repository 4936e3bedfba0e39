#include "commands/time_zone.h"

#include <cstdint>

#include "domain/clock/clock.h"
#include "platform/platform.h"
#include "screen/command_line.h"
#include "screen/key_wait.h"
#include "screen/primitives.h"
#include "screen/state.h"

namespace {

// One zone of the selection: its key (upper case; the line shows it at
// `column` of row 25), its offset west of UTC, the rate meter's start time
// (the tick count at which its daylight-saving clock reads 18:00 UTC), the
// mark that blinks against it, and whether choosing it clears the unlisted mark.
struct Zone {
  char key;
  int column;
  int32_t seconds_west;
  int32_t start_tick;
  uint8_t Clock::*mark;
  bool clears_unlisted;
};

constexpr Zone kZones[] = {
    {'1', 16, 36000, 589890, &Clock::minus10_mark, true},   {'9', 21, 32400, 655433, &Clock::minus9_mark, true},
    {'P', 25, 28800, 720976, &Clock::pacific_mark, false},  {'M', 32, 25200, 786520, &Clock::mountain_mark, false},
    {'C', 39, 21600, 852063, &Clock::central_mark, false},  {'E', 46, 18000, 917606, &Clock::eastern_mark, false},
    {'A', 53, 14400, 983150, &Clock::atlantic_mark, false}, {'3', 60, 10800, 1048693, &Clock::minus3_mark, false},
};

constexpr const char* kZoneLine = " Time zone:   -10  -9  (P)st  (M)st  (C)st  (E)st  (A)tl  -3                    ";

constexpr int kShowChoiceMillis = 1500;

// The zone line on row 25, each key bright, and blinking when chosen.
void show_zone_line(State& s) {
  hide_cursor(s.console);
  write_text(s.console, blanks(kScreenColumns).c_str(), kNormal, 1, 25);
  write_text(s.console, kZoneLine, kNormal, 1, 25);
  for (const Zone& z : kZones) {
    const char key[2] = {z.key, '\0'};
    write_text(s.console, key, kBright + s.clock.*z.mark, z.column, 25);
  }
}

// The zone of a key, either case; null for any other key.
const Zone* zone_of_key(int key) {
  if (key >= 'a' && key <= 'z') key -= 'a' - 'A';
  for (const Zone& z : kZones)
    if (z.key == key) return &z;
  return nullptr;
}

// Takes the zone's offset and start time, and marks it alone.
void choose(State& s, const Zone& chosen) {
  s.clock.seconds_west = chosen.seconds_west;
  s.rate.start_tick = chosen.start_tick;
  for (const Zone& z : kZones) s.clock.*z.mark = (&z == &chosen) ? kZoneChosen : 0;
  if (chosen.clears_unlisted) s.clock.unlisted_mark = 0;
}

}  // namespace

Flow choose_time_zone(State& s) {
  show_zone_line(s);
  // An extended key chooses nothing; its scan code is taken with it, or the
  // editor would read it as a typed character.
  const int key = fetch_whole_key(s);
  if (key == kInputEnded) return Flow::kStop;
  if (const Zone* z = zone_of_key(key)) choose(s, *z);
  show_zone_line(s);
  s.platform.pause_ms(kShowChoiceMillis);
  restore_command_line(s);
  return Flow::kDone;
}
