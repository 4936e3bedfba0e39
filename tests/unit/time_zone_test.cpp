// The time-zone selection on row 25: the line, the keys, the marks, the
// pause that shows the choice, and the command line afterwards.
#include "commands/time_zone.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "domain/clock/clock.h"
#include "platform/keys.h"
#include "platform/scripted_platform.h"
#include "screen/clock_boxes.h"
#include "screen/main_screen.h"
#include "screen/state.h"
#include "support/screen_text.h"
#include "support/temp_folder.h"

namespace {

// The test double, with a look at the screen when the program pauses.
class PeekingPlatform : public ScriptedPlatform {
 public:
  using ScriptedPlatform::ScriptedPlatform;
  std::function<void()> on_pause;
  void pause_ms(int milliseconds) override {
    if (on_pause) on_pause();
    ScriptedPlatform::pause_ms(milliseconds);
  }
};

struct Selection {
  Selection() : platform(folder.path()), state(platform, kQrpEdition) {
    compose_main_screen(state);
    console().puttext(1, 1, 80, 25, state.screens.screen_image);
    command_text = row_bytes(console(), 25);
    command_attrs = row_attributes(console(), 25);
  }
  Console& console() { return platform.console(); }
  // Runs the selection with the keys given, keeping row 25 and the cursor as
  // they are while it waits for the key and while it pauses.
  Flow run(const std::string& keys) {
    platform.then([this] {
      waiting_text = row_bytes(console(), 25);
      waiting_attrs = row_attributes(console(), 25);
      cursor_while_waiting = console().cursor_visible();
    });
    platform.keys(keys);
    platform.on_pause = [this] {
      paused_text = row_bytes(console(), 25);
      paused_attrs = row_attributes(console(), 25);
      cursor_while_paused = console().cursor_visible();
    };
    return choose_time_zone(state);
  }
  std::vector<int> marks() const {
    const State& s = state;
    return {s.clock.atlantic_mark, s.clock.central_mark,  s.clock.eastern_mark,
            s.clock.mountain_mark, s.clock.pacific_mark,  s.clock.minus10_mark,
            s.clock.minus9_mark,   s.clock.unlisted_mark, s.clock.minus3_mark};
  }

