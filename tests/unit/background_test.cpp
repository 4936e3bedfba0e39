// Work beside the key path: the key wait gives it a pass, and it may take
// the editor's turn between contacts only.
#include "screen/background.h"

#include <gtest/gtest.h>

#include <string>

#include "entry/entry_loop.h"
#include "screen/link_row.h"
#include "support/entry_fixture.h"
#include "support/screen_text.h"
#include "support/session.h"

namespace {

// A work that counts its passes, shows them on the link row, and takes the
// turn it was asked to want by writing a mark into the Search word's cells.
class CountingWork : public BackgroundWork {
 public:
  void pass(State& s) override {
    ++passes;
    s.link_row.hub = "passes " + std::to_string(passes);
    draw_link_row(s.console, s.link_row);
  }
  bool wants_turn() const override { return wanting; }
  CommandEnd take_turn(State& s) override {
    wanting = false;
    turns_at.push_back(row_bytes(s.console, 22, 16, 26));  // the Call field's cells at that moment
    return CommandEnd::kContinue;
  }
  int passes = 0;
  bool wanting = false;
  std::vector<std::string> turns_at;
};

struct Entry {
  Entry() {
    fill_log(session, 0);
    save_and_reload(session);
    show_main_screen(session);
    session.state.background.push_back(&work);
  }
  Session session;
  CountingWork work;
};

TEST(Background, EveryKeyWaitGivesAPassThatWritesOnlyTheLinkRow) {
  Entry e;
  e.session.platform.wait_seconds(3).keys("w1aw");
  std::string typed;
  e.session.platform.then([&] { typed = row_bytes(e.session.console(), 22, 16, 26); });
  run_entry_loop(e.session.state);
  EXPECT_GE(e.work.passes, 3);
  std::string words = "passes " + std::to_string(e.work.passes);
  words.resize(kLinkHubWidth, ' ');
  EXPECT_EQ(words, row_bytes(e.session.console(), kLinkRow, kLinkHubColumn, kLinkHubColumn + kLinkHubWidth - 1));
  EXPECT_EQ(std::string(kLinkRigWidth, ' '), row_bytes(e.session.console(), kLinkRow, kLinkRigColumn, 78));
  EXPECT_EQ("W1AW       ", typed);  // the passes moved neither the cursor nor the window
}

TEST(Background, TheTurnComesOnlyBetweenContacts) {
  Entry e;
  ScriptedPlatform& p = e.session.platform;
  // Asked for while a call is typed: not before the contact is logged.
  p.keys("w1a").then([&] { e.work.wanting = true; }).wait_seconds(1);
  p.then([&] { EXPECT_TRUE(e.work.turns_at.empty()) << "taken while the call was typed"; });
  p.keys("w\r").wait_seconds(1);
  p.then([&] { EXPECT_TRUE(e.work.turns_at.empty()) << "taken in the Class field"; });
  p.keys("2a\rct\r").wait_seconds(1);
  p.then([&] { EXPECT_EQ(1u, e.work.turns_at.size()) << "not taken once the contact was logged"; });
  // Asked for again while a call is typed, then the call abandoned with Esc.
  p.keys("k4").then([&] { e.work.wanting = true; }).wait_seconds(1);
  p.keys("\x1b").wait_seconds(1);
  p.then([&] { EXPECT_EQ(2u, e.work.turns_at.size()) << "not taken once the call was abandoned"; });
  p.keys("n5");
  std::string typed;
  p.then([&] { typed = row_bytes(e.session.console(), 22, 16, 26); });
  run_entry_loop(e.session.state);
  ASSERT_EQ(2u, e.work.turns_at.size());
  for (const std::string& cells : e.work.turns_at) EXPECT_EQ(std::string(11, ' '), cells);
  EXPECT_EQ("N5         ", typed);  // typing goes on where it was after a turn
}

}  // namespace
