// The club log at one position, on the test double: a fake hub link whose
// stream the test fills, and the real ClubWork, entry loop and files.
#include "commands/club_work.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "commands/club_work_core.h"
#include "domain/club/club_log.h"
#include "domain/club/club_message_id.h"
#include "domain/logs/program_files.h"
#include "domain/settings/settings_file.h"
#include "platform/hub/hub_link.h"
#include "screen/link_row.h"
#include "support/entry_fixture.h"
#include "support/screen_text.h"

namespace {

// One stream kept in memory, as the hub keeps it.
struct FakeStream {
  std::vector<HubDelivery> messages;
  uint64_t append(const std::string& subject, const std::string& id, const std::vector<uint8_t>& data) {
    messages.push_back({subject, id, data, messages.size() + 1, 0});
    return messages.size();
  }
};

// A hub link that does only what the test tells it: what this position
// publishes waits in `sent` until the test stores it in the stream.
class FakeLink : public HubLink {
 public:
  explicit FakeLink(FakeStream& stream) : stream_(stream) {}
  void start(uint64_t after) override {
    started = true;
    delivered_ = after;
  }
  uint64_t publish(const std::string& subject, const std::string& id, const std::vector<uint8_t>& data) override {
    sent.push_back({++tickets_, subject, id, data});
    return tickets_;
  }
  HubNews take_news() override {
    HubNews news;
    news.acks = std::move(acks_);
    acks_.clear();
    for (; !holding && delivered_ < stream_.messages.size(); ++delivered_) {
      news.deliveries.push_back(stream_.messages[delivered_]);
      news.deliveries.back().reception = reception_;
    }
    return news;
  }
  void follow_club(uint64_t, int64_t) override {}
  std::vector<uint64_t> send_ahead(const std::vector<HubChange>& changes) override {
    std::vector<uint64_t> tickets;
    for (const HubChange& change : changes) {
      sent.insert(sent.begin() + static_cast<long>(tickets.size()),
                  Sent{++tickets_, change.subject, change.change_id, change.data});
      tickets.push_back(tickets_);
    }
    status_.lost_changes = false;
    return tickets;
  }
  uint64_t receive_again(uint64_t after) override {
    delivered_ = after;
    return ++reception_;
  }
  HubLinkStatus status() const override { return status_; }

  // Stores what was sent in the stream and answers it.
  void store_sent() {
    for (const Sent& s : sent) acks_.push_back({s.ticket, stream_.append(s.subject, s.id, s.data), false, {}});
    sent.clear();
  }
  struct Sent {
    uint64_t ticket;
    std::string subject, id;
    std::vector<uint8_t> data;
  };
  std::vector<Sent> sent;
  bool started = false;
  bool holding = false;  // the stream's messages are not handed over
  HubLinkStatus status_;
  std::vector<HubAck> acks_;

 private:
  FakeStream& stream_;
  uint64_t reception_ = 0;
  uint64_t tickets_ = 0;
  size_t delivered_ = 0;
};

// Another position of the club, with a club log of its own that follows the stream.
struct Remote {
  Remote(FakeStream& stream_in, const std::string& name, uint64_t instance) : stream(stream_in), club(name, instance) {}
  void follow() {
    for (; seen < stream.messages.size(); ++seen) {
      const HubDelivery& d = stream.messages[seen];
      club.deliver({d.subject, d.change_id, d.data, d.sequence});
    }
  }
  void send(const Prepared& prepared) {
    ASSERT_TRUE(prepared.ok()) << prepared.why.reason;
    const Committed committed = club.commit(prepared.local);
    stream.append(committed.publish.subject_tail, committed.publish.message_id, committed.publish.data);
    follow();
  }
  // A contact at 18:`minute` on 28 June 2026; `gota_call` names the GOTA
  // station's call when `log` is one of its logs.
  void log(LogRef log, const std::string& call, int minute = 5, const std::string& gota_call = "") {
    follow();
    LoggedContact c{};
    copy_text(c.OPERATOR, "OPS");
    copy_text(c.LOGGER, "LOGS");
    copy_text(c.CALL, call.c_str());
    copy_text(c.CLASS, "3A");
    copy_text(c.SECTION, "GA");
    c.OUTHR = 18;
    c.OUTMN = static_cast<int8_t>(minute);
    c.OUTMM = 6;
    c.OUTDD = 28;
    c.OUTYY = 126;
    ClubRecord record{};
    encode_contact(c, record.data());
    send(club.prepare_log(log, record, gota_call));
  }
  void remove(LogRef log, int index) {
    follow();
    send(club.prepare_delete(log, index));
  }
  FakeStream& stream;
  ClubLog club;
  size_t seen = 0;
};

// A position on the test double with its club work, as start-up leaves it;
// the club's GOTA station when a GOTA call is given.
struct ClubSession {
  explicit ClubSession(const std::string& gota_call = "") {
    session.state.gota_call = gota_call;
    start();
  }
  ~ClubSession() { stop(true); }
  void start(uint64_t instance = 0x1111) {
    link.reset(new FakeLink(stream));
    work.reset(new ClubWork("ALPHA", instance, session.platform, *link));
    ASSERT_TRUE(work->open().ok());
    work->start_link();
    session.state.background = {work.get()};
    session.state.keeper = work.get();
    session.state.dupes_elsewhere = work.get();
    load_current_log(session.state);
    show_main_screen(session);
  }
  // As the program ends, or (cleanly = false) as a crash leaves the folder.
  void stop(bool cleanly) {
    if (!work) return;
    if (cleanly) work->finish(session.state);
    session.state.keeper = &session.state.own_journal;
    session.state.dupes_elsewhere = &session.state.sister_calls;
    session.state.background.clear();
    release_list(session.state.list);
    work.reset();
  }
  LogRef here() const {
    return {club_band_index(session.state.form.fields[kBandField].text),
            club_mode_index(session.state.form.fields[kModeField].text)};
  }
  std::string panel_call(int row) { return row_text(session.console(), row, 23, 32); }
  std::string hub_words() {
    return row_text(session.console(), kLinkRow, kLinkHubColumn, kLinkHubColumn + kLinkHubWidth - 1);
  }

