// Positions of one club log apart from their hub and back: the hub killed
// and started again on its store, a position killed while its changes wait,
// and the same call logged at two positions while apart.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "e2e/club/club_position.h"
#include "support/log_calls.h"
#include "support/nats_hub.h"

namespace {

TEST(ClubApart, TheHubKilledWhileTheyLogAndAPositionKilledWithChangesWaitingLoseNothingAndDoubleNothing) {
  NatsHub hub;
  Club club;
  ClubPosition& a = club.add({"TENT-A", hub.url(), ""});
  ClubPosition& b = club.add({"TENT-B", hub.url(), ""});
  ClubPosition& c = club.add({"TENT-C", hub.url(), ""});
  ASSERT_TRUE(a.start() && b.start() && c.start());
  ASSERT_TRUE(a.log({"K1AA"}) && b.log({"K1BB"}) && c.log({"K1CC"}));
  converge_at(club, {&a, &b, &c}, 3);

  hub.kill_now();
  for (ClubPosition* p : {&a, &b, &c}) EXPECT_TRUE(p->wait_link("not reached", 5000));
  ASSERT_TRUE(a.log({"W2AA"}) && a.log({"W3AA"}));
  ASSERT_TRUE(b.log({"W2BB"}));
  ASSERT_TRUE(c.log({"W2CC"}) && c.log({"W3CC"}));
  EXPECT_EQ(0, b.is_dupe("W2AA")) << "nothing of A's came while the hub was gone";
  ASSERT_TRUE(a.wait([&] { return changes_waiting(a) == 2; })) << "the link row tells what waits\n" << a.screen();
  ASSERT_TRUE(b.wait([&] { return changes_waiting(b) == 1; })) << b.screen();
  ASSERT_TRUE(c.wait([&] { return changes_waiting(c) == 2; })) << c.screen();
  EXPECT_EQ(5, a.counter()) << "a position goes on logging alone";
  c.kill();  // with its two changes waiting, no saves

  hub.restart();
  converge_at(club, {&a, &b}, 6);
  ASSERT_TRUE(c.start());
  converge_at(club, {&a, &b, &c}, 8);
  // One more after all that, to see the link whole.
  ASSERT_TRUE(c.log({"N9CC"}));
  converge_at(club, {&a, &b, &c}, 9);
  for (ClubPosition* p : {&a, &b, &c}) ASSERT_TRUE(p->quit());

  const auto logs = a.log_files();
  ASSERT_EQ(1u, logs.count("fd20CW.log")) << testing::PrintToString(a.file_names());
  size_t records = 0;
  const std::set<std::string> calls = calls_in_log(logs.at("fd20CW.log"), records);
  EXPECT_EQ(9u, records) << log_file_calls(logs.at("fd20CW.log"));
  EXPECT_EQ((std::set<std::string>{"K1AA", "K1BB", "K1CC", "W2AA", "W3AA", "W2BB", "W2CC", "W3CC", "N9CC"}), calls);
  EXPECT_EQ("", log_files_difference(logs, b.log_files())) << "A | B";
  EXPECT_EQ("", log_files_difference(logs, c.log_files())) << "A | C";
}

// Killed right after a contact shows, the change may be on its way, at the
// hub unacknowledged, or acknowledged and not yet noted: at the restart it
// is sent again, and the club keeps it once.
TEST(ClubApart, APositionKilledAsItLogsSendsEachChangeOnceAfterItsRestart) {
  NatsHub hub;
  Club club;
  ClubPosition& a = club.add({"TENT-A", hub.url(), ""});
  ClubPosition& b = club.add({"TENT-B", hub.url(), ""});
  ASSERT_TRUE(a.start() && b.start());
  for (int round = 0; round < 3; ++round) {
    ASSERT_TRUE(b.log({"K" + std::to_string(round) + "BB"}));
    b.kill();
    ASSERT_TRUE(b.start());
    converge_at(club, {&a, &b}, round + 1);
  }
  ASSERT_TRUE(a.log({"K9AA"}));
  converge_at(club, {&a, &b}, 4);
  ASSERT_TRUE(a.quit() && b.quit());
  const auto logs = a.log_files();
  ASSERT_EQ(1u, logs.count("fd20CW.log"));
  EXPECT_EQ("K0BB K1BB K2BB K9AA", log_file_calls(logs.at("fd20CW.log")));
  EXPECT_EQ("", log_files_difference(logs, b.log_files())) << "A | B";
}

// Two positions log W1AW on 20 CW while the hub is gone, and edit one
// contact two ways: both keep their W1AW; once they meet, both hold both in
// the same order, the call is a dupe at each, the submission counts it once,
// and the two edits end the same way at both.
TEST(ClubApart, TheSameCallLoggedAtTwoPositionsApartIsKeptTwiceAndCountedOnce) {
  NatsHub hub;
  Club club;
  ClubPosition& a = club.add({"TENT-A", hub.url(), ""});
  ClubPosition& b = club.add({"TENT-B", hub.url(), ""});
  ASSERT_TRUE(a.start() && b.start());
  ASSERT_TRUE(a.log({"K4XX", "1A", "CT"}));
  converge_at(club, {&a, &b}, 1);
  hub.kill_now();
  ASSERT_TRUE(a.log({"W1AW", "2A", "CT"}));
  ASSERT_TRUE(b.log({"W1AW", "3A", "GA"})) << "not a dupe at B: A's has not come";
  // And one contact edited at both, apart, two ways.
  ASSERT_TRUE(a.edit("K4XX", {"K4XX", "5A", "NFL"}));
  ASSERT_TRUE(b.edit("K4XX", {"K4XX", "6A", "WI"}));
  hub.restart();
  converge_at(club, {&a, &b}, 3);
  const Contact edit_a{"K4XX", "5A", "NFL"}, edit_b{"K4XX", "6A", "WI"};
  EXPECT_TRUE(a.wait([&] {
    return (a.panel_shows(edit_a) && b.panel_shows(edit_a)) || (a.panel_shows(edit_b) && b.panel_shows(edit_b));
  })) << "the two edits end the same way at both\n"
      << club.screens();
  for (ClubPosition* p : {&a, &b}) {
    EXPECT_TRUE(p->panel_shows({"W1AW", "2A", "CT"}) && p->panel_shows({"W1AW", "3A", "GA"})) << p->screen();
    EXPECT_EQ(1, p->is_dupe("W1AW"));
  }
  ASSERT_TRUE(a.quit() && b.quit());
  const auto logs = a.log_files();
  ASSERT_EQ(1u, logs.count("fd20CW.log"));
  EXPECT_EQ("K4XX W1AW W1AW", log_file_calls(logs.at("fd20CW.log")));
  EXPECT_EQ("", log_files_difference(logs, b.log_files())) << "A | B";
  for (ClubPosition* p : {&a, &b}) {
    const PlainRun run = p->cabrillo();
    EXPECT_EQ(0, run.exit_status) << run.err;
    // Two CW contacts (W1AW once): 2 points each, times the QRP edition's 5.
    EXPECT_NE(std::string::npos, run.out.find("CLAIMED-SCORE: 20\n")) << run.out;
    // The later W1AW is written, as a dupe that scores nothing.
    const size_t later = run.out.find("X-QSO:");
    EXPECT_NE(std::string::npos, later) << run.out;
    EXPECT_EQ(std::string::npos, run.out.find("X-QSO:", later + 1)) << run.out;
  }
}

}  // namespace
