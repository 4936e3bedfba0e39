// The rate meter in the "ƒ(c/t)" box: columns 73 to 78 of row 22.
#include "domain/clock/rate_meter.h"

#include <gtest/gtest.h>

#include <string>

#include "domain/clock/clock.h"
#include "screen/clock_boxes.h"
#include "screen/primitives.h"
#include "support/held_contacts.h"
#include "support/main_screen_session.h"
#include "support/screen_text.h"

namespace {

// The local clock at 12:00:00 reads 786520 ticks, at 13:00:00 852063.
constexpr int32_t kNoon = 786520;
// Twice kNoon. The expected projections scale the count to this many ticks, and it is also what is
// added when the clock stands at or before the start.
constexpr int32_t kDay = 1573040;
const char* const kPlaceholder = " \xF9\xC4\xF9\xF9\xF9";

// The expected C is counted * kDay / ticks_since_start with the fraction dropped: 10 * 1573040 /
// 100000 gives 157. It needs at least 3 contacts and 5464 ticks, about five minutes, and is shown
// only from 1 to 4999.
TEST(RateMeter, ShowsTheProjectionOrAPlaceholder) {
  struct Case {
    int16_t counted;
    int32_t start_tick;
    int hour;  // of the local clock, on the hour
    // At 13:00 with start 917606, 852063 - 917606 + 1573040 = 1507497. The day is added by
    // comparing clock and start, not by the sign of the difference: the wrapped -2147180776 gets
    // no day, as its start lies below the clock.
    int32_t ticks_since_start;
    // 1 only when a number is shown; the placeholder, calc and rnge all give 0.
    int result;
    const char* cells;
    // With a projection only the degree sign's cell has k, so the digits stand apart from it.
    const char* attrs;
    const char* note;
  } cases[] = {
      // The degree sign 0xF8 is written \370 where a digit follows it.
      {10, kNoon - 100000, 12, 100000, 1, "\xF8 157 ", "k.....", "C = 157"},
      {3, kNoon - 5464, 12, 5464, 1, "\xF8 863 ", "k.....", "the first tick with a projection"},
      {3, kNoon - 5463, 12, 5463, 0, kPlaceholder, "kkkkkk", "still settling"},
      {2, 0, 12, kNoon, 0, kPlaceholder, "kkkkkk", "2 contacts"},
      {0, 0, 12, kNoon, 0, kPlaceholder, "kkkkkk", "an empty log"},
      {100, kNoon - 6000, 12, 6000, 0, " calc ", "kkkkkk", "C = 26217 is out of range"},
      {10, 917606, 13, 1507497, 1, "\xF8  10 ", "k.....", "before the start: from the previous day's"},
      {4999, kNoon, 12, kDay, 1, "\3704999 ", "k.....", "exactly at the start a whole day counts"},
      {5000, kNoon, 12, kDay, 0, " calc ", "kkkkkk", "C = 5000"},
      {3, -1000000000, 12, 1000786520, 0, " calc ", "kkkkkk", "C = 0"},
      {2000, 0, 12, kNoon, 1, "\3704000 ", "k.....", "2000 contacts: the product needs 64 bits"},
      {1366, kNoon, 12, kDay, 1, "\3701366 ", "k.....", "the first count past 32 bits"},
      {32767, kNoon, 12, kDay, 0, " calc ", "kkkkkk", "the largest count"},
      {10, kNoon + kDay, 12, 0, 0, " rnge ", "......", "a start a full day beyond the count"},
      {10, kNoon + kDay + 5, 12, -5, 0, " rnge ", "......", "a start more than a day beyond"},
      {10, -2147000000, 12, -2147180776, 0, " rnge ", "......", "a difference past 32 bits wraps"},
  };
  for (const Case& c : cases) {
    MainScreenSession t;
    t.platform.set_local_time(2026, 6, 27, c.hour, 0, 0);
    hold_contacts(t.state.list, c.counted);
    t.state.rate.start_tick = c.start_tick;
    write_text(t.state.console, "######", 1, 73, 22);  // every display fills all six cells
    EXPECT_EQ(c.result, rate_pass(t.state)) << c.note;
    // The clock reading is kept even when no projection comes of it.
    EXPECT_EQ(c.hour == 12 ? kNoon : 852063, t.state.rate.last_pass_tick) << c.note;
    EXPECT_EQ(c.ticks_since_start, t.state.rate.ticks_since_start) << c.note;
    EXPECT_EQ(c.cells, row_bytes(t.console(), 22, 73, 78)) << c.note;
    EXPECT_EQ(c.attrs, row_attributes(t.console(), 22, 73, 78)) << c.note;
    // The box borders on both sides must survive, so no text may run past its six cells.
    EXPECT_EQ("\xB3\xB3", row_bytes(t.console(), 22, 72, 72) + row_bytes(t.console(), 22, 79, 79)) << c.note;
  }
}

// Each zone's start time is the moment its daylight-saving clock reads
// 18:00 UTC: the tick count there equals it, so a whole day counts.
TEST(RateMeter, StartTimeOfEachZoneIsSixPmUtc) {
  struct Case {
    // For 18000 west, 18:00 UTC is 14:00 daylight time, and 14/24 of kDay is 917606.
    int32_t seconds_west, start_tick;
  } cases[] = {{36000, 589890}, {32400, 655433}, {28800, 720976}, {25200, 786520},
               {21600, 852063}, {18000, 917606}, {14400, 983150}, {10800, 1048693}};
  for (const Case& c : cases) {
    MainScreenSession t;
    t.state.clock.seconds_west = c.seconds_west;
    t.state.rate.start_tick = c.start_tick;
    // 19 rather than 18, because daylight time runs one hour ahead of seconds_west.
    t.platform.set_local_time(2026, 6, 27, 19 - c.seconds_west / 3600, 0, 0);
    // No direct rate_pass here: the clock's own pass must bring the meter up to date.
    clock_pass(t.state);
    EXPECT_EQ("18:00:00", std::string(t.state.clock.time_text)) << c.seconds_west;
    EXPECT_EQ(c.start_tick, t.state.rate.last_pass_tick) << c.seconds_west;
    EXPECT_EQ(kDay, t.state.rate.ticks_since_start) << c.seconds_west;
    t.platform.set_local_seconds(t.platform.local_seconds() + 1);
    clock_pass(t.state);
    // Once the clock is past the start no day is added, so the count falls from kDay to one
    // second's 18 whole ticks.
    EXPECT_EQ(18, t.state.rate.ticks_since_start) << c.seconds_west << ": one second later";
  }
}

}  // namespace
