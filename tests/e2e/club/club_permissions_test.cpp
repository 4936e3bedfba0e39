// A club's own hub as --club-setup makes it, run by --club-hub: each
// position holds its own secret, and what one position may not do to the
// others (speak for them, silence them, take their ids or names, delete or
// flood the club log) the hub itself refuses. The attacks are a bare libnats
// client of ours (club_attacker) with one position's own secret. On the
// club's one token the hub refuses nothing, and the positions' own checks
// count what they can stop.
#include <gtest/gtest.h>
#include <nats/nats.h>

#include <string>
#include <vector>

#include "domain/club/club_change.h"
#include "domain/club/club_hub_plan.h"
#include "e2e/club/club_position.h"
#include "e2e/pty_terminal.h"
#include "platform/hub/hub_secret.h"
#include "support/child_process.h"
#include "support/club_own_hub.h"
#include "support/club_records.h"
#include "support/log_calls.h"
#include "support/nats_hub.h"

namespace {

constexpr LogRef k20Cw{3, 0};
constexpr const char* kToken = "vorak-5ea1ed0c";

std::string hex_of(const std::vector<uint8_t>& bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (uint8_t b : bytes) {
    hex.push_back(kDigits[b >> 4]);
    hex.push_back(kDigits[b & 15]);
  }
  return hex;
}

Change logged(const std::string& origin, ChangeId id, const std::string& call) {
  Change c;
  c.origin = origin;
  c.id = id;
  c.contact = id;
  c.log = k20Cw;
  c.record = record_of(call);
  return c;
}

// The club's own hub, as the program sets it up and runs it.
class OwnHub : public ClubOwnHub {
 public:
  explicit OwnHub(const std::string& positions) : ClubOwnHub(VORAK_BIN, positions) {}
};

// One attack by club_attacker; its one line ("refused: ...", "done: ...").
std::string attack(const std::string& url, const std::string& secret_file, const std::vector<std::string>& args) {
  std::vector<std::string> all = {url, secret_file};
  all.insert(all.end(), args.begin(), args.end());
  const PlainRun run = run_without_terminal(CLUB_ATTACKER_BIN, all, "/");
  return run.out.empty() ? "(nothing said) " + run.err : run.out.substr(0, run.out.find('\n'));
}

// The identity of a position's last change in the stream, as any reader of
// the club log sees it.
ChangeId last_change_of(const std::string& url, const std::string& secret_file, const std::string& position) {
  const HubSecret secret = read_hub_secret(secret_file);
  natsOptions* options = nullptr;
  natsOptions_Create(&options);
  natsOptions_SetURL(options, url.c_str());
  if (!secret.user.empty()) natsOptions_SetUserInfo(options, secret.user.c_str(), secret.password.c_str());
  if (!secret.token.empty()) natsOptions_SetToken(options, secret.token.c_str());
  natsConnection* connection = nullptr;
  natsStatus status = natsConnection_Connect(&connection, options);
  natsOptions_Destroy(options);
  ChangeId id;
  if (status != NATS_OK) return id;
  jsCtx* js = nullptr;
  natsConnection_JetStream(&js, connection, nullptr);
  natsMsg* message = nullptr;
  const std::string subject = "vorak.log." + position;
  if (js_GetLastMsg(&message, js, "VORAK", subject.c_str(), nullptr, nullptr) == NATS_OK) {
    Change change;
    if (decode_change(reinterpret_cast<const uint8_t*>(natsMsg_GetData(message)),
                      static_cast<size_t>(natsMsg_GetDataLength(message)), change)
            .ok())
      id = change.id;
    natsMsg_Destroy(message);
  }
  jsCtx_Destroy(js);
  natsConnection_Destroy(connection);
  return id;
}

bool starts_with(const std::string& text, const std::string& word) { return text.compare(0, word.size(), word) == 0; }

TEST(ClubPermissions, APositionsOwnSecretCannotSpeakForAnotherNorTouchTheClubLog) {
  OwnHub hub("TENT-A,TENT-B,EVIL");
  for (const char* name : {"TENT-A", "TENT-B", "EVIL"})
    EXPECT_NE(std::string::npos, hub.said().find("--hub " + hub.url() + " --hub-secret " + name + ".secret"))
        << hub.said();
  Club club;
  // No --position: the secret names the position.
  ClubPosition& a = club.add({"", hub.url(), hub.secret("TENT-A")});
  ClubPosition& b = club.add({"", hub.url(), hub.secret("TENT-B"), VORAK_BIN});
  ASSERT_TRUE(a.start() && b.start());
  ASSERT_TRUE(a.log({"K1AA"}));
  ASSERT_TRUE(b.log({"K2BB"}));
  for (ClubPosition* p : {&a, &b}) {
    ASSERT_TRUE(p->wait([&] { return p->counter() == 2; })) << p->screen();
    // Each answers the other's roll call in the other's own inbox.
    EXPECT_TRUE(p->wait([&] { return number_before(p->link_row(), "positions") == 2; })) << p->link_row();
  }
  const ChangeId of_a = last_change_of(hub.url(), hub.secret("board"), "TENT-A");
  ASSERT_TRUE(of_a.valid());

  const std::string forged = hex_of(encode_change(logged("TENT-A", {of_a.instance, of_a.counter + 1}, "K7FAKE")));
  const std::string jump = hex_of(encode_change(logged("TENT-A", {of_a.instance, 4000000000u}, "K7JUMP")));
  const std::string a_key = hub_name_token("TENT-A");
  struct Attack {
    const char* what;
    std::vector<std::string> args;
  } attacks[] = {
      {"a forged change of another position",
       {"publish", "vorak.log.TENT-A", change_id_text({of_a.instance, of_a.counter + 1}), forged}},
      {"a counter's jump of another position", {"publish", "vorak.log.TENT-A", "x-jump", jump}},
      {"a flood on another's subject", {"flood", "vorak.log.TENT-B", "1000", forged}},
      {"the stream deleted", {"delete-stream", "VORAK"}},
      {"the stream purged", {"purge-stream", "VORAK"}},
      {"a message of the stream deleted", {"delete-message", "VORAK", "1"}},
      {"the stream reconfigured", {"shrink-stream", "VORAK"}},
      {"the names deleted", {"delete-stream", "KV_VORAK_POSITIONS"}},
      {"another's name squatted", {"claim-name", a_key}},
      {"another's name answered for", {"listen", "vorak.presence.name." + a_key}},
  };
  for (const Attack& one : attacks) {
    const std::string said = attack(hub.url(), hub.secret("EVIL"), one.args);
    EXPECT_TRUE(starts_with(said, "refused: ") && said.find("Permissions Violation") != std::string::npos)
        << one.what << ": " << said;
  }
  // Its own subject is its own: a message there under A's next id as
  // anyone could guess it is stored, and takes nothing from A.
  const std::string guessed = change_id_text({of_a.instance, of_a.counter + 1});
  EXPECT_TRUE(starts_with(
      attack(hub.url(), hub.secret("EVIL"), {"publish", "vorak.log.EVIL", guessed, "67617262616765"}), "done: stored"));

  // The watchers read everything and write nothing.
  const std::string read = attack(hub.url(), hub.secret("board"), {"read", "VORAK", "VORAK_POSITIONS", a_key});
  EXPECT_TRUE(starts_with(read, "done: read ") && read.find(", the name") != std::string::npos) << read;
  const size_t of = read.find(" of ");
  ASSERT_NE(std::string::npos, of) << read;
  EXPECT_EQ(read.substr(11, of - 11), read.substr(of + 4, read.find(',') - of - 4)) << read;
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{"publish", "vorak.log.TENT-A", guessed, forged},
                                             {"publish", "vorak.log.board", "x-1", forged},
                                             {"claim-name", a_key},
                                             {"purge-stream", "VORAK"}})
    EXPECT_TRUE(starts_with(attack(hub.url(), hub.secret("board"), args), "refused: ")) << args[0] << " " << args[1];

  // A's next contact reaches the club; nothing of the attacks shows.
  ASSERT_TRUE(a.log({"K1CC"}));
  ASSERT_TRUE(b.wait([&] { return b.panel_shows_call("K1CC"); })) << b.screen();
  for (ClubPosition* p : {&a, &b}) {
    EXPECT_EQ(3, p->counter()) << p->screen();
    EXPECT_FALSE(p->panel_shows_call("K7FAKE") || p->panel_shows_call("K7JUMP")) << p->screen();
  }
  ASSERT_TRUE(a.quit() && b.quit());
  const auto logs = a.log_files();
  ASSERT_EQ(1u, logs.count("fd20CW.log"));
  EXPECT_EQ("K1AA K2BB K1CC", log_file_calls(logs.at("fd20CW.log")));
  EXPECT_EQ("", log_files_difference(logs, b.log_files())) << "A | B";
}

