// A position whose state file was damaged while it was stopped: started
// again, it rebuilds its club log from the hub, with its contact that never
// reached the hub, and ends with the same saved logs as the others.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "e2e/club/club_position.h"
#include "support/nats_hub.h"

namespace {

constexpr const char* kToken = "vorak-da6a9ed5";

int waiting_at(const ClubPosition& p) { return std::max(0, number_before(p.link_row(), "waiting")); }

TEST(ClubDamagedState, ARestartRebuildsTheClubLogWithWhatNeverReachedTheHub) {
  NatsHub hub(HubSettings{kToken, ""});
  TempFolder secrets;
  write_secret_file(secrets.file("hub.secret"), kToken);
  Club club;
  ClubPosition& a = club.add({"TENT-A", hub.url(), secrets.file("hub.secret")});
  ClubPosition& b = club.add({"TENT-B", hub.url(), secrets.file("hub.secret")});
  ASSERT_TRUE(a.start() && b.start());
  const Contact w1aw{"W1AW", "1B", "GA"}, k4aa{"K4AA", "2A", "CT"}, n5xx{"N5XX", "3F", "WI"};
  ASSERT_TRUE(a.log(w1aw));
  ASSERT_TRUE(b.log(k4aa));
  for (ClubPosition* p : {&a, &b})
    ASSERT_TRUE(p->wait([&] { return p->counter() == 2 && waiting_at(*p) == 0; })) << p->screen();

  hub.stop();
  ASSERT_TRUE(a.log(n5xx));
  ASSERT_TRUE(a.wait([&] { return waiting_at(a) == 1; })) << a.screen();
  ASSERT_TRUE(a.quit());  // its state file holds N5XX, waiting
  std::vector<uint8_t> state = a.folder().read("vorak.sync");
  ASSERT_GT(state.size(), 20u);
  state[state.size() - 20] ^= 0x55;  // inside a contact of the stream
  a.folder().write("vorak.sync", state);

  hub.restart();
  ASSERT_TRUE(a.start()) << "a damaged state file no longer keeps the position from starting";
  EXPECT_EQ(state, a.folder().read("vorak.sync.bad"));
  for (ClubPosition* p : {&a, &b}) {
    ASSERT_TRUE(p->wait([&] {
      return p->counter() == 3 && p->panel_shows(w1aw) && p->panel_shows(k4aa) && p->panel_shows(n5xx) &&
             waiting_at(*p) == 0;
    })) << p->name()
        << " has not every contact\n"
        << p->screen();
  }
  ASSERT_TRUE(a.quit());
  ASSERT_TRUE(b.quit());
  EXPECT_EQ(a.log_files(), b.log_files()) << log_files_difference(a.log_files(), b.log_files());
}

}  // namespace
