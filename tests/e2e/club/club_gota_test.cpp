// The club's GOTA station as a position of the club log, through a real hub:
// it and a main position log the same call on the same band and mode, each
// duped among its own station's contacts, and the submission of every
// position (a late joiner's too) holds both under their stations' calls.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/club/club_position.h"
#include "support/cabrillo_lines.h"
#include "support/log_calls.h"
#include "support/nats_hub.h"

namespace {

// The layout byte of a position's vorak.sync (after its four-byte magic).
int state_layout(const ClubPosition& p) {
  const std::vector<uint8_t> state = p.folder().read("vorak.sync");
  return state.size() > 4 ? state[4] : -1;
}

// The call that a settings file names.
std::string settings_call(const std::vector<uint8_t>& settings) {
  std::string call;
  for (size_t i = 0; i < 11 && i < settings.size() && settings[i] != 0; ++i) call += static_cast<char>(settings[i]);
  return call;
}

TEST(ClubGota, TheGotaStationAndAMainPositionLogOneCallApartAndEveryPositionSubmitsBoth) {
  NatsHub hub;
  Club club;
  ClubPosition& main = club.add({"TENT-A", hub.url(), ""});
  ClubPosition& gota = club.add({"TENT-G", hub.url(), "", QVORAK_BIN, false, {"VORAK_GOTA=w9gta"}});
  ASSERT_TRUE(main.start() && gota.start());
  ASSERT_TRUE(gota.wait_link("GOTA, Hub: 2 positions"));
  EXPECT_NE(std::string::npos, gota.terminal().row_text(3).find("W9GTA")) << gota.screen();
  // The club's station, set at the main position: the GOTA station keeps its call.
  ASSERT_TRUE(main.set_station_field('1', "W9FD"));
  ASSERT_TRUE(main.set_station_field('c', "3A"));
  ASSERT_TRUE(main.set_station_field('s', "IL"));
  ASSERT_TRUE(gota.wait([&] { return gota.station() == "W9GTA 3A IL"; })) << gota.screen();

  ASSERT_TRUE(main.log({"K1AR", "2A", "CT"}));
  ASSERT_TRUE(main.wait_link("Hub: 2 positions"));  // stored by the hub
  club.pump(1000);
  EXPECT_EQ(0, gota.is_dupe("K1AR")) << "the main station's K1AR is no dupe at the GOTA station";
  ASSERT_TRUE(gota.log({"K1AR", "3A", "IL"}));
  ASSERT_TRUE(gota.wait_link("GOTA, Hub: 2 positions"));
  club.pump(1000);
  EXPECT_EQ(1, main.counter()) << "the GOTA station's K1AR is not in the main station's log\n" << main.screen();
  EXPECT_EQ(1, gota.counter()) << gota.screen();

  // Each station's own earlier contact is its dupe, and the box names it.
  EXPECT_EQ(1, main.is_dupe("K1AR"));
  PtyTerminal& g = gota.terminal();
  g.send("k1ar\r");
  ASSERT_TRUE(gota.wait([&] { return g.row_text(22, 3, 8) == "Dupe! "; })) << gota.screen();
  EXPECT_EQ("logged by GOTA W9GTA at TENT-G", g.row_text(13, 34, 63));
  g.send("\r");
  ASSERT_TRUE(gota.wait([&] { return g.row_text(22, 3, 8) == "Search"; })) << gota.screen();
  ASSERT_TRUE(main.quit() && gota.quit());

  // The GOTA position starts again from its folder's club files alone.
  ASSERT_TRUE(gota.start());
  EXPECT_EQ(1, gota.counter()) << gota.screen();
  EXPECT_EQ(1, gota.is_dupe("K1AR"));
  ASSERT_TRUE(gota.quit());

  // A late joiner takes the GOTA contact as the GOTA station's.
  ClubPosition& late = club.add({"TENT-C", hub.url(), ""});
  ASSERT_TRUE(late.start());
  ASSERT_TRUE(late.wait_link("Hub: 1 position"));
  club.pump(500);
  EXPECT_EQ(1, late.counter()) << late.screen();
  ASSERT_TRUE(late.quit());

  // Every position's folder: the main station's log and settings at its
  // top, the GOTA station's in gota/ with its call in gota/vorak.cfg; the
  // GOTA position's club files beside its own folder.
  for (const ClubPosition* p : {&main, &gota, &late}) {
    EXPECT_EQ("K1AR", log_file_calls(p->folder().read("fd20CW.log"))) << p->name();
    EXPECT_EQ("K1AR", log_file_calls(p->folder().read("gota/fd20CW.log"))) << p->name();
    EXPECT_EQ(main.folder().read("gota/fd20CW.log"), p->folder().read("gota/fd20CW.log")) << p->name();
    EXPECT_EQ(main.folder().read("fd20CW.log"), p->folder().read("fd20CW.log")) << p->name();
    EXPECT_EQ("W9GTA", settings_call(p->folder().read("gota/vorak.cfg"))) << p->name();
    EXPECT_EQ("W9FD", settings_call(p->folder().read("vorak.cfg"))) << p->name();
    EXPECT_EQ(4, state_layout(*p)) << p->name();
  }
  EXPECT_TRUE(gota.folder().read("gota/vorak.sync").empty()) << "the club's files are not in the GOTA folder";

  // Every position's submission is the same, the GOTA position's too.
  const PlainRun at_main = main.cabrillo();
  ASSERT_EQ(0, at_main.exit_status) << at_main.err;
  EXPECT_EQ((std::vector<std::string>{"QSO: W9FD K1AR", "QSO: W9GTA K1AR"}), qso_lines_of(at_main.out, "K1AR"))
      << at_main.out;
  for (const ClubPosition* p : {&gota, &late}) {
    const PlainRun run = p->cabrillo();
    ASSERT_EQ(0, run.exit_status) << p->name() << ": " << run.err;
    EXPECT_EQ(at_main.out, run.out) << p->name();
  }
}

}  // namespace