TEST(ClubPermissions, ThePositionsShareTheStationAndTheirPlacesAndNoneWritesAnothersPlace) {
  OwnHub hub("TENT-A,TENT-B,EVIL");
  Club club;
  ClubPosition& a = club.add({"", hub.url(), hub.secret("TENT-A")});
  ClubPosition& b = club.add({"", hub.url(), hub.secret("TENT-B")});
  ASSERT_TRUE(a.start() && b.start());
  // Both on 20 CW: each hears where the other is.
  ASSERT_TRUE(a.wait_link("Hub: 2 positions, TENT-B on 20 CW")) << a.screen();
  ASSERT_TRUE(b.wait_link("Hub: 2 positions, TENT-A on 20 CW")) << b.screen();
  // The station is any position's to set.
  a.terminal().send("\0331");
  club.pump(80);
  a.terminal().send("W9FD\r");
  ASSERT_TRUE(b.wait([&] { return b.terminal().row_text(3, 12, 16) == "W9FD "; })) << b.screen();

  const std::string a_key = hub_name_token("TENT-A");
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{"put-value", "VORAK_PLACES", a_key, "1 40 CW N9XX main"},
                                             {"put-value", "VORAK_STATION", "other", "1 K7FAKE 1A WWA"},
                                             {"delete-stream", "KV_VORAK_STATION"},
                                             {"purge-stream", "KV_VORAK_PLACES"}}) {
    const std::string said = attack(hub.url(), hub.secret("EVIL"), args);
    EXPECT_TRUE(starts_with(said, "refused: ")) << args[0] << " " << args[1] << ": " << said;
  }
  EXPECT_TRUE(
      starts_with(attack(hub.url(), hub.secret("board"), {"put-value", "VORAK_STATION", "station", "1 K7FAKE 1A WWA"}),
                  "refused: "))
      << "the watchers write no station";
  // Its own place is its own.
  EXPECT_TRUE(starts_with(
      attack(hub.url(), hub.secret("EVIL"), {"put-value", "VORAK_PLACES", hub_name_token("EVIL"), "1 15 CW N9XX main"}),
      "done: put"));
  club.pump(500);
  EXPECT_NE(std::string::npos, b.link_row().find("TENT-A on 20 CW")) << "A's place is as A put it\n" << b.screen();
  ASSERT_TRUE(a.quit() && b.quit());
}

