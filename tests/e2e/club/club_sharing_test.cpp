// Three positions of one club log on one real hub, each the real program in
// a pseudo-terminal in a folder of its own: every contact logged, edited or
// deleted at one reaches the others, a call worked at one is a dupe at all,
// the saved logs are the same bytes everywhere, and a position that joins
// late is given the whole log.
#include <gtest/gtest.h>
#include <time.h>

#include <chrono>
#include <string>
#include <thread>

#include "e2e/club/club_position.h"
#include "support/log_calls.h"
#include "support/nats_hub.h"

namespace {

constexpr const char* kToken = "vorak-5ea1ed0c";

// The number of positions the link row counts.
int positions_on(const ClubPosition& p) { return number_before(p.link_row(), "position"); }
// The changes of the position that wait for the hub (none said: 0).
int waiting_at(const ClubPosition& p) { return std::max(0, number_before(p.link_row(), "waiting")); }

TEST(ClubOfThree, EveryChangeTravelsEveryDupeIsSeenAndTheSavedLogsAreTheSameBytes) {
  NatsHub hub(HubSettings{kToken, ""});
  TempFolder secrets;
  write_secret_file(secrets.file("hub.secret"), kToken);
  Club club;
  ClubPosition& a = club.add({"TENT-A", hub.url(), secrets.file("hub.secret")});
  ClubPosition& b = club.add({"TENT-B", hub.url(), secrets.file("hub.secret")});
  ClubPosition& c = club.add({"TENT-C", hub.url(), secrets.file("hub.secret"), VORAK_BIN});
  ASSERT_TRUE(a.start() && b.start() && c.start());
  ASSERT_TRUE(c.wait([&] { return positions_on(c) == 3; })) << "the last to come counts three\n" << c.screen();

  const Contact w1aw{"W1AW", "1B", "GA"}, k4aa{"K4AA", "2A", "CT"}, n5xx{"N5XX", "3F", "WI"};
  ASSERT_TRUE(a.log(w1aw));
  ASSERT_TRUE(b.log(k4aa));
  ASSERT_TRUE(c.log(n5xx));
  for (ClubPosition* p : {&a, &b, &c}) {
    ASSERT_TRUE(p->wait([&] { return p->counter() == 3 && p->panel_shows(w1aw) && p->panel_shows(k4aa); }))
        << p->name() << " has not every contact\n"
        << p->screen();
    EXPECT_TRUE(p->panel_shows(n5xx)) << p->screen();
  }
  // A call logged anywhere is a dupe everywhere; one logged nowhere is not.
  EXPECT_EQ(1, b.is_dupe("W1AW"));
  EXPECT_EQ(1, c.is_dupe("W1AW"));
  EXPECT_EQ(1, a.is_dupe("N5XX"));
  EXPECT_EQ(0, a.is_dupe("AB1C"));

  // An edit at A of B's contact, a delete at C of A's contact.
  const Contact k4aa_edited{"K4AA", "5A", "NFL"};
  ASSERT_TRUE(a.edit("K4AA", k4aa_edited));
  ASSERT_TRUE(c.remove("W1AW"));
  for (ClubPosition* p : {&a, &b, &c}) {
    ASSERT_TRUE(p->wait([&] {
      return p->counter() == 2 && p->panel_shows(k4aa_edited) && !p->panel_shows_call("W1AW");
    })) << p->name()
        << " has not the edit and the delete\n"
        << p->screen();
  }
  EXPECT_EQ(0, b.is_dupe("W1AW")) << "a deleted contact is no dupe";

  // Another band: its contacts travel too, and show where that band is on
  // the screen.
  const Contact ab1c{"AB1C", "1D", "SFL"};
  ASSERT_TRUE(c.change_band("40"));
  ASSERT_TRUE(c.log(ab1c));
  for (ClubPosition* p : {&a, &b}) {
    ASSERT_TRUE(p->change_band("40"));
    ASSERT_TRUE(p->wait([&] { return p->counter() == 1 && p->panel_shows(ab1c); })) << p->screen();
  }
  for (ClubPosition* p : {&a, &b, &c}) {
    ASSERT_TRUE(p->wait([&] { return waiting_at(*p) == 0; })) << p->screen();
    ASSERT_TRUE(p->quit());
  }

  const auto logs = a.log_files();
  ASSERT_EQ(1u, logs.count("fd20CW.log")) << "files: " << testing::PrintToString(a.file_names());
  EXPECT_EQ("K4AA N5XX", log_file_calls(logs.at("fd20CW.log")));
  ASSERT_EQ(1u, logs.count("fd40CW.log")) << "files: " << testing::PrintToString(a.file_names());
  EXPECT_EQ("AB1C", log_file_calls(logs.at("fd40CW.log")));
  EXPECT_EQ("", log_files_difference(logs, b.log_files())) << "A | B";
  EXPECT_EQ("", log_files_difference(logs, c.log_files())) << "A | C";
  for (ClubPosition* p : {&a, &b, &c}) {
    EXPECT_TRUE(p->folder().exists("vorak.sync")) << testing::PrintToString(p->file_names());
    EXPECT_FALSE(p->folder().exists("fd20CW.buf")) << "the club journal stands in for the log's own";
  }

  // A position that comes after all have gone is given the whole club log
  // (told the hub, the secret and its name by the environment).
  PositionSetup by_environment{"TENT-D", hub.url(), secrets.file("hub.secret")};
  by_environment.by_environment = true;
  ClubPosition& late = club.add(by_environment);
  ASSERT_TRUE(late.start());
  ASSERT_TRUE(late.wait([&] { return late.counter() == 2 && late.panel_shows(k4aa_edited) && late.panel_shows(n5xx); }))
      << late.screen();
  EXPECT_EQ(1, late.is_dupe("N5XX"));
  ASSERT_TRUE(late.quit());
  EXPECT_EQ("", log_files_difference(logs, late.log_files())) << "A | the late one";
}

// Sleeps until just past a second of the wall clock, where the program's
// key wait has most of a second to go before its clock pass.
void sleep_past_a_second() {
  timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  std::this_thread::sleep_for(std::chrono::nanoseconds(1000000000L - now.tv_nsec + 50000000L));
}

// The link is up while the banner shows; a contact that comes then is in the
// panel as soon as the main screen is, not at the clock's next pass.
TEST(ClubStart, AContactThatCameWhileTheBannerShowedIsInThePanelAtOnce) {
  NatsHub hub;
  Club club;
  ClubPosition& a = club.add({"TENT-A", hub.url(), ""});
  ClubPosition& b = club.add({"TENT-B", hub.url(), ""});
  ASSERT_TRUE(a.start());
  b.launch();
  ASSERT_TRUE(b.terminal().wait_for_text("ENTER to continue...")) << b.screen();
  ASSERT_TRUE(a.log({"W1AW"}));
  ASSERT_TRUE(a.wait([&] { return waiting_at(a) == 0; })) << a.screen();
  club.pump(300);  // at B's link by now
  sleep_past_a_second();
  b.terminal().send("\r");
  ASSERT_TRUE(b.wait([&] { return b.terminal().row_text(22, 3, 8) == "Search"; })) << b.screen();
  const auto shown = std::chrono::steady_clock::now();
  EXPECT_TRUE(b.wait([&] { return b.panel_shows_call("W1AW"); }, 400))
      << "not in the panel 400 ms after the main screen\n"
      << b.screen();
  ASSERT_TRUE(b.wait([&] { return b.panel_shows_call("W1AW"); })) << b.screen();
  std::printf("in the panel %.0f ms after the main screen\n",
              std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - shown).count());
  ASSERT_TRUE(a.quit() && b.quit());
}

}  // namespace
