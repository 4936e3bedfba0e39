// The bands from 6 m up through a real hub: a contact logged on one of them
// at one position is a dupe at the other and in the same logs there; the
// club's state file keeps the layout of the first bands until one of the
// new bands holds a contact.
#include <gtest/gtest.h>

#include <string>

#include "e2e/club/club_position.h"
#include "support/log_calls.h"
#include "support/nats_hub.h"

namespace {

// The layout byte of a position's vorak.sync (after its four-byte magic).
int state_layout(const ClubPosition& p) {
  const std::vector<uint8_t> state = p.folder().read("vorak.sync");
  return state.size() > 4 ? state[4] : -1;
}

TEST(ClubNewBands, ContactsOfTheNewBandsTravelAndDupe) {
  NatsHub hub;
  Club club;
  ClubPosition& a = club.add({"TENT-A", hub.url(), ""});
  ClubPosition& b = club.add({"TENT-B", hub.url(), ""});
  ASSERT_TRUE(a.start() && b.start());
  ASSERT_TRUE(a.log({"K1AA"}));
  ASSERT_TRUE(b.wait([&] { return b.counter() == 1; })) << club.screens();
  ASSERT_TRUE(a.quit() && b.quit());
  EXPECT_EQ(2, state_layout(a));  // the first bands alone
  EXPECT_EQ(2, state_layout(b));

  ASSERT_TRUE(a.start() && b.start());
  for (const char* band : {"SAT", "06", "1G2"}) {
    const std::string call = std::string("K") + band + "X";
    ASSERT_TRUE(a.change_band(band) && b.change_band(band)) << club.screens();
    ASSERT_TRUE(a.log({call}));
    ASSERT_TRUE(b.wait([&] { return b.panel_shows_call(call); })) << band << "\n" << club.screens();
    EXPECT_EQ(1, b.is_dupe(call)) << band;
  }
  ASSERT_TRUE(a.quit() && b.quit());
  EXPECT_EQ(3, state_layout(a));  // every band
  EXPECT_EQ(3, state_layout(b));
  const auto logs = a.log_files();
  for (const char* name : {"fdSATCW.log", "fd06CW.log", "fd1G2CW.log"}) EXPECT_EQ(1u, logs.count(name)) << name;
  EXPECT_EQ("", log_files_difference(logs, b.log_files())) << "A | B";
  EXPECT_EQ("KSATX", log_file_calls(logs.at("fdSATCW.log")));
}

}  // namespace
