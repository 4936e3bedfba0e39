// One station's data for the whole club, and who is where, end to end: the
// real programs in pseudo-terminals on a real hub. The club's call, class
// and section set at one position are every position's and a late
// joiner's, and every folder's Cabrillo log says so; two positions on one
// band and mode see the warning in bright until one of them moves; a hub
// that lost its store gets the station back from the positions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/club/club_position.h"
#include "support/nats_hub.h"

namespace {

constexpr const char* kToken = "vorak-5ea1ed0c";

std::string trimmed(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// The Cabrillo log of a folder, asking for nothing unusual.
PlainRun cabrillo_of(const ClubPosition& p) {
  return run_without_terminal(QVORAK_BIN,
                              {"--cabrillo", "--set", "CATEGORY-OPERATOR=MULTI-OP", "--set", "EMAIL=fd@example.org"},
                              p.folder().path());
}

// Its lines up to the first QSO line, and its QSO lines.
struct CabrilloParts {
  std::string header;
  std::vector<std::string> contacts;
};
CabrilloParts parts_of(const std::string& log) {
  CabrilloParts parts;
  size_t at = 0;
  while (at < log.size()) {
    const size_t end = log.find('\n', at);
    const std::string line = log.substr(at, end == std::string::npos ? std::string::npos : end - at);
    at = end == std::string::npos ? log.size() : end + 1;
    if (line.compare(0, 4, "QSO:") == 0)
      parts.contacts.push_back(line);
    else if (parts.contacts.empty() && line.compare(0, 12, "CREATED-BY: ") != 0)
      parts.header += line + "\n";
  }
  return parts;
}

TEST(ClubStation, TheClubsCallSetAtOnePositionIsTheHeaderAtEveryPositionAndALateJoiner) {
  NatsHub hub(HubSettings{kToken, ""});
  TempFolder secrets;
  write_secret_file(secrets.file("hub.secret"), kToken);
  Club club;
  ClubPosition& a = club.add({"TENT-A", hub.url(), secrets.file("hub.secret")});
  ClubPosition& b = club.add({"TENT-B", hub.url(), secrets.file("hub.secret"), VORAK_BIN});
  ASSERT_TRUE(a.start() && b.start());
  ASSERT_TRUE(a.wait_link("Hub: 2 positions") && b.wait_link("Hub: 2 positions"));
  ASSERT_TRUE(b.log({"K1AR", "1D", "NH"}));
  EXPECT_EQ("N0CAL 1E NFL", a.station());

  // Set at A, typed over the old texts.
  ASSERT_TRUE(a.set_station_field('1', "W9FD"));
  ASSERT_TRUE(a.set_station_field('c', "3A"));
  ASSERT_TRUE(a.set_station_field('s', "IL"));
  EXPECT_EQ("W9FD 3A IL", a.station());
  ASSERT_TRUE(b.wait([&] { return b.station() == "W9FD 3A IL"; })) << "B never took the club's station\n" << b.screen();
  EXPECT_EQ("BBBB", b.terminal().row_looks(3, 12, 15)) << "shown as the station's fields are";
  ASSERT_TRUE(a.log({"N5XX", "5A", "STX"}));
  ASSERT_TRUE(b.wait([&] { return b.counter() == 2 && changes_waiting(a) == 0 && changes_waiting(b) == 0; }))
      << club.screens();
  ASSERT_TRUE(a.quit() && b.quit());

  // A position that joins after all have gone, its folder new.
  ClubPosition& late = club.add({"TENT-C", hub.url(), secrets.file("hub.secret")});
  ASSERT_TRUE(late.start());
  ASSERT_TRUE(late.wait([&] { return late.station() == "W9FD 3A IL" && late.counter() == 2; })) << late.screen();
  ASSERT_TRUE(late.quit());

  // Every folder's submission, made without the hub, is the club's.
  const PlainRun at_a = cabrillo_of(a);
  ASSERT_EQ(0, at_a.exit_status) << at_a.err;
  const CabrilloParts of_a = parts_of(at_a.out);
  for (const char* line : {"CALLSIGN: W9FD\n", "LOCATION: IL\n"})
    EXPECT_NE(std::string::npos, of_a.header.find(line)) << line << of_a.header;
  ASSERT_EQ(2u, of_a.contacts.size()) << at_a.out;
  for (const std::string& contact : of_a.contacts)
    EXPECT_NE(std::string::npos, contact.find(" W9FD          3A   IL   ")) << contact;
  for (ClubPosition* p : {&b, &late}) {
    const PlainRun run = cabrillo_of(*p);
    ASSERT_EQ(0, run.exit_status) << p->name() << ": " << run.err;
    const CabrilloParts parts = parts_of(run.out);
    EXPECT_EQ(of_a.header, parts.header) << p->name();
    EXPECT_EQ(of_a.contacts, parts.contacts) << p->name();
  }
}

// Whether the link row names `other` on the band and mode, and is bright
// from its first cell to the end of the words.
bool warns_of(ClubPosition& p, const std::string& other, const std::string& band_mode) {
  const std::string row = trimmed(p.link_row());
  if (row.find(", " + other + " on " + band_mode) == std::string::npos) return false;
  return p.terminal().row_looks(2, 3, 2 + static_cast<int>(row.size())) == std::string(row.size(), 'B');
}

// The link row counts the positions, in the normal attribute, and warns of none.
bool calm(ClubPosition& p, int positions) {
  const std::string row = trimmed(p.link_row());
  return row == "Hub: " + std::to_string(positions) + " positions" &&
         p.terminal().row_looks(2, 3, 2 + static_cast<int>(row.size())) == std::string(row.size(), '.');
}

TEST(ClubStation, TwoPositionsOnOneBandAndModeSeeTheWarningInBrightUntilOneMoves) {
  NatsHub hub;
  Club club;
  ClubPosition& a = club.add({"TENT-A", hub.url(), ""});
  ClubPosition& b = club.add({"TENT-B", hub.url(), ""});
  ClubPosition& c = club.add({"TENT-C", hub.url(), ""});
  ASSERT_TRUE(a.start() && b.start());
  // Both start on 20 CW.
  ASSERT_TRUE(a.wait([&] { return warns_of(a, "TENT-B", "20 CW"); })) << a.screen();
  ASSERT_TRUE(b.wait([&] { return warns_of(b, "TENT-A", "20 CW"); })) << b.screen();

  ASSERT_TRUE(b.change_band("40"));
  ASSERT_TRUE(a.wait([&] { return calm(a, 2); })) << a.screen();
  ASSERT_TRUE(b.wait([&] { return calm(b, 2); })) << b.screen();

  // A third joins and goes to 40 CW: B is warned of it, A is not.
  ASSERT_TRUE(c.start());
  ASSERT_TRUE(c.change_band("40"));
  ASSERT_TRUE(b.wait([&] { return warns_of(b, "TENT-C", "40 CW"); })) << b.screen();
  ASSERT_TRUE(c.wait([&] { return warns_of(c, "TENT-B", "40 CW"); })) << c.screen();
  ASSERT_TRUE(a.wait([&] { return calm(a, 3); })) << a.screen();

  // One that leaves is no longer where it was, at once.
  ASSERT_TRUE(c.quit());
  ASSERT_TRUE(b.wait([&] { return calm(b, 2); })) << b.screen();
  ASSERT_TRUE(a.quit() && b.quit());
}

TEST(ClubStation, AHubThatLostItsStoreGetsTheClubsStationBackFromThePositions) {
  NatsHub hub;
  Club club;
  ClubPosition& a = club.add({"TENT-A", hub.url(), ""});
  ClubPosition& b = club.add({"TENT-B", hub.url(), ""});
  ASSERT_TRUE(a.start() && b.start());
  ASSERT_TRUE(a.set_station_field('1', "W9FD"));
  ASSERT_TRUE(b.wait([&] { return b.station() == "W9FD 1E NFL"; })) << b.screen();
  ASSERT_TRUE(a.log({"K1AR", "1D", "NH"}));
  ASSERT_TRUE(b.wait([&] { return b.counter() == 1 && changes_waiting(a) == 0; })) << club.screens();

  hub.stop();
  hub.wipe_store();
  hub.restart();
  for (ClubPosition* p : {&a, &b}) ASSERT_TRUE(p->wait_link("Hub: 2 positions")) << p->screen();
  ClubPosition& late = club.add({"TENT-C", hub.url(), ""});
  ASSERT_TRUE(late.start());
  ASSERT_TRUE(late.wait([&] { return late.station() == "W9FD 1E NFL" && late.counter() == 1; })) << late.screen();
  ASSERT_TRUE(a.quit() && b.quit() && late.quit());
}

}  // namespace