  TempFolder folder;
  PeekingPlatform platform;
  State state;
  std::string command_text, command_attrs;
  std::string waiting_text, waiting_attrs, paused_text, paused_attrs;
  bool cursor_while_waiting = true, cursor_while_paused = true;
};

const std::string kLine = " Time zone:   -10  -9  (P)st  (M)st  (C)st  (E)st  (A)tl  -3                    ";

// Row 25's attributes with every key bright and the one at `blinking` (a
// 1-based column) bright and blinking.
std::string line_attrs(int blinking) {
  std::string attrs(80, '.');
  for (int column : {16, 21, 25, 32, 39, 46, 53, 60}) attrs[static_cast<size_t>(column - 1)] = 'B';
  attrs[static_cast<size_t>(blinking - 1)] = 'K';
  return attrs;
}

// Marks in the clock's order: Atlantic, Central, Eastern, Mountain, Pacific, -10, -9, the unlisted one, -3.
enum Mark { kA, kC, kE, kM, kP, k1, k9, k5, k3 };

TEST(TimeZone, EachKeyChoosesItsZone) {
  struct Case {
    char key;
    int32_t seconds_west;
    int32_t start_tick;
    Mark mark;
    int column;  // of its key on the line
    bool keeps_unlisted;
  } cases[] = {
      {'1', 36000, 589890, k1, 16, false}, {'9', 32400, 655433, k9, 21, false}, {'P', 28800, 720976, kP, 25, true},
      {'p', 28800, 720976, kP, 25, true},  {'M', 25200, 786520, kM, 32, true},  {'m', 25200, 786520, kM, 32, true},
      {'C', 21600, 852063, kC, 39, true},  {'c', 21600, 852063, kC, 39, true},  {'E', 18000, 917606, kE, 46, true},
      {'e', 18000, 917606, kE, 46, true},  {'A', 14400, 983150, kA, 53, true},  {'a', 14400, 983150, kA, 53, true},
      {'3', 10800, 1048693, k3, 60, true},
  };
  for (const Case& c : cases) {
    const std::string note = std::string("key ") + c.key;
    Selection t;
    t.state.clock.unlisted_mark = 128;  // only a settings file can set it
    EXPECT_EQ(Flow::kDone, t.run(std::string(1, c.key))) << note;
    EXPECT_EQ(c.seconds_west, t.state.clock.seconds_west) << note;
    EXPECT_EQ(c.start_tick, t.state.rate.start_tick) << note;
    std::vector<int> marks(9, 0);
    marks[c.mark] = 128;
    if (c.keeps_unlisted) marks[k5] = 128;
    EXPECT_EQ(marks, t.marks()) << note;
    EXPECT_EQ(1, t.state.clock.us_daylight) << note;

    EXPECT_EQ(kLine, t.waiting_text) << note;
    EXPECT_EQ(line_attrs(46), t.waiting_attrs) << note << ": Eastern blinks first";
    EXPECT_EQ(kLine, t.paused_text) << note;
    EXPECT_EQ(line_attrs(c.column), t.paused_attrs) << note << ": the choice blinks";
    EXPECT_EQ(1500, t.platform.paused_millis()) << note;
    EXPECT_EQ(t.command_text, row_bytes(t.console(), 25)) << note;
    EXPECT_EQ(t.command_attrs, row_attributes(t.console(), 25)) << note;
    EXPECT_FALSE(t.cursor_while_waiting) << note;
    EXPECT_FALSE(t.cursor_while_paused) << note;
    EXPECT_TRUE(t.console().cursor_visible()) << note;
  }
}

TEST(TimeZone, OtherKeysChangeNothing) {
  const std::string keys[] = {"x",         "X", "0", "5", "2", "t", "\r", "\x1B", "\x03", extended_key(scan::kUp),
                              alt_key('p')};
  for (const std::string& key : keys) {
    const std::string note = "key bytes " + std::to_string(static_cast<unsigned char>(key[0])) + " " +
                             std::to_string(key.size() > 1 ? static_cast<unsigned char>(key[1]) : 0);
    Selection t;
    t.state.clock.seconds_west = 28800;  // Pacific, as a settings file left it
    t.state.rate.start_tick = 720976;
    t.state.clock.eastern_mark = 0;
    t.state.clock.pacific_mark = 128;
    t.state.clock.unlisted_mark = 128;
    const std::vector<int> marks = t.marks();
    EXPECT_EQ(Flow::kDone, t.run(key + "!")) << note;  // "!" for the editor to read next
    EXPECT_EQ(28800, t.state.clock.seconds_west) << note;
    EXPECT_EQ(720976, t.state.rate.start_tick) << note;
    EXPECT_EQ(marks, t.marks()) << note;
    EXPECT_EQ(line_attrs(25), t.waiting_attrs) << note;
    EXPECT_EQ(kLine, t.paused_text) << note;
    EXPECT_EQ(line_attrs(25), t.paused_attrs) << note;
    EXPECT_EQ(1500, t.platform.paused_millis()) << note;
    EXPECT_EQ(t.command_text, row_bytes(t.console(), 25)) << note;
    // The scan code of an extended key goes with it: the next key is the
    // editor's own.
    ASSERT_EQ(1u, t.platform.keys_left()) << note;
  }
}

// The script runs out while the selection waits: nothing is chosen, and the
// program stops without the pause.
TEST(TimeZone, EndOfInputStops) {
  for (const std::string& keys : {std::string(), std::string(1, '\0')}) {
    Selection t;
    EXPECT_EQ(Flow::kStop, t.run(keys)) << keys.size();
    EXPECT_EQ(18000, t.state.clock.seconds_west);
    EXPECT_EQ(917606, t.state.rate.start_tick);
    EXPECT_EQ(0, t.platform.paused_millis());
  }
}

// The clock and the rate meter keep running while the selection waits, and
// the new zone shows in the clock at once.
TEST(TimeZone, ClockRunsWhileWaitingAndFollowsTheChoice) {
  Selection t;
  t.platform.set_local_time(2026, 6, 27, 11, 0, 0);  // Pacific daylight time: 18:00 UTC
  std::string shown;
  t.platform.wait_seconds(2).then([&] { shown = row_bytes(t.console(), 22, 61, 68); });
  t.platform.wait_seconds(1);
  EXPECT_EQ(Flow::kDone, t.run("p"));
  EXPECT_EQ("15:00:02", shown) << "still on Eastern time while waiting";
  EXPECT_EQ(" \xF9\xC4\xF9\xF9\xF9", row_bytes(t.console(), 22, 73, 78));
  clock_pass(t.state);
  EXPECT_EQ("18:00:04", row_bytes(t.console(), 22, 61, 68)) << "Pacific, after the pause of 1.5 s";
}

}  // namespace
