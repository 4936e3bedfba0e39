// What a position of a club log refuses: messages on the hub's stream that
// are no change of a position (put there by a bare client, as a stranger on
// the field network could), a second position under a name in use, a
// secret the hub does not take.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#include "domain/club/club_change.h"
#include "e2e/club/club_position.h"
#include "e2e/club/raw_publisher.h"
#include "support/club_records.h"
#include "support/log_calls.h"
#include "support/nats_hub.h"

namespace {

constexpr const char* kToken = "vorak-5ea1ed0c";
constexpr LogRef k20Cw{3, 0};

std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char ch) { return std::tolower(ch); });
  return text;
}

// A contact logged by a position `origin` with its instance and counter.
Change logged(const std::string& origin, uint64_t instance, uint32_t counter, const std::string& call) {
  Change c;
  c.origin = origin;
  c.id = {instance, counter};
  c.contact = c.id;
  c.log = k20Cw;
  c.record = record_of(call);
  return c;
}

TEST(ClubRefusals, MessagesThatAreNoChangeOfTheirPositionAreCountedAndNeverApplied) {
  NatsHub hub(HubSettings{kToken, ""});
  TempFolder secrets;
  write_secret_file(secrets.file("hub.secret"), kToken);
  auto bytes_of = [](const Change& c) { return encode_change(c); };
  const uint64_t evil = 0x5ea1ed0c0ffee;
  struct Bad {
    const char* what;
    std::string tail, id;
    std::vector<uint8_t> bytes;
  };
  std::vector<Bad> bad;
  const std::string garbage = "this is no change";
  bad.push_back({"garbage", "EVIL", "x-1", std::vector<uint8_t>(garbage.begin(), garbage.end())});
  // Each bad one a counter of its own: the hub keeps one message per id.
  const Change subject = logged("EVIL", evil, 2, "K7BAD");
  bad.push_back({"another position's subject", "TENT-A", change_id_text(subject.id), bytes_of(subject)});
  const Change named = logged("EVIL", evil, 3, "K7BAD");
  bad.push_back({"a message id that is not the change's", "EVIL", change_id_text({evil, 99}), bytes_of(named)});
  const Change short_one = logged("EVIL", evil, 4, "K7BAD");
  std::vector<uint8_t> cut = bytes_of(short_one);
  cut.pop_back();
  bad.push_back({"one byte short", "EVIL", change_id_text(short_one.id), cut});
  const Change band_one = logged("EVIL", evil, 5, "K7BAD");
  std::vector<uint8_t> band = bytes_of(band_one);
  std::memcpy(band.data() + 3 + 4 + 12, "17\0\0", 4);  // after version, kind, name, identity
  bad.push_back({"a band of no list", "EVIL", change_id_text(band_one.id), band});
  const Change record_one = logged("EVIL", evil, 6, "K7BAD");
  std::vector<uint8_t> record = bytes_of(record_one);
  const ClubRecord lower_call = record_of("k7bad");
  std::copy(lower_call.begin(), lower_call.end(), record.end() - 47);
  bad.push_back({"a record the program never writes", "EVIL", change_id_text(record_one.id), record});
  const Change stolen = logged("TENT-B", evil, 7, "K7BAD");  // EVIL's instance, speaking as TENT-B
  bad.push_back({"an instance of another position", "TENT-B", change_id_text(stolen.id), bytes_of(stolen)});
  for (const Bad& one : bad) {
    Change decoded;
    const bool sound = decode_message(one.tail, one.id, one.bytes.data(), one.bytes.size(), decoded).ok();
    EXPECT_EQ(one.tail == "TENT-B", sound) << "only the stolen instance reads as a change alone: " << one.what;
  }

  Club club;
  ClubPosition& a = club.add({"TENT-A", hub.url(), secrets.file("hub.secret")});
  ClubPosition& b = club.add({"TENT-B", hub.url(), secrets.file("hub.secret")});
  ASSERT_TRUE(a.start() && b.start());
  ASSERT_TRUE(a.log({"K1AA"}));
  ASSERT_TRUE(b.wait([&] { return b.counter() == 1; })) << b.screen();

  RawPublisher stranger(hub.url(), kToken);
  auto publish = [&](const std::string& tail, const std::string& id, const std::vector<uint8_t>& bytes) {
    return stranger.publish("vorak.log." + tail, id, bytes);
  };
  // A well-formed contact of a position of its own: it binds the instance to EVIL.
  const Change first = logged("EVIL", evil, 1, "K7GOOD");
  ASSERT_NE(0u, publish("EVIL", change_id_text(first.id), bytes_of(first)));

  int stored = 0;
  for (const Bad& one : bad) {
    const bool kept = publish(one.tail, one.id, one.bytes) != 0;
    EXPECT_TRUE(kept) << "the hub stores what it is given: " << one.what;
    stored += kept ? 1 : 0;
  }
  ASSERT_EQ(static_cast<int>(bad.size()), stored);
  // And one more good one after them all: when it shows, every bad one was read.
  const Change last = logged("EVIL", evil, 8, "K7LAST");
  ASSERT_NE(0u, publish("EVIL", change_id_text(last.id), bytes_of(last)));

  for (ClubPosition* p : {&a, &b}) {
    ASSERT_TRUE(p->wait([&] { return p->panel_shows_call("K7LAST"); })) << p->screen();
    EXPECT_EQ(3, p->counter()) << p->screen();
    EXPECT_TRUE(p->panel_shows_call("K7GOOD")) << p->screen();
    EXPECT_FALSE(p->panel_shows_call("K7BAD")) << p->screen();
    // The link row counts them.
    EXPECT_TRUE(p->wait([&] {
      const std::string row = lower(p->link_row());
      return number_before(row, "bad") == static_cast<int>(bad.size()) ||
             number_before(row, "refused") == static_cast<int>(bad.size());
    })) << p->link_row();
    EXPECT_EQ(0, p->is_dupe("K7BAD"));
  }
  // The program goes on as before.
  ASSERT_TRUE(b.log({"K2BB"}));
  ASSERT_TRUE(a.wait([&] { return a.counter() == 4; })) << a.screen();
  ASSERT_TRUE(a.quit() && b.quit());
  const auto logs = a.log_files();
  ASSERT_EQ(1u, logs.count("fd20CW.log"));
  EXPECT_EQ("K1AA K7GOOD K7LAST K2BB", log_file_calls(logs.at("fd20CW.log")));
  EXPECT_EQ("", log_files_difference(logs, b.log_files())) << "A | B";
}

