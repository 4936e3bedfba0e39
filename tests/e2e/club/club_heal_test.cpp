// A hub that lost the club log, or part of it, healed by the positions that
// hold it: its store wiped with the hub stopped or the stream gone under a
// running hub, the hub put back from an old copy of its store, a fresh hub
// in its place, and a hub that holds another club's log. Every time, every
// contact any position showed ends in every position's log exactly once,
// the saved logs are the same bytes, and a position joining now takes it all.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "domain/club/club_change.h"
#include "e2e/club/club_position.h"
#include "e2e/club/raw_publisher.h"
#include "support/club_own_hub.h"
#include "support/log_calls.h"
#include "support/nats_hub.h"
#include "support/temp_folder.h"

namespace {

// Logs each call at the position, one after another.
bool log_all(ClubPosition& p, const std::vector<std::string>& calls, std::set<std::string>& shown) {
  for (const std::string& call : calls) {
    if (!p.log({call})) return false;
    shown.insert(call);
  }
  return true;
}

// A edits K1BB and B deletes K2AA; true once every position has both and
// C's panel shows the edit.
bool edit_and_delete(Club& club, ClubPosition& a, ClubPosition& b, ClubPosition& c, std::set<std::string>& shown) {
  if (!a.edit("K1BB", {"K1BB", "5A", "WMA"}) || !b.remove("K2AA")) return false;
  shown.erase("K2AA");
  converge_at(club, {&a, &b, &c}, static_cast<int>(shown.size()));
  return c.wait([&] { return c.panel_shows({"K1BB", "5A", "WMA"}); });
}

// Every position, and one that joins at `hub_url` now (with its secret
// file, when the hub gives each position its own), holds exactly the calls
// shown, each once, in logs of the same bytes; then all have quit.
void expect_one_club_log(Club& club, std::vector<ClubPosition*> positions, const std::set<std::string>& shown,
                         const std::string& hub_url, const std::string& late_secret = "") {
  const int count = static_cast<int>(shown.size());
  converge_at(club, positions, count);
  ClubPosition& late = club.add({late_secret.empty() ? "LATE" : "", hub_url, late_secret});
  ASSERT_TRUE(late.start());
  converge_at(club, {&late}, count);
  positions.push_back(&late);
  for (ClubPosition* p : positions) ASSERT_TRUE(p->quit()) << p->name();
  const auto logs = positions[0]->log_files();
  ASSERT_EQ(1u, logs.count("fd20CW.log")) << testing::PrintToString(positions[0]->file_names());
  size_t records = 0;
  EXPECT_EQ(shown, calls_in_log(logs.at("fd20CW.log"), records));
  EXPECT_EQ(shown.size(), records) << log_file_calls(logs.at("fd20CW.log"));
  for (ClubPosition* p : positions)
    EXPECT_EQ("", log_files_difference(logs, p->log_files())) << positions[0]->name() << " | " << p->name();
}

TEST(ClubHeal, AHubBackWithAnEmptyStoreIsHealedAndTheListeningPositionTakesNoStrangersContinuation) {
  // Three positions, four contacts; the hub stopped, its store removed and
  // started again; one position logs eight more.
  NatsHub hub;
  Club club;
  ClubPosition& a = club.add({"TENT-A", hub.url(), ""});
  ClubPosition& b = club.add({"TENT-B", hub.url(), ""});
  ClubPosition& c = club.add({"TENT-C", hub.url(), ""});
  ASSERT_TRUE(a.start() && b.start() && c.start());
  std::set<std::string> shown;
  ASSERT_TRUE(log_all(a, {"K1AA", "K2AA"}, shown) && log_all(b, {"K1BB", "K2BB"}, shown));
  converge_at(club, {&a, &b, &c}, 4);
  hub.stop();
  hub.wipe_store();
  hub.restart();
  ASSERT_TRUE(log_all(a, {"W1AA", "W2AA", "W3AA", "W4AA", "W5AA", "W6AA", "W7AA", "W8AA"}, shown));
  converge_at(club, {&a, &b, &c}, 12);
  for (ClubPosition* p : {&a, &b, &c})
    EXPECT_TRUE(p->wait_link("Hub: 3 positions")) << p->name() << "\n" << p->screen();
  expect_one_club_log(club, {&a, &b, &c}, shown, hub.url());
}

TEST(ClubHeal, AHubThatLostChangesGetsThemBackFromThePositions) {
  enum class Loss { kStoreWiped, kStreamDeletedUnderARunningHub, kOldCopyOfTheStore };
  struct Case {
    const char* what;
    Loss loss;
  };
  const Case cases[] = {
      {"the store wiped while the hub was stopped", Loss::kStoreWiped},
      {"the stream gone under a running hub", Loss::kStreamDeletedUnderARunningHub},
      {"the hub put back from an old copy of its store", Loss::kOldCopyOfTheStore},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    NatsHub hub;
    TempFolder backup;
    Club club;
    ClubPosition& a = club.add({"TENT-A", hub.url(), ""});
    ClubPosition& b = club.add({"TENT-B", hub.url(), ""});
    ClubPosition& c = club.add({"TENT-C", hub.url(), ""});
    ASSERT_TRUE(a.start() && b.start() && c.start());
    std::set<std::string> shown;
    ASSERT_TRUE(log_all(a, {"K1AA", "K2AA"}, shown) && log_all(b, {"K1BB"}, shown));
    converge_at(club, {&a, &b, &c}, 3);
    if (k.loss == Loss::kOldCopyOfTheStore) {
      hub.stop();
      hub.copy_store(backup.file("store"));
      hub.restart();
    }
    // Changes the hub acknowledged: new contacts, an edit, a delete.
    ASSERT_TRUE(log_all(c, {"N1CC", "N2CC"}, shown) && log_all(b, {"N3BB"}, shown));
    converge_at(club, {&a, &b, &c}, 6);
    ASSERT_TRUE(edit_and_delete(club, a, b, c, shown)) << club.screens();
    switch (k.loss) {
      case Loss::kStoreWiped:
        hub.stop();
        hub.wipe_store();
        hub.restart();
        break;
      case Loss::kStreamDeletedUnderARunningHub:
        ASSERT_TRUE(RawPublisher(hub.url(), "").delete_stream("VORAK"));
        break;
      case Loss::kOldCopyOfTheStore:
        hub.stop();
        hub.restore_store(backup.file("store"));
        hub.restart();
        break;
    }
    // Logging goes on at one position after the loss.
    ASSERT_TRUE(log_all(b, {"W1BB", "W2BB"}, shown));
    converge_at(club, {&a, &b, &c}, 7);
    for (ClubPosition* p : {&a, &b, &c})
      EXPECT_TRUE(p->wait([&] { return p->panel_shows({"K1BB", "5A", "WMA"}); })) << p->name() << "\n" << p->screen();
    expect_one_club_log(club, {&a, &b, &c}, shown, hub.url());
  }
}

// The club's own hub, each position with its own secret: a position may
// publish only on its own subjects, and heals on its heal subject.
TEST(ClubHeal, AClubsOwnHubWhoseStoreWasWipedIsHealedByPositionsWithTheirOwnSecrets) {
  ClubOwnHub hub(VORAK_BIN, "TENT-A,TENT-B,TENT-C,LATE");
  Club club;
  ClubPosition& a = club.add({"", hub.url(), hub.secret("TENT-A")});
  ClubPosition& b = club.add({"", hub.url(), hub.secret("TENT-B")});
  ClubPosition& c = club.add({"", hub.url(), hub.secret("TENT-C")});
  ASSERT_TRUE(a.start() && b.start() && c.start());
  std::set<std::string> shown;
  ASSERT_TRUE(log_all(a, {"K1AA", "K2AA"}, shown) && log_all(b, {"K1BB"}, shown) && log_all(c, {"N1CC"}, shown));
  converge_at(club, {&a, &b, &c}, 4);
  ASSERT_TRUE(edit_and_delete(club, a, b, c, shown)) << club.screens();
  hub.stop();
  hub.wipe_store();
  hub.restart();
  ASSERT_TRUE(log_all(b, {"W1BB", "W2BB"}, shown));
  converge_at(club, {&a, &b, &c}, 5);
  for (ClubPosition* p : {&a, &b, &c}) {
    EXPECT_TRUE(p->wait([&] { return p->panel_shows({"K1BB", "5A", "WMA"}); })) << p->name() << "\n" << p->screen();
    EXPECT_TRUE(p->wait_link("Hub: 3 positions")) << p->name() << "\n" << p->screen();
  }
  expect_one_club_log(club, {&a, &b, &c}, shown, hub.url(), hub.secret("LATE"));
}

TEST(ClubHeal, AFreshHubOnAnotherPortTakesTheWholeClubLogFromThePositions) {
  std::unique_ptr<NatsHub> hub(new NatsHub);
  Club club;
  ClubPosition& a = club.add({"TENT-A", hub->url(), ""});
  ClubPosition& b = club.add({"TENT-B", hub->url(), ""});
  ASSERT_TRUE(a.start() && b.start());
  std::set<std::string> shown;
  ASSERT_TRUE(log_all(a, {"K1AA", "K2AA"}, shown) && log_all(b, {"K1BB"}, shown));
  converge_at(club, {&a, &b}, 3);
  hub->kill_now();
  ASSERT_TRUE(log_all(a, {"W1AA"}, shown)) << "a position goes on logging alone";
  ASSERT_TRUE(a.quit() && b.quit());
  // The club's hub is started on another laptop: the positions are pointed at it.
  NatsHub fresh;
  ASSERT_NE(fresh.url(), hub->url());
  ClubPosition& a2 = club.add({"TENT-A", fresh.url(), ""});
  ClubPosition& b2 = club.add({"TENT-B", fresh.url(), ""});
  a2.use_folder_of(a);
  b2.use_folder_of(b);
  ASSERT_TRUE(a2.start() && b2.start());
  expect_one_club_log(club, {&a2, &b2}, shown, fresh.url());
}

// Each healing position sends every change it holds, under the change's own
// identity: the hub keeps the first copy of each and drops the others.
TEST(ClubHeal, PositionsHealingAtOnceLeaveEachChangeInTheStreamOnce) {
  NatsHub hub;
  Club club;
  ClubPosition& a = club.add({"TENT-A", hub.url(), ""});
  ClubPosition& b = club.add({"TENT-B", hub.url(), ""});
  ClubPosition& c = club.add({"TENT-C", hub.url(), ""});
  ASSERT_TRUE(a.start() && b.start() && c.start());
  std::set<std::string> shown;
  ASSERT_TRUE(log_all(a, {"K1AA", "K2AA", "K3AA"}, shown) && log_all(b, {"K1BB", "K2BB"}, shown) &&
              log_all(c, {"K1CC"}, shown));
  converge_at(club, {&a, &b, &c}, 6);
  ASSERT_TRUE(c.edit("K1BB", {"K1BB", "5A", "WMA"}));
  for (ClubPosition* p : {&a, &b, &c})
    ASSERT_TRUE(p->wait([&] { return p->panel_shows({"K1BB", "5A", "WMA"}); })) << p->name() << "\n" << p->screen();
  hub.stop();
  hub.wipe_store();
  hub.restart();
  RawPublisher reader(hub.url(), "");
  ASSERT_TRUE(club.wait([&] { return reader.stream_messages("VORAK") >= 7; })) << club.screens();
  converge_at(club, {&a, &b, &c}, 6);
  for (ClubPosition* p : {&a, &b, &c})
    EXPECT_TRUE(p->wait_link("Hub: 3 positions")) << p->name() << "\n" << p->screen();
  // Time for every position's copies to reach the hub.
  club.pump(2000);
  EXPECT_EQ(7u, reader.stream_messages("VORAK")) << "six contacts and the last edit, once each";
  for (ClubPosition* p : {&a, &b, &c}) {
    EXPECT_TRUE(p->panel_shows({"K1BB", "5A", "WMA"})) << p->name() << "\n" << p->screen();
    EXPECT_EQ(std::string::npos, p->link_row().find("bad")) << "another's copy is no stranger's\n" << p->link_row();
  }
  expect_one_club_log(club, {&a, &b, &c}, shown, hub.url());
}

// The shared identity of a heal copy is no secret: a stranger that puts a
// message under it first has the hub drop every position's copy as a
// duplicate. Each position sees what the stream holds there and sends its
// copy again under an id of its own.
TEST(ClubHeal, AHealCopyWhoseIdAnotherMessageTookFirstIsSentAgainUnderAnIdOfItsOwn) {
  NatsHub hub;
  Club club;
  ClubPosition& a = club.add({"TENT-A", hub.url(), ""});
  ClubPosition& b = club.add({"TENT-B", hub.url(), ""});
  ASSERT_TRUE(a.start() && b.start());
  std::set<std::string> shown;
  ASSERT_TRUE(log_all(b, {"K1BB"}, shown) && log_all(a, {"K1AA", "K2AA"}, shown));
  converge_at(club, {&a, &b}, 3);
  // A's last change, as anyone reading the stream sees it.
  const std::vector<uint8_t> last = RawPublisher(hub.url(), "").last_message("VORAK", "vorak.log.TENT-A");
  Change change;
  ASSERT_TRUE(decode_change(last.data(), last.size(), change).ok());
  ASSERT_TRUE(a.quit() && b.quit());
  hub.stop();
  hub.wipe_store();
  hub.restart();
  {
    // Before any position is back, the stream is made and the id taken.
    RawPublisher stranger(hub.url(), "");
    ASSERT_TRUE(stranger.make_stream("VORAK", "vorak.log.>", ""));
    const std::string garbage = "garbage";
    ASSERT_NE(0u, stranger.publish("vorak.log.EVIL", change_id_text(change.id),
                                   std::vector<uint8_t>(garbage.begin(), garbage.end())));
  }
  ClubPosition& a2 = club.add({"TENT-A", hub.url(), ""});
  ClubPosition& b2 = club.add({"TENT-B", hub.url(), ""});
  a2.use_folder_of(a);
  b2.use_folder_of(b);
  ASSERT_TRUE(a2.start() && b2.start());
  converge_at(club, {&a2, &b2}, 3);
  for (ClubPosition* p : {&a2, &b2}) {
    EXPECT_TRUE(p->wait([&] { return p->panel_shows_call("K2AA"); })) << p->name() << "\n" << p->screen();
    // The stranger's message, and the copy it took the id of.
    EXPECT_TRUE(p->wait([&] { return number_before(p->link_row(), "bad") == 2; })) << p->link_row();
  }
  expect_one_club_log(club, {&a2, &b2}, shown, hub.url());
}

TEST(ClubHeal, AHubHoldingAnotherClubLogIsToldAndNothingIsShared) {
  NatsHub hub;
  Club club;
  ClubPosition& a = club.add({"TENT-A", hub.url(), ""});
  ASSERT_TRUE(a.start());
  std::set<std::string> shown;
  ASSERT_TRUE(log_all(a, {"K1AA"}, shown));
  converge_at(club, {&a}, 1);
  ASSERT_TRUE(a.quit());
  // Next year's Field Day made its club log on the hub; this folder is last year's.
  hub.stop();
  hub.wipe_store();
  hub.restart();
  ClubPosition& other = club.add({"TENT-X", hub.url(), ""});
  ASSERT_TRUE(other.start());
  ASSERT_TRUE(other.log({"W9XX"}));
  ClubPosition& again = club.add({"TENT-A", hub.url(), ""});
  again.use_folder_of(a);
  ASSERT_TRUE(again.start());
  EXPECT_TRUE(again.wait_link("Hub: holds another club log")) << again.screen();
  ASSERT_TRUE(again.log({"N1AA"}));
  club.pump(1500);
  EXPECT_EQ(1, other.counter()) << "nothing of the old folder reaches the new club log\n" << other.screen();
  EXPECT_FALSE(again.panel_shows_call("W9XX")) << again.screen();
  ASSERT_TRUE(other.quit() && again.quit());
}

}  // namespace