  FakeStream stream;
  Session session;
  std::unique_ptr<FakeLink> link;
  std::unique_ptr<ClubWork> work;
};

std::string trimmed(std::string text) { return text.substr(0, text.find_last_not_of(' ') + 1); }

TEST(ClubWork, ADeliveryIsInThePanelAndTheCounterAndADupeAtTheCallField) {
  ClubSession c;
  ASSERT_TRUE(c.here().valid());
  Remote bravo(c.stream, "BRAVO", 0x2222);
  ScriptedPlatform& p = c.session.platform;
  p.then([&] { bravo.log(c.here(), "W1AW"); }).wait_seconds(1);
  std::string panel, counter;
  p.then([&] {
    panel = trimmed(c.panel_call(17));
    counter = trimmed(row_text(c.session.console(), 5, 71, 75));
  });
  p.keys("w1aw\r");
  std::string status;
  p.then([&] { status = row_text(c.session.console(), 22, 3, 8); });
  run_entry_loop(c.session.state);
  EXPECT_EQ("W1AW", panel);
  EXPECT_EQ("1", counter);
  EXPECT_EQ("Dupe! ", status);
  EXPECT_EQ(1, c.session.state.list.counted());
}

// Phone is one mode in the club log too: another position's FM contact,
// not yet in any file here, makes its call a dupe on SSB of the same band,
// and not on another band.
TEST(ClubWork, AnotherPositionsFmContactIsADupeOnSsbOfTheSameBand) {
  ClubSession c;
  copy_text(c.session.state.form.fields[kModeField].text, "SSB");
  load_current_log(c.session.state);
  const LogRef ssb = c.here();
  ASSERT_TRUE(ssb.valid());
  Remote bravo(c.stream, "BRAVO", 0x2222);
  bravo.log({ssb.band, club_mode_index("FM")}, "W1AW");
  bravo.log({ssb.band == 0 ? 1 : 0, club_mode_index("FM")}, "K1AR");
  ScriptedPlatform& p = c.session.platform;
  p.wait_seconds(1);
  std::string dupe_status, dupe_line, other_status;
  p.keys("w1aw\r");
  p.then([&] {
    dupe_status = row_text(c.session.console(), 22, 3, 8);
    dupe_line = row_text(c.session.console(), 16, 1, 80);
  });
  p.keys(" ");
  p.keys("k1ar\r");
  p.then([&] { other_status = row_text(c.session.console(), 22, 3, 8); });
  run_entry_loop(c.session.state);
  EXPECT_EQ("Dupe! ", dupe_status);
  EXPECT_NE(std::string::npos, dupe_line.find("FM")) << dupe_line;
  EXPECT_NE("Dupe! ", other_status) << "another band's FM contact is no dupe";
  EXPECT_EQ(0, c.session.state.list.counted()) << "the SSB log holds nothing";
}

// A call that two positions logged apart on FM is in the club's FM log
// twice: typed on SSB, its dupe display shows the earlier contact, the one
// that makes the new one a dupe, with the position that logged it.
TEST(ClubWork, APhoneDupeOfACallLoggedTwiceShowsTheEarlierContact) {
  ClubSession c;
  copy_text(c.session.state.form.fields[kModeField].text, "SSB");
  load_current_log(c.session.state);
  const LogRef fm{c.here().band, club_mode_index("FM")};
  ASSERT_TRUE(fm.valid());
  Remote bravo(c.stream, "BRAVO", 0x2222), charlie(c.stream, "CHARLIE", 0x3333);
  bravo.log(fm, "W1AW", 5);
  charlie.log(fm, "W1AW", 7);
  ScriptedPlatform& p = c.session.platform;
  p.wait_seconds(1);
  std::string time, by;
  p.keys("w1aw\r");
  p.then([&] {
    time = row_text(c.session.console(), 16, 13, 20);
    by = trimmed(row_text(c.session.console(), 13, 34, 64));
  });
  p.keys(" ");
  run_entry_loop(c.session.state);
  EXPECT_EQ("18:05:00", time);
  EXPECT_EQ("logged at BRAVO", by);
}

TEST(ClubWork, APanelCoveredByTheScoreIsDrawnOnlyOnceTheScoreHasGone) {
  ClubSession c;
  Remote bravo(c.stream, "BRAVO", 0x2222);
  ScriptedPlatform& p = c.session.platform;
  p.alt('u').keys("s").wait_seconds(1);
  std::string under_score;
  p.then([&] { bravo.log(c.here(), "W1AW"); }).wait_seconds(2);
  p.then([&] { under_score = row_text(c.session.console(), 17, 3, 78); });
  p.keys(" ").wait_seconds(1);
  std::string after;
  p.then([&] { after = trimmed(c.panel_call(17)); });
  run_entry_loop(c.session.state);
  EXPECT_NE(std::string::npos, under_score.find("Total Score")) << under_score;
  EXPECT_EQ(std::string::npos, under_score.find("W1AW")) << under_score;
  EXPECT_EQ("W1AW", after);
}

TEST(ClubWork, TheCallBeingTypedAndTheContactBeingEditedStayAsTheyAre) {
  ClubSession c;
  Remote bravo(c.stream, "BRAVO", 0x2222);
  ScriptedPlatform& p = c.session.platform;
  // A call half typed when a contact arrives: the field and the cursor stay.
  p.keys("k4a").then([&] { bravo.log(c.here(), "W1AW"); }).wait_seconds(1);
  std::string typed;
  int column = 0;
  p.then([&] {
    typed = row_text(c.session.console(), 22, 16, 26);
    column = c.session.console().wherex();
  });
  p.keys("a\r2a\rct\r").wait_seconds(1);
  // W1AW shown in the dupe display while BRAVO deletes it: the display and
  // the contact it shows stay; the deletion asked for here is refused.
  p.keys("w1aw\r").then([&] { bravo.remove(c.here(), 0); }).wait_seconds(1);
  std::string worked;
  p.then([&] { worked = row_text(c.session.console(), 16, 23, 26); });
  p.keys("d").wait_seconds(1);
  std::string told;
  p.then([&] { told = row_text(c.session.console(), 25, 1, 80); });
  run_entry_loop(c.session.state);
  EXPECT_NE(std::string::npos, told.find("Not deleted: the contact was changed at another position")) << told;
  EXPECT_EQ("K4A        ", typed);
  EXPECT_EQ(4, column);
  EXPECT_EQ("W1AW", worked);
  EXPECT_EQ("K4AA", list_calls(c.session.state));
  EXPECT_EQ(1, c.session.state.list.counted());
}

// Two positions log one call apart: once the stream has both, the later one
// is marked as the dupe in the panel, the earlier one is not.
TEST(ClubWork, TheLaterOfOneCallLoggedApartIsMarkedAsTheDupeInThePanel) {
  ClubSession c;
  Remote bravo(c.stream, "BRAVO", 0x2222);
  ScriptedPlatform& p = c.session.platform;
  p.keys("w1aw\r2a\rct\r").wait_seconds(1);  // waits: the hub has not stored it
  std::string marks_apart;
  p.then([&] { marks_apart = row_text(c.session.console(), 17, 23, 34); });
  p.then([&] {
    bravo.log(c.here(), "W1AW");  // stored first
    c.link->store_sent();
  });
  p.wait_seconds(1);
  std::string earlier, later;
  p.then([&] {
    earlier = row_text(c.session.console(), 16, 23, 34);
    later = row_text(c.session.console(), 17, 23, 34);
  });
  std::string later_look;
  p.then([&] { later_look = row_attributes(c.session.console(), 17, 33, 33); });
  run_entry_loop(c.session.state);
  EXPECT_EQ("W1AW        ", marks_apart);
  EXPECT_EQ("W1AW        ", earlier);
  EXPECT_EQ("W1AW      D ", later);
  EXPECT_EQ("R", later_look);
  EXPECT_EQ(2, c.session.state.list.counted());
}

// The club's GOTA station dupes among its own contacts only: another
// position's contact of the main station, of the same call, band and mode,
// is no dupe there and stays out of its panel; its own second contact of
// the call is, and the dupe box names the GOTA station and the position.
TEST(ClubWork, AtTheGotaStationAMainStationsContactIsNoDupe) {
  ClubSession gota("W9GTA");
  Remote bravo(gota.stream, "BRAVO", 0x2222);
  bravo.log(gota.here(), "W1AW");  // the main station's log of the band and mode in use
  ScriptedPlatform& p = gota.session.platform;
  p.wait_seconds(1);
  std::string first_status, panel_before, hub_words, second_status, logged_by;
  p.then([&] { panel_before = trimmed(gota.panel_call(17)); });
  p.keys("w1aw\r");
  p.then([&] { first_status = row_text(gota.session.console(), 22, 3, 8); });
  p.keys("2a\rct\r").wait_seconds(1);
  p.then([&] { hub_words = trimmed(gota.hub_words()); });
  p.keys("w1aw\r");
  p.then([&] {
    second_status = row_text(gota.session.console(), 22, 3, 8);
    logged_by = trimmed(row_text(gota.session.console(), 13, 34, 64));
  });
  p.keys("\r");
  run_entry_loop(gota.session.state);
  EXPECT_EQ("", panel_before);
  EXPECT_NE("Dupe! ", first_status);
  EXPECT_EQ("Dupe! ", second_status);
  EXPECT_EQ("logged by GOTA W9GTA at ALPHA", logged_by);
  EXPECT_EQ(0u, hub_words.find("GOTA, Hub: ")) << hub_words;
  EXPECT_EQ(1, gota.session.state.list.counted()) << "the GOTA station's log holds its own contact alone";
}

// At a main position another position's GOTA contact of the same call, band
// and mode is no dupe and stays out of the panel; a checkpoint writes it in
// the GOTA station's folder, and the GOTA station's settings there name its
// call for the submission, with the main station's class and section.
TEST(ClubWork, AtAMainPositionTheGotaStationsContactIsNoDupeAndGoesToTheGotaFolder) {
  ClubSession c;
  SettingsRecord settings = {};
  copy_text(settings.PCALL, "W9FD");
  copy_text(settings.PCLAS, "3A");
  copy_text(settings.PSECT, "IL");
  copy_text(settings.PBAND, "20");
  copy_text(settings.PMODE, "CW");
  settings.CTX[3][0] = 1;
  std::vector<uint8_t> main_settings(kSettingsRecordSize);
  encode_settings(settings, main_settings.data());
  c.session.folder.write(kSettingsFileName, main_settings);
  Remote tent(c.stream, "TENT-G", 0x3333);
  LogRef gota_log = c.here();
  gota_log.gota = true;
  tent.log(gota_log, "W1AW", 5, "W9GTA");
  ScriptedPlatform& p = c.session.platform;
  p.wait_seconds(1);
  std::string panel_before, status;
  p.then([&] { panel_before = trimmed(c.panel_call(17)); });
  p.keys("w1aw\r");
  p.then([&] { status = row_text(c.session.console(), 22, 3, 8); });
  p.keys("2a\rct\r").wait_seconds(1);
  run_entry_loop(c.session.state);
  EXPECT_EQ("", panel_before);
  EXPECT_NE("Dupe! ", status);
  EXPECT_EQ(1, c.session.state.list.counted()) << "the main station's log holds its own contact alone";
  ASSERT_TRUE(c.work->checkpoint(c.session.state).ok());
  for (const LogRef log : {c.here(), gota_log}) {
    const std::vector<uint8_t> bytes = read_file_bytes(c.session.folder.file(club_log_name(log)));
    EXPECT_EQ(47u, bytes.size()) << club_log_name(log);
    ClubRecord record{};
    std::copy(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(std::min(bytes.size(), record.size())),
              record.begin());
    EXPECT_EQ("W1AW", record_call(record)) << club_log_name(log);
  }
  EXPECT_EQ("gota/fd20CW.log", club_log_name(gota_log));
  const std::vector<uint8_t> gota_settings = read_file_bytes(c.session.folder.file("gota/vorak.cfg"));
  ASSERT_EQ(static_cast<size_t>(kSettingsRecordSize), gota_settings.size());
  SettingsRecord read = {};
  decode_settings(gota_settings.data(), gota_settings.size(), read);
  EXPECT_STREQ("W9GTA", read.PCALL);
  EXPECT_STREQ("3A", read.PCLAS);
  EXPECT_STREQ("IL", read.PSECT);
  EXPECT_EQ(0, read.CTX[3][0]) << "the main station's counts are not the GOTA station's";
}

// The marks follow the club log, the list a moment later: a contact of
// another position that comes in before this position's waiting ones (one
// of them a dupe) is still drawn in the panel at once.
TEST(ClubWork, AContactThatComesBeforeAWaitingDupeIsDrawnAtOnce) {
  ClubSession c;
  Remote bravo(c.stream, "BRAVO", 0x2222);
  ScriptedPlatform& p = c.session.platform;
  p.keys("w1aw\r2a\rct\r").wait_seconds(1);  // waits
  p.then([&] { bravo.log(c.here(), "W1AW"); }).wait_seconds(1);
  p.keys("k4aa\r2a\rct\r").wait_seconds(1);  // waits too
  p.then([&] { bravo.log(c.here(), "N5XX"); }).wait_seconds(1);
  std::vector<std::string> rows;
  p.then([&] {
    for (int row = 14; row <= 17; ++row) rows.push_back(row_text(c.session.console(), row, 23, 34));
  });
  run_entry_loop(c.session.state);
  const std::vector<std::string> expected = {"W1AW        ", "N5XX        ", "W1AW      D ", "K4AA        "};
  EXPECT_EQ(expected, rows);
}

TEST(ClubWork, AContactLoggedHereIsJournaledSentAndItsAnswerKept) {
  ClubSession c;
  ScriptedPlatform& p = c.session.platform;
  c.link->status_.ready = true;
  c.link->status_.reach = HubReach::kConnected;
  p.keys("k4aa\r2a\rct\r").wait_seconds(1);
  run_entry_loop(c.session.state);
  ASSERT_EQ(1u, c.link->sent.size());
  EXPECT_EQ("ALPHA", c.link->sent[0].subject);
  EXPECT_EQ(1u, c.work->counts().waiting);
  EXPECT_FALSE(c.session.folder.exists(
      log_file_name(kBandNames[c.here().band], kModeNames[c.here().mode], LogFileKind::kJournal)))
      << "the log's own journal is not written with a hub named";
  EXPECT_EQ("Hub: 1 waiting to send", trimmed(c.work->words()));
  // The hub stores it and answers, before the stream brings it back: the
  // answer is journaled.
  c.link->holding = true;
  c.link->store_sent();
  c.link->status_.positions = 2;
  p.wait_seconds(1);
  run_entry_loop(c.session.state);
  EXPECT_EQ(0u, c.work->counts().waiting);
  EXPECT_EQ("Hub: 2 positions", trimmed(c.hub_words()));
  // A crash: the state file and the journal give back the same club log.
  c.stop(false);
  c.start(0x3333);
  c.link->holding = true;
  EXPECT_EQ(0u, c.work->counts().waiting);
  EXPECT_EQ(1u, c.work->counts().contacts);
  EXPECT_EQ("K4AA", list_calls(c.session.state));
  EXPECT_TRUE(c.link->sent.empty()) << "nothing is sent twice";
}

TEST(ClubWork, ARestartAfterACrashSendsWhatWaitedAndKeepsWhatCame) {
  ClubSession c;
  Remote bravo(c.stream, "BRAVO", 0x2222);
  ScriptedPlatform& p = c.session.platform;
  p.then([&] { bravo.log(c.here(), "W1AW"); }).wait_seconds(1);
  p.keys("k4aa\r2a\rct\r").wait_seconds(1);
  run_entry_loop(c.session.state);
  c.stop(false);  // K4AA was never stored by the hub
  c.start(0x3333);
  EXPECT_EQ("W1AW K4AA", list_calls(c.session.state));
  ASSERT_EQ(1u, c.link->sent.size()) << "the waiting change is sent again after the start";
  EXPECT_EQ(1u, c.link->started ? c.work->counts().last_sequence : 0);
  c.link->store_sent();
  p.wait_seconds(1);
  run_entry_loop(c.session.state);
  EXPECT_EQ("W1AW K4AA", list_calls(c.session.state));
  EXPECT_EQ(2u, c.work->counts().contacts);
  EXPECT_EQ(0u, c.work->counts().waiting);
}

TEST(ClubWork, TheLinkRowSaysHowTheHubStands) {
  struct Case {
    const char* what;
    HubLinkStatus status;
    const char* words;
    bool alarm;
  };
  auto status = [](HubReach reach, bool ready, int positions, const char* reason = "") {
    HubLinkStatus s;
    s.reach = reach;
    s.ready = ready;
    s.positions = positions;
    s.reason = reason;
    return s;
  };
  HubLinkStatus in_use = status(HubReach::kConnected, false, 0, "another position on the hub is named ALPHA");
  in_use.name_in_use = true;
  HubLinkStatus clock_off = status(HubReach::kConnected, true, 2);
  clock_off.clock_known = true;
  clock_off.clock_offset_ms = -75000;
  HubLinkStatus in_clear = status(HubReach::kConnected, true, 2);
  in_clear.secret_in_clear = true;
  HubLinkStatus lost_in_clear = status(HubReach::kReconnecting, true, 0);
  lost_in_clear.secret_in_clear = true;
  HubLinkStatus bad_in_clear = in_clear;
  bad_in_clear.refused_deliveries = 3;
  HubLinkStatus dropped = status(HubReach::kConnected, true, 2);
  dropped.refused_deliveries = 2;
  dropped.dropped_messages = 5;
  const Case cases[] = {
      {"connecting", status(HubReach::kConnecting, false, 0), "Hub: connecting", false},
      {"never reached", status(HubReach::kConnecting, false, 0, "cannot reach the hub"), "Hub: not reached", true},
      {"lost", status(HubReach::kReconnecting, false, 0), "Hub: not reached", true},
      {"lost once ready", status(HubReach::kReconnecting, true, 0), "Hub: not reached", true},
      {"refused", status(HubReach::kRefused, false, 0, "refused"), "Hub: refused the secret", true},
      {"name in use", in_use, "Hub: name ALPHA in use elsewhere", true},
      {"three", status(HubReach::kConnected, true, 3), "Hub: 3 positions", false},
      {"alone", status(HubReach::kConnected, true, 1), "Hub: 1 position", false},
      {"clock", clock_off, "Hub: clock 75 s off the hub's", true},
      {"secret in clear", in_clear, "Hub: 2 positions, in clear", true},
      {"lost, nothing sent", lost_in_clear, "Hub: not reached", true},
      {"bad and in clear", bad_in_clear, "Hub: 2 positions, 3 bad, in clear", true},
      {"dropped beyond the limits", dropped, "Hub: 2 positions, 7 bad", true},
      {"untrusted",
       status(HubReach::kConnecting, false, 0, "cannot reach the hub: SSL Error: certificate verify failed"),
       "Hub: untrusted certificate", true},
      {"another host's",
       status(HubReach::kConnecting, false, 0,
              "cannot reach the hub: the hub's certificate is made out to another host: SSL Error: hostname mismatch"),
       "Hub: certificate of another host", true},
  };
  for (const Case& k : cases) {
    ClubSession c;
    c.link->status_ = k.status;
    c.session.platform.wait_seconds(1);
    run_entry_loop(c.session.state);
    EXPECT_EQ(k.words, trimmed(c.hub_words())) << k.what;
    EXPECT_EQ(k.alarm ? "B" : ".", row_attributes(c.session.console(), kLinkRow, kLinkHubColumn, kLinkHubColumn))
        << k.what;
  }
}

TEST(ClubWork, ContactsLoggedAloneJoinTheClubLogOnceAtTheFirstJoin) {
  Session solo;
  fill_log(solo, 3);
  save_and_reload(solo);
  const std::string log_name = log_file_of(solo.state.log_in_use(), LogFileKind::kLog);
  // A fourth contact in the log's journal only, as a crash of a run alone leaves it.
  add_contact(solo, "W1AW");
  ASSERT_TRUE(journal_logged(solo.state, *solo.state.list.newest));
  ASSERT_TRUE(solo.folder.exists(journal_name_of(log_name)));
  FakeStream stream;
  {
    FakeLink link(stream);
    ClubWork work("ALPHA", 0x1111, solo.platform, link);
    ASSERT_TRUE(work.open().ok());
    work.start_link();
    EXPECT_EQ(4u, work.counts().imported);
    EXPECT_EQ(4u, link.sent.size());
    EXPECT_FALSE(solo.folder.exists(journal_name_of(log_name))) << "its journal ends as a save ends it";
    link.store_sent();
    work.pass(solo.state);  // the answers and the changes back
    work.finish(solo.state);
  }
  FakeLink again(stream);
  ClubWork work("ALPHA", 0x4444, solo.platform, again);
  ASSERT_TRUE(work.open().ok());
  work.start_link();
  EXPECT_EQ(0u, work.counts().imported) << "taken in once only";
  EXPECT_TRUE(again.sent.empty());
  EXPECT_EQ(4u, work.counts().contacts);
  EXPECT_EQ(4u * 47u, solo.folder.read(log_name).size()) << "the log written from the club log";
  work.finish(solo.state);
}

// A folder whose GOTA station logged alone in gota/ joins with those
// contacts as the GOTA station's, under the call of its settings there.
TEST(ClubWork, TheGotaStationsContactsLoggedAloneJoinAsTheGotaStations) {
  Session solo;
  fill_log(solo, 2);
  const std::string log_name = log_file_of(solo.state.log_in_use(), LogFileKind::kLog);
  const std::vector<uint8_t> two = encode_log(solo.state.list);
  std::filesystem::create_directory(solo.folder.file("gota"));
  solo.folder.write(std::string("gota/") + log_name, two);
  SettingsRecord gota_settings = {};
  copy_text(gota_settings.PCALL, "W9GTA");
  std::vector<uint8_t> settings(kSettingsRecordSize);
  encode_settings(gota_settings, settings.data());
  solo.folder.write("gota/vorak.cfg", settings);
  FakeStream stream;
  FakeLink link(stream);
  ClubWork work("ALPHA", 0x1111, solo.platform, link);
  ASSERT_TRUE(work.open().ok());
  work.start_link();
  EXPECT_EQ(2u, work.counts().imported);
  ASSERT_EQ(2u, link.sent.size());
  Change sent;
  ASSERT_TRUE(decode_change(link.sent[0].data.data(), link.sent[0].data.size(), sent).ok());
  EXPECT_TRUE(sent.log.gota);
  EXPECT_EQ("W9GTA", sent.gota_call);
  EXPECT_FALSE(solo.folder.exists(log_name)) << "nothing of the main station's";
  EXPECT_EQ(two, solo.folder.read(std::string("gota/") + log_name));
  work.finish(solo.state);
}

// A duplicate answer at a place already passed: another message held the
// change's id (taken first). The change is counted, still unsent, and the
// club log goes on: never on its own a sign of a new stream.
TEST(ClubWork, ADuplicateAnswerBehindTheStreamIsCountedAndTheClubLogGoesOn) {
  ClubSession c;
  Remote bravo(c.stream, "BRAVO", 0x2222);
  bravo.log(c.here(), "W1AW");
  bravo.log(c.here(), "N5XX");
  c.session.platform.keys("k4aa\r2a\rct\r").wait_seconds(1);
  run_entry_loop(c.session.state);
  ASSERT_EQ(2u, c.work->counts().last_sequence);
  c.link->acks_.push_back({1, 1, true, {}});
  c.link->sent.clear();
  c.link->status_.ready = true;
  c.link->status_.reach = HubReach::kConnected;
  c.session.platform.wait_seconds(1);
  run_entry_loop(c.session.state);
  EXPECT_EQ("Hub: 1 waiting to send, 1 bad", trimmed(c.hub_words()));
  EXPECT_FALSE(c.work->counts().healing);
  bravo.log(c.here(), "W2XX");
  c.session.platform.wait_seconds(1);
  run_entry_loop(c.session.state);
  EXPECT_EQ(4u, c.work->counts().contacts) << "the club log goes on";
  EXPECT_EQ(0u, c.work->counts().heals);
}

TEST(ClubWork, AHubThatLostChangesGetsThemAgainAndTheLogIsTheStreamsOrderAgain) {
  struct Case {
    const char* what;
    size_t kept;  // of the stream's messages, after the hub's loss
  };
  const Case cases[] = {{"store wiped", 0}, {"an old copy of the store", 1}, {"the last change lost", 3}};
  for (const Case& k : cases) {
    ClubSession c;
    Remote bravo(c.stream, "BRAVO", 0x2222);
    for (const char* call : {"W1AW", "N5XX", "K4AA"}) bravo.log(c.here(), call);
    bravo.remove(c.here(), 0);
    c.session.platform.wait_seconds(1);
    run_entry_loop(c.session.state);
    ASSERT_EQ("N5XX K4AA", list_calls(c.session.state)) << k.what;
    const std::vector<HubDelivery> before = c.stream.messages;
    c.stream.messages.resize(k.kept);
    c.link->status_.stream_checks = 2;
    c.link->status_.lost_changes = true;
    c.link->status_.stream_kept = k.kept;
    c.session.platform.wait_seconds(1);
    run_entry_loop(c.session.state);
    // Each change the hub lost that still counts, as itself, in the old order.
    auto identity_of = [](const std::vector<uint8_t>& data) {
      Change change;
      return decode_change(data.data(), data.size(), change).ok() ? change_id_text(change.id) : "?";
    };
    std::vector<std::string> expected;
    for (size_t i = k.kept; i < before.size(); ++i) {
      const bool deleted_contact = before[i].change_id == before[0].change_id;
      const bool delete_of_kept = i == 3 && k.kept >= 1;
      if ((i < 3 && !deleted_contact) || delete_of_kept) expected.push_back(identity_of(before[i].data));
    }
    std::vector<std::string> sent;
    for (const FakeLink::Sent& again : c.link->sent) {
      sent.push_back(identity_of(again.data));
      EXPECT_EQ(heal_subject_tail("ALPHA"), again.subject) << "on its own heal subject, whoever made it";
    }
    EXPECT_EQ(expected, sent) << k.what;
    EXPECT_TRUE(c.work->counts().healing) << k.what;
    c.link->store_sent();
    c.session.platform.wait_seconds(1);
    run_entry_loop(c.session.state);
    c.session.platform.wait_seconds(1);
    run_entry_loop(c.session.state);
    EXPECT_FALSE(c.work->counts().healing) << k.what;
    EXPECT_EQ(1u, c.work->counts().heals) << k.what;
    EXPECT_EQ("N5XX K4AA", list_calls(c.session.state)) << k.what;
    // A position joining now takes the same log from the stream.
    Remote joiner(c.stream, "CHARLIE", 0x3333);
    joiner.follow();
    EXPECT_EQ(joiner.club.records(c.here()).size(), c.work->counts().contacts) << k.what;
    EXPECT_EQ(c.stream.messages.size(), c.work->counts().last_sequence) << k.what;
    c.stop(true);
    std::vector<uint8_t> file;
    ASSERT_TRUE(c.session.platform.files().read(club_log_name(c.here()), file).ok()) << k.what;
    EXPECT_EQ(joiner.club.log_file(c.here()), file) << k.what;
  }
}

// Every healing position sends its copies under the changes' own shared
// identities, so the hub keeps one copy of each. What it answers as a
// duplicate is checked once the stream taken afresh brings that place:
// another position's copy of the change counts as sent (the contact at
// another edit too); any other message took the id first, and the copy goes
// again under this start's own id, counted as bad.
TEST(ClubWork, AHealCopyAnsweredAsADuplicateCountsAsSentOnlyWhereTheStreamHoldsThatChange) {
  enum class Taken { kSameCopy, kAtAnotherEdit, kOtherBytes, kOnAnotherOwnSubject, kAnotherChange };
  struct Case {
    const char* what;
    Taken taken;
    const char* subject;  // of the message the hub holds under the copy's id
    bool sent_again;
    const char* calls;  // at the end
  };
  const Case cases[] = {
      {"another position's copy", Taken::kSameCopy, "heal.BRAVO", false, "W1AW N5XX"},
      {"another position's copy, the contact at another edit", Taken::kAtAnotherEdit, "heal.BRAVO", false, "W1AW N5XY"},
      {"other bytes under its id", Taken::kOtherBytes, "heal.EVIL", true, "W1AW N5XX"},
      {"the change on another position's own subject", Taken::kOnAnotherOwnSubject, "EVIL", true, "W1AW N5XX"},
      {"another change under its id", Taken::kAnotherChange, "heal.EVIL", true, "W1AW N5XX"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    ClubSession c;
    Remote bravo(c.stream, "BRAVO", 0x2222);
    for (const char* call : {"W1AW", "N5XX"}) bravo.log(c.here(), call);
    c.link->status_.ready = true;
    c.link->status_.reach = HubReach::kConnected;
    c.session.platform.wait_seconds(1);
    run_entry_loop(c.session.state);
    ASSERT_EQ("W1AW N5XX", list_calls(c.session.state));
    c.stream.messages.clear();
    c.link->status_.stream_checks = 2;
    c.link->status_.lost_changes = true;
    c.link->status_.stream_kept = 0;
    c.session.platform.wait_seconds(1);
    run_entry_loop(c.session.state);
    ASSERT_EQ(2u, c.link->sent.size());
    std::vector<Change> copies(2);
    for (size_t i = 0; i < 2; ++i) {
      const FakeLink::Sent& copy = c.link->sent[i];
      ASSERT_TRUE(decode_change(copy.data.data(), copy.data.size(), copies[i]).ok());
      EXPECT_EQ(change_id_text(copies[i].id), copy.id) << "the change's own identity, the same at every position";
    }
    // The first copy is stored; the hub holds another message under the second's id.
    const FakeLink::Sent second = c.link->sent[1];
    c.link->acks_.push_back({c.link->sent[0].ticket,
                             c.stream.append(c.link->sent[0].subject, c.link->sent[0].id, c.link->sent[0].data),
                             false,
                             {}});
    Change other = copies[1];
    std::vector<uint8_t> taken = second.data;
    if (k.taken == Taken::kAtAnotherEdit) {
      LoggedContact contact{};
      decode_contact(other.record.data(), contact);
      copy_text(contact.CALL, "N5XY");
      encode_contact(contact, other.record.data());
      taken = encode_change(other);
    } else if (k.taken == Taken::kOtherBytes) {
      taken = {'g', 'a', 'r', 'b', 'a', 'g', 'e'};
    } else if (k.taken == Taken::kAnotherChange) {
      other.origin = "EVIL";
      other.id = other.contact = {0x6666, 1};
      taken = encode_change(other);
    }
    const uint64_t place = c.stream.append(k.subject, second.id, taken);
    c.link->acks_.push_back({second.ticket, place, true, {}});
    c.link->sent.clear();
    for (int pass = 0; pass < 3; ++pass) {
      c.session.platform.wait_seconds(1);
      run_entry_loop(c.session.state);
    }
    EXPECT_FALSE(c.work->counts().healing);
    if (k.sent_again) {
      ASSERT_EQ(1u, c.link->sent.size());
      const FakeLink::Sent& again = c.link->sent[0];
      EXPECT_EQ(heal_subject_tail("ALPHA"), again.subject);
      EXPECT_NE(second.id, again.id);
      EXPECT_TRUE(message_id_names(again.id, copies[1].id)) << again.id;
      EXPECT_EQ(second.data, again.data);
      EXPECT_EQ("Hub: joined, 2 bad", trimmed(c.hub_words())) << "the message that took the id, and the copy";
      c.link->store_sent();
      c.session.platform.wait_seconds(1);
      run_entry_loop(c.session.state);
    } else {
      EXPECT_TRUE(c.link->sent.empty());
      EXPECT_EQ("Hub: joined", trimmed(c.hub_words()));
    }
    EXPECT_EQ(k.calls, list_calls(c.session.state));
    // A position joining now takes the same log from the stream.
    Remote joiner(c.stream, "CHARLIE", 0x3333);
    joiner.follow();
    c.stop(true);
    std::vector<uint8_t> file;
    ASSERT_TRUE(c.session.platform.files().read(club_log_name(c.here()), file).ok());
    EXPECT_EQ(joiner.club.log_file(c.here()), file);
  }
}

// The hub answers that it stored this position's contact at the place
// where the stream brought another position's (a hub of a cluster that
// handed out changes it then lost): the position sends again what it holds
// from there on and takes the stream afresh, and its contact is in the
// stream and in a joining position's log.
TEST(ClubWork, AChangeStoredWhereTheStreamBroughtAnotherIsSentAgainAndTheStreamTakenAfresh) {
  ClubSession c;
  Remote bravo(c.stream, "BRAVO", 0x2222);
  c.link->status_.stream_checks = 1;
  ScriptedPlatform& p = c.session.platform;
  p.keys("k4aa\r2a\rct\r").wait_seconds(1);
  p.then([&] {
    ASSERT_EQ(1u, c.link->sent.size());
    bravo.log(c.here(), "W1AW");
    c.link->acks_.push_back({c.link->sent[0].ticket, 1, false, {}});
    c.link->sent.clear();
  });
  p.wait_seconds(1).wait_seconds(1);
  bool healing = false;
  p.then([&] {
    healing = c.work->counts().healing;
    c.link->store_sent();
  });
  p.wait_seconds(1).wait_seconds(1);
  run_entry_loop(c.session.state);
  EXPECT_TRUE(healing);
  EXPECT_EQ(1u, c.work->counts().heals);
  EXPECT_EQ("W1AW K4AA", list_calls(c.session.state));
  Remote joiner(c.stream, "CHARLIE", 0x3333);
  joiner.follow();
  std::vector<std::string> joined;
  for (const ClubRecord& r : joiner.club.records(c.here())) joined.push_back(record_call(r));
  EXPECT_EQ((std::vector<std::string>{"W1AW", "K4AA"}), joined);
}

TEST(ClubWork, AHubOfAnotherClubLogIsToldAndNothingOfItTakenIn) {
  ClubSession c;
  Remote bravo(c.stream, "BRAVO", 0x2222);
  c.link->status_.ready = true;
  c.link->status_.reach = HubReach::kConnected;
  c.link->status_.stream_checks = 1;
  c.link->status_.other_club = true;
  bravo.log(c.here(), "W1AW");
  c.session.platform.wait_seconds(1);
  run_entry_loop(c.session.state);
  EXPECT_TRUE(c.work->counts().other_club);
  EXPECT_EQ(0u, c.work->counts().contacts);
  EXPECT_EQ("Hub: holds another club log", trimmed(c.hub_words()));
}

}  // namespace

namespace {

TEST(ClubWork, ABadMessageOnTheHubIsCountedOnTheLinkRowAndNothingElseChanges) {
  ClubSession c;
  Remote bravo(c.stream, "BRAVO", 0x2222);
  c.link->status_.ready = true;
  c.link->status_.reach = HubReach::kConnected;
  c.link->status_.positions = 2;
  bravo.log(c.here(), "W1AW");
  // BRAVO's change again under CHARLIE's subject, then bytes that are no change at all.
  const HubDelivery& good = c.stream.messages[0];
  c.stream.append("CHARLIE", good.change_id, good.data);
  c.stream.append("BRAVO", "nonsense-1", std::vector<uint8_t>{1, 2, 3});
  c.session.platform.wait_seconds(1);
  run_entry_loop(c.session.state);
  EXPECT_EQ("W1AW", list_calls(c.session.state));
  EXPECT_EQ(2u, c.work->counts().refused);
  EXPECT_EQ("Hub: 2 positions, 2 bad", trimmed(c.hub_words()));
  EXPECT_EQ("B", row_attributes(c.session.console(), kLinkRow, kLinkHubColumn, kLinkHubColumn));
  EXPECT_EQ(3u, c.work->counts().last_sequence) << "passed over, not stuck on";
}

}  // namespace

namespace {

TEST(ClubWork, EveryCheckpointWritesTheLogsThatChangedSinceTheOneBefore) {
  ClubSession c;
  Remote bravo(c.stream, "BRAVO", 0x2222);
  const std::string name = log_file_name(kBandNames[c.here().band], kModeNames[c.here().mode], LogFileKind::kLog);
  for (int round = 1; round <= 3; ++round) {
    bravo.log(c.here(), "W" + std::to_string(round) + "AW");
    c.session.platform.wait_seconds(1);
    run_entry_loop(c.session.state);
    EXPECT_TRUE(c.work->checkpoint(c.session.state).ok()) << "round " << round;
    EXPECT_EQ(static_cast<size_t>(round) * 47u, c.session.folder.read(name).size()) << "round " << round;
  }
}

}  // namespace

namespace {

// A damaged state file is kept aside and the club log rebuilt: the stream
// from its start, and this position's changes that never reached the hub,
// from the state file as far as it reads and from the journal.
TEST(ClubWork, ADamagedStateFileIsKeptAsideAndTheClubLogRebuiltWithWhatWaited) {
  struct Case {
    const char* what;
    bool from_end;  // the byte flipped counted from the end, or from the start
    size_t at;
  };
  const Case cases[] = {
      {"a contact of the stream", true, 20},
      {"the check", true, 1},
      {"the position's name", false, 6},
  };
  for (const Case& k : cases) {
    ClubSession c;
    Remote bravo(c.stream, "BRAVO", 0x2222);
    ScriptedPlatform& p = c.session.platform;
    bravo.log(c.here(), "K9ZZ");
    p.wait_seconds(1).keys("k4aa\r2a\rct\r").wait_seconds(1);
    p.then([&] { c.link->store_sent(); }).wait_seconds(1);
    p.keys("w1aw\r2a\rct\r").wait_seconds(1);  // never stored by the hub
    run_entry_loop(c.session.state);
    ASSERT_TRUE(c.work->checkpoint(c.session.state).ok()) << k.what;
    p.keys("n5xx\r2a\rct\r").wait_seconds(1);  // in the journal only
    run_entry_loop(c.session.state);
    ASSERT_EQ("K9ZZ K4AA W1AW N5XX", list_calls(c.session.state)) << k.what;
    c.stop(false);
    std::vector<uint8_t> state = c.session.folder.read(kClubStateFileName);
    state[k.from_end ? state.size() - k.at : k.at] ^= 0x55;
    c.session.folder.write(kClubStateFileName, state);
    c.start(0x5555);
    EXPECT_EQ(state, c.session.folder.read("vorak.sync.bad")) << k.what;
    EXPECT_EQ(2u, c.link->sent.size()) << k.what << ": what waited is sent again";
    c.link->store_sent();
    p.wait_seconds(1);
    run_entry_loop(c.session.state);
    EXPECT_EQ("K9ZZ K4AA W1AW N5XX", list_calls(c.session.state)) << k.what;
    EXPECT_EQ(4u, c.work->counts().contacts) << k.what;
    EXPECT_EQ(0u, c.work->counts().waiting) << k.what;
    c.stop(true);
    const std::string log_name = log_file_name(kBandNames[c.here().band], kModeNames[c.here().mode], LogFileKind::kLog);
    EXPECT_EQ(4u * 47u, c.session.folder.read(log_name).size()) << k.what << ": written from the club log again";
  }
}

// A sound state file of another position is no damage: the start is
// refused and the file left as it is, for the position it belongs to.
TEST(ClubWork, TheStateFileOfAnotherPositionKeepsTheProgramFromStarting) {
  ClubSession c;
  c.session.platform.keys("k4aa\r2a\rct\r").wait_seconds(1);
  run_entry_loop(c.session.state);
  c.stop(true);
  const std::vector<uint8_t> state = c.session.folder.read(kClubStateFileName);
  FakeLink link(c.stream);
  ClubWork work("CHARLIE", 0x5555, c.session.platform, link);
  const std::string fault = work.open().reason;
  EXPECT_NE(std::string::npos, fault.find("the club log of position ALPHA, not CHARLIE")) << fault;
  EXPECT_EQ(state, c.session.folder.read(kClubStateFileName));
  EXPECT_FALSE(c.session.folder.exists("vorak.sync.bad"));
}

TEST(ClubWork, ADamagedJournalRecordLosesOnlyItselfAndIsKeptAside) {
  ClubSession c;
  c.session.platform.keys("k4aa\r2a\rct\rw1aw\r2a\rct\rn5xx\r2a\rct\r").wait_seconds(1);
  run_entry_loop(c.session.state);
  c.stop(false);  // a crash: the contacts in the journal only
  std::vector<uint8_t> journal = c.session.folder.read(kClubJournalFileName);
  const ClubJournal read = read_club_journal(journal, c.session.folder.read(kClubStateFileName));
  ASSERT_EQ(3u, read.events.size());
  const ClubEvent& middle = read.events[1];
  journal[(middle.begin + middle.end) / 2] ^= 0x55;
  c.session.folder.write(kClubJournalFileName, journal);
  c.start(0x6666);
  EXPECT_EQ("K4AA N5XX", list_calls(c.session.state));
  EXPECT_EQ(journal, c.session.folder.read("vorak.sync.buf.bad"));
  std::string told;
  c.session.platform.wait_seconds(1).then([&] { told = row_text(c.session.console(), 25, 1, 80); });
  run_entry_loop(c.session.state);
  EXPECT_NE(std::string::npos, told.find("vorak.sync.buf damaged after 1 changes: kept as vorak.sync.buf.bad")) << told;
}

}  // namespace

namespace {

TEST(ClubWork, AContactEditedElsewhereWhileItIsEditedHereKeepsTheOtherEditAndTellsWhy) {
  ClubSession c;
  Remote bravo(c.stream, "BRAVO", 0x2222);
  ScriptedPlatform& p = c.session.platform;
  bravo.log(c.here(), "W1AW");
  p.wait_seconds(1);
  // W1AW edited here, its call taken and its class being typed, when BRAVO edits it.
  p.keys("w1aw\r").wait_seconds(1).keys("e").wait_seconds(1).keys("\r").wait_seconds(1);
  p.then([&] {
    bravo.follow();
    ClubRecord record = bravo.club.record(c.here(), 0);
    record[kRecordSection] = 'M';
    record[kRecordSection + 1] = 'E';
    record[kRecordSection + 2] = 0;
    bravo.send(bravo.club.prepare_edit(c.here(), 0, record));
  });
  p.wait_seconds(1);
  std::string typed;
  p.then([&] { typed = row_text(c.session.console(), 22, 16, 26); });
  p.keys("4a\rct\r").wait_seconds(1);
  std::string told;
  p.then([&] { told = row_text(c.session.console(), 25, 1, 80); });
  run_entry_loop(c.session.state);
  EXPECT_EQ("W1AW       ", typed) << "the call being edited stays";
  EXPECT_NE(std::string::npos, told.find("Not changed: the contact was changed at another position")) << told;
  ASSERT_NE(nullptr, c.session.state.list.oldest);
  EXPECT_STREQ("ME", c.session.state.list.oldest->SECTION) << "the other position's edit stands";
  EXPECT_STREQ("3A", c.session.state.list.oldest->CLASS);
  EXPECT_EQ(0u, c.link->sent.size()) << "nothing sent";
}

}  // namespace

namespace {

// Another position's contact arrives while something of this position
// covers the panel: once that has gone, the counter counts it.
TEST(ClubWork, TheCounterCountsAContactThatArrivedWhileThePanelWasCovered) {
  struct Case {
    const char* what;
    const char* covering;  // keys after the search of K4AA that leave the cover up
    const char* ending;    // keys that end it
  };
  const Case cases[] = {
      {"the worked-before display", "", " "},
      {"the edit form", "e\r", "2a\rct\r"},
  };
  for (const Case& k : cases) {
    ClubSession c;
    Remote bravo(c.stream, "BRAVO", 0x2222);
    ScriptedPlatform& p = c.session.platform;
    p.keys("k4aa\r2a\rct\r").wait_seconds(1);
    p.keys("k4aa\r").wait_seconds(1).keys(k.covering).wait_seconds(1);
    p.then([&] { bravo.log(c.here(), "W1AW"); }).wait_seconds(1);
    p.keys(k.ending).wait_seconds(1);
    std::string counter;
    p.then([&] { counter = trimmed(row_text(c.session.console(), 5, 71, 75)); });
    run_entry_loop(c.session.state);
    EXPECT_EQ(std::to_string(c.session.state.list.counted()), counter) << k.what;
    EXPECT_EQ(2, c.session.state.list.counted()) << k.what;
  }
}

}  // namespace

namespace {

// An edit made here and a delete made at another position race: the delete
// wins everywhere, and the position that made the edit is told so.
TEST(ClubWork, AnEditThatLostARaceWithADeleteElsewhereIsTold) {
  struct Case {
    const char* what;
    const char* before_delete;  // keys of the edit of W1AW up to the delete elsewhere
    const char* after_delete;   // the rest of the edit
    const char* told;           // on row 25 at the end
  };
  const Case cases[] = {
      {"deleted while the edit is typed", "w1aw\re\r4a\r", "ct\r", "Not changed: the contact was changed at another"},
      {"deleted before the edit reached the hub", "w1aw\re\r4a\rct\r", "",
       "Edit of W1AW lost: the contact was deleted at another position"},
  };
  for (const Case& k : cases) {
    ClubSession c;
    Remote bravo(c.stream, "BRAVO", 0x2222);
    ScriptedPlatform& p = c.session.platform;
    bravo.log(c.here(), "W1AW");
    p.wait_seconds(1).keys(k.before_delete).wait_seconds(1);
    p.then([&] { bravo.remove(c.here(), 0); }).wait_seconds(1);
    p.keys(k.after_delete).wait_seconds(1);
    p.then([&] { c.link->store_sent(); }).wait_seconds(1);
    std::string told;
    p.then([&] { told = row_text(c.session.console(), 25, 1, 80); });
    run_entry_loop(c.session.state);
    EXPECT_NE(std::string::npos, told.find(k.told)) << k.what << ": " << told;
    EXPECT_EQ("", list_calls(c.session.state)) << k.what;
    EXPECT_EQ(0u, c.work->counts().contacts) << k.what;
    EXPECT_EQ(0u, c.work->counts().waiting) << k.what;
  }
}

// The club log keeps the log in use while a hub is named, and the log's own
// reasons still come first: a band or mode of no list takes no contact and
// says why, as it does alone. Once the club journal cannot be written, the
// club log's reason is told, with the way out.
TEST(ClubWork, AContactTheLogCannotKeepIsRefusedForTheLogsReasonThenTheClubLogs) {
  struct Case {
    const char* what;
    const char* band;
    const char* mode;
    bool journal_fails;  // the club journal takes no append
    const char* keys;    // up to the refusal
    const char* told;    // row 25
    const char* hint;    // row 24
  };
  const Case cases[] = {
      {"band of no list", "17", "CW", false, "ve3qq\r",
       "Not logged: band 17 is none of 160 80 40 20 15 10 02 06 222 432 902 1G2 SAT",
       "Alt-B, Alt-M: choose a band and a mode of the lists to log"},
      {"mode of no list", "40", "AM", false, "ve3qq\r", "Not logged: mode AM is none of CW SSB FM DIG",
       "Alt-B, Alt-M: choose a band and a mode of the lists to log"},
      {"band unfit for a file name", "1/", "CW", false, "ve3qq\r",
       "Not logged: band 1/ or mode CW is unfit for a file name",
       "Alt-B, Alt-M: choose a band and a mode of the lists to log"},
      {"club journal that cannot be written", "20", "CW", true, "ve3qq\r1e\rct\r",
       "Not logged: unable to write journal vorak.sync.buf: No space left on device",
       "Alt-Q quits; start again once the folder can be written"},
      {"the next contact once the club journal failed", "20", "CW", true, "ve3qq\r1e\rct\rk4aa\r",
       "Not logged: unable to write journal vorak.sync.buf: No space left on device",
       "Alt-Q quits; start again once the folder can be written"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    ClubSession c;
    copy_text(c.session.state.form.fields[kBandField].text, k.band);
    copy_text(c.session.state.form.fields[kModeField].text, k.mode);
    load_current_log(c.session.state);
    ScriptedPlatform& p = c.session.platform;
    if (k.journal_fails)
      p.set_fault([](const std::string& op, const std::string& name) {
        return op == "append" && name == kClubJournalFileName ? ENOSPC : 0;
      });
    std::string told, hint;
    p.keys(k.keys).then([&] {
      told = trimmed(row_text(c.session.console(), 25, 1, 80));
      hint = trimmed(row_text(c.session.console(), 24, 1, 80));
    });
    run_entry_loop(c.session.state);
    p.set_fault(nullptr);
    EXPECT_EQ(k.told, told);
    EXPECT_EQ(k.hint, hint);
    EXPECT_EQ(0, c.session.state.list.counted());
    EXPECT_EQ(0u, c.work->counts().contacts);
  }
}

}  // namespace