TEST(ClubRefusals, ASecondPositionUnderANameInUseIsRefusedAndAWrongSecretIsToldAndSharesNothing) {
  NatsHub hub(HubSettings{kToken, ""});
  TempFolder secrets;
  write_secret_file(secrets.file("hub.secret"), kToken);
  write_secret_file(secrets.file("wrong.secret"), "vorak-0000");
  Club club;
  ClubPosition& a = club.add({"TENT-A", hub.url(), secrets.file("hub.secret")});
  ASSERT_TRUE(a.start());
  ASSERT_TRUE(a.wait([&] { return a.link_row().find("position") != std::string::npos; })) << a.screen();
  // A second TENT-A is told at its start, before the screen is taken.
  ClubPosition& twin = club.add({"TENT-A", hub.url(), secrets.file("hub.secret")});
  twin.launch();
  ASSERT_TRUE(twin.terminal().wait_for_exit(kClubPatienceMs)) << twin.screen();
  EXPECT_NE(0, twin.terminal().exit_status());
  EXPECT_NE(std::string::npos, twin.said().find("--position OTHER-NAME")) << twin.screen();
  EXPECT_NE(std::string::npos, twin.said().find("named TENT-A")) << twin.screen();
  // Started again under another name, as it is told, it joins the club.
  ClubPosition& renamed = club.add({"TENT-R", hub.url(), secrets.file("hub.secret")});
  renamed.use_folder_of(twin);
  const bool rejoined = renamed.start();
  EXPECT_TRUE(rejoined) << "the folder of a refused start joins under another name";
  if (rejoined) {
    ASSERT_TRUE(renamed.wait([&] { return renamed.link_row().find("position") != std::string::npos; }))
        << renamed.screen();
    ASSERT_TRUE(renamed.log({"K2RN"}));
    ASSERT_TRUE(a.wait([&] { return a.panel_shows_call("K2RN"); })) << a.screen();
    ASSERT_TRUE(renamed.quit());
  }

  // A secret file that others may read is refused before the screen.
  ClubPosition& careless = club.add({"TENT-C", hub.url(), secrets.file("open.secret")});
  write_secret_file(secrets.file("open.secret"), kToken);
  chmod(secrets.file("open.secret").c_str(), 0644);
  careless.launch();
  ASSERT_TRUE(careless.terminal().wait_for_exit(kClubPatienceMs)) << careless.screen();
  EXPECT_NE(0, careless.terminal().exit_status());
  EXPECT_NE(std::string::npos, careless.said().find("chmod 600")) << careless.screen();

  // A wrong secret is told on the link row; the position goes on alone,
  // and nothing of it reaches the club, nor of the club it.
  ClubPosition& stranger = club.add({"TENT-S", hub.url(), secrets.file("wrong.secret")});
  ASSERT_TRUE(stranger.start());
  ASSERT_TRUE(stranger.wait([&] { return lower(stranger.link_row()).find("secret") != std::string::npos; }))
      << stranger.screen();
  ASSERT_TRUE(stranger.log({"K3ST"}));
  ASSERT_TRUE(a.log({"K1AA"}));
  club.pump(800);
  EXPECT_EQ(rejoined ? 2 : 1, a.counter()) << a.screen();
  EXPECT_FALSE(a.panel_shows_call("K3ST")) << a.screen();
  EXPECT_EQ(1, stranger.counter()) << stranger.screen();
  EXPECT_NE(std::string::npos, lower(stranger.link_row()).find("secret")) << stranger.link_row();
  EXPECT_EQ(1, number_before(stranger.link_row(), "waiting")) << "its contact waits\n" << stranger.link_row();
  ASSERT_TRUE(a.quit() && stranger.quit());
}

}  // namespace