TEST(ClubPermissions, APositionsSecretNamesItsPositionAndNoOther) {
  OwnHub hub("TENT-A");
  // A second run adds a position and keeps the secrets it wrote.
  const std::string before = read_file_text(hub.secret("TENT-A"));
  const PlainRun again = run_without_terminal(VORAK_BIN, {"--club-setup", hub.folder().path(), "--positions", "TENT-B"},
                                              hub.folder().path());
  ASSERT_EQ(0, again.exit_status) << again.err;
  EXPECT_EQ(before, read_file_text(hub.secret("TENT-A")));
  EXPECT_NE(std::string::npos, again.out.find("TENT-A, TENT-B")) << again.out;
  const PlainRun other =
      run_without_terminal(QVORAK_BIN, {"--hub", hub.url(), "--hub-secret", hub.secret("TENT-A"), "--position", "GOTA"},
                           hub.folder().path());
  EXPECT_EQ(2, other.exit_status);
  EXPECT_NE(std::string::npos, other.err.find("TENT-A's own")) << other.err;
  const PlainRun watcher =
      run_without_terminal(QVORAK_BIN, {"--hub", hub.url(), "--hub-secret", hub.secret("board")}, hub.folder().path());
  EXPECT_EQ(2, watcher.exit_status);
  EXPECT_NE(std::string::npos, watcher.err.find("only watch")) << watcher.err;
}

TEST(ClubPermissions, OnTheClubsTokenWhatThePositionsCanStopIsCountedWithoutHarm) {
  NatsHub hub(HubSettings{kToken, ""});
  TempFolder secrets;
  write_secret_file(secrets.file("hub.secret"), kToken);
  Club club;
  ClubPosition& a = club.add({"TENT-A", hub.url(), secrets.file("hub.secret")});
  ClubPosition& b = club.add({"TENT-B", hub.url(), secrets.file("hub.secret")});
  ASSERT_TRUE(a.start() && b.start());
  ASSERT_TRUE(a.log({"K1AA"}));
  ASSERT_TRUE(b.wait([&] { return b.counter() == 1; })) << b.screen();
  const ChangeId of_a = last_change_of(hub.url(), secrets.file("hub.secret"), "TENT-A");
  ASSERT_TRUE(of_a.valid());
  // A's instance counted far on, on A's own subject, and A's next id as
  // anyone could guess it taken first.
  const ChangeId jumped{of_a.instance, 4000000000u};
  const ChangeId next{of_a.instance, of_a.counter + 1};
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{"publish", "vorak.log.TENT-A", change_id_text(jumped),
                                              hex_of(encode_change(logged("TENT-A", jumped, "K7JUMP")))},
                                             {"publish", "vorak.log.EVIL", change_id_text(next), "67617262616765"}})
    EXPECT_TRUE(starts_with(attack(hub.url(), secrets.file("hub.secret"), args), "done: stored")) << args[1];
  // A is not silenced: its next contacts reach B, and nothing of the attacks shows.
  ASSERT_TRUE(a.log({"K1BB"}));
  ASSERT_TRUE(a.log({"K1CC"}));
  ASSERT_TRUE(b.wait([&] { return b.panel_shows_call("K1CC"); })) << b.screen();
  for (ClubPosition* p : {&a, &b}) {
    EXPECT_TRUE(p->wait([&] { return p->counter() == 3; })) << p->screen();
    EXPECT_FALSE(p->panel_shows_call("K7JUMP")) << p->screen();
    EXPECT_TRUE(p->wait([&] { return number_before(p->link_row(), "bad") == 2; })) << p->link_row();
  }
  ASSERT_TRUE(a.quit() && b.quit());
  const auto logs = a.log_files();
  EXPECT_EQ("K1AA K1BB K1CC", log_file_calls(logs.at("fd20CW.log")));
  EXPECT_EQ("", log_files_difference(logs, b.log_files())) << "A | B";
}

}  // namespace
