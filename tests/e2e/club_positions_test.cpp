// Two positions of one club log, each the real program in a pseudo-terminal
// in a folder of its own, and one real hub on 127.0.0.1.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "e2e/main_screen_steps.h"
#include "e2e/pty_terminal.h"
#include "support/nats_hub.h"
#include "support/temp_folder.h"

namespace {

// The ".log" files of a folder and their bytes.
std::map<std::string, std::vector<uint8_t>> logs_of(const TempFolder& folder) {
  std::map<std::string, std::vector<uint8_t>> logs;
  for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
    const std::string name = entry.path().filename().string();
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".log") == 0) logs[name] = folder.read(name);
  }
  return logs;
}

constexpr const char* kAltQ = "\033q";

// The hub's words on the link row (row 2, columns 3 to 40), trailing blanks cut.
std::string hub_words(const PtyTerminal& t) {
  std::string words = t.row_text(2, 3, 40);
  return words.substr(0, words.find_last_not_of(' ') + 1);
}

// The words of a hub reached by two positions, both on 20 CW as a new
// folder starts: the other one is named where this one is.
std::string two_on_20cw(const std::string& other) { return "Hub: 2 positions, " + other + " on 20 CW"; }

PtyTerminal::Options position(const TempFolder& folder, const NatsHub& hub, const std::string& name) {
  PtyTerminal::Options options;
  options.binary = VORAK_BIN;
  options.folder = folder.path();
  options.args = {"--hub", hub.url(), "--position", name};
  return options;
}

TEST(ClubPositions, AContactLoggedAtOnePositionIsInTheOthersPanelAndADupeThere) {
  NatsHub hub;
  TempFolder folder_a, folder_b;
  PtyTerminal a(position(folder_a, hub, "ALPHA"));
  PtyTerminal b(position(folder_b, hub, "BRAVO"));
  reach_main_screen(a);
  reach_main_screen(b);
  ASSERT_TRUE(a.wait_until([&] { return hub_words(a) == two_on_20cw("BRAVO"); }, 20000)) << a.screen_text();
  ASSERT_TRUE(b.wait_until([&] { return hub_words(b) == two_on_20cw("ALPHA"); }, 20000)) << b.screen_text();

  type_contact(a, "W1AW", 1);
  // At B: in the panel, counted, and a dupe when typed.
  ASSERT_TRUE(b.wait_until([&] { return b.row_text(17, 23, 26) == "W1AW"; })) << b.screen_text();
  EXPECT_TRUE(b.wait_until([&] { return counter_of(b) == "1"; })) << b.screen_text();
  b.send("w1aw\r");
  ASSERT_TRUE(b.wait_until([&] { return b.row_text(22, 3, 8) == "Dupe! "; })) << b.screen_text();
  EXPECT_EQ("Worked W1AW", b.row_text(12, 34, 44));
  EXPECT_EQ("logged at ALPHA", b.row_text(13, 34, 48)) << "the position of the earlier contact";
  b.send("\r");
  ASSERT_TRUE(b.wait_until([&] { return b.row_text(22, 3, 8) == "Search"; })) << b.screen_text();

  // B's own contact reaches A the same way, after A's.
  type_contact(b, "K4AA", 2);
  ASSERT_TRUE(a.wait_until([&] { return a.row_text(17, 23, 26) == "K4AA"; })) << a.screen_text();
  EXPECT_EQ("W1AW", a.row_text(16, 23, 26));

  a.send(kAltQ);
  b.send(kAltQ);
  ASSERT_TRUE(a.wait_for_exit());
  ASSERT_TRUE(b.wait_for_exit());
  EXPECT_EQ(0, a.exit_status());
  EXPECT_EQ(0, b.exit_status());
  // Both folders hold the same logs, byte for byte: one of two contacts.
  const auto logs_a = logs_of(folder_a);
  EXPECT_EQ(logs_a, logs_of(folder_b));
  ASSERT_EQ(1u, logs_a.size());
  EXPECT_EQ(2u * 47u, logs_a.begin()->second.size());
}

}  // namespace

namespace {

TEST(ClubPositions, ASecondPositionOfANameInUseIsToldSoAndEndsBeforeItsScreen) {
  NatsHub hub;
  TempFolder folder_a, folder_b;
  PtyTerminal a(position(folder_a, hub, "ALPHA"));
  reach_main_screen(a);
  ASSERT_TRUE(a.wait_until([&] { return hub_words(a) == "Hub: 1 position"; }, 20000)) << a.screen_text();
  PtyTerminal b(position(folder_b, hub, "alpha"));
  ASSERT_TRUE(b.wait_for_exit(20000)) << b.screen_text();
  EXPECT_EQ(1, b.exit_status());
  EXPECT_TRUE(b.wait_for_words("another position on the hub is named ALPHA", 1000)) << b.screen_text();
  EXPECT_FALSE(b.alternate_screen());
  a.send(kAltQ);
  ASSERT_TRUE(a.wait_for_exit());
}

// A hub with a certificate of the club's own: a position that is given it
// (--hub-ca, or VORAK_HUB_CA_FILE) shares over TLS; one that is not says so,
// and so does one that names the hub by another name than the certificate's.
TEST(ClubPositions, ATlsHubIsJoinedWithTheClubsCertificateAndToldWithoutIt) {
  TempFolder keys;
  const std::string make = std::string(OPENSSL_BIN) +
                           " req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2 -subj /CN=hub"
                           " -addext subjectAltName=IP:127.0.0.1 -keyout " +
                           keys.file("key.pem") + " -out " + keys.file("cert.pem") + " 2>/dev/null";
  ASSERT_EQ(0, std::system(make.c_str()));
  NatsHub hub(HubSettings{
      "", "tls { cert_file: \"" + keys.file("cert.pem") + "\", key_file: \"" + keys.file("key.pem") + "\" }"});
  const std::string url = "tls://127.0.0.1:" + std::to_string(hub.port());
  TempFolder folder_a, folder_b, folder_c;
  PtyTerminal::Options trusting = position(folder_a, hub, "ALPHA");
  trusting.args = {"--hub", url, "--position", "ALPHA", "--hub-ca", keys.file("cert.pem")};
  PtyTerminal a(trusting);
  PtyTerminal::Options by_environment = position(folder_b, hub, "BRAVO");
  by_environment.args = {"--hub", url, "--position", "BRAVO"};
  by_environment.env = {"VORAK_HUB_CA_FILE=" + keys.file("cert.pem")};
  PtyTerminal b(by_environment);
  PtyTerminal::Options doubting = position(folder_c, hub, "CHARLIE");
  doubting.args = {"--hub", url, "--position", "CHARLIE"};
  PtyTerminal c(doubting);
  // The certificate is made out to 127.0.0.1, not to the name localhost.
  TempFolder folder_d;
  PtyTerminal::Options by_name = position(folder_d, hub, "DELTA");
  by_name.args = {"--hub",      "tls://localhost:" + std::to_string(hub.port()),
                  "--position", "DELTA",
                  "--hub-ca",   keys.file("cert.pem")};
  PtyTerminal d(by_name);
  reach_main_screen(a);
  reach_main_screen(b);
  reach_main_screen(c);
  reach_main_screen(d);
  ASSERT_TRUE(a.wait_until([&] { return hub_words(a) == two_on_20cw("BRAVO"); }, 20000)) << a.screen_text();
  type_contact(a, "W1AW", 1);
  ASSERT_TRUE(b.wait_until([&] { return b.row_text(17, 23, 26) == "W1AW"; })) << b.screen_text();
  ASSERT_TRUE(c.wait_until([&] { return hub_words(c) == "Hub: untrusted certificate"; }, 20000)) << c.screen_text();
  EXPECT_TRUE(c.cell(3, 2).bold);
  EXPECT_NE("W1AW", c.row_text(17, 23, 26)) << "nothing shared without trust";
  ASSERT_TRUE(d.wait_until([&] { return hub_words(d) == "Hub: certificate of another host"; }, 20000))
      << d.screen_text();
  EXPECT_TRUE(d.cell(3, 2).bold);
  for (PtyTerminal* t : {&a, &b, &c, &d}) {
    t->send(kAltQ);
    ASSERT_TRUE(t->wait_for_exit());
    EXPECT_EQ(0, t->exit_status());
  }
}

// A FIFO named as the secret's file ends the start at once, with status 2
// and the reason, before the terminal is taken: nothing waits for a writer.
TEST(ClubPositions, AFifoAsTheSecretFileIsRefusedAtTheStart) {
  TempFolder folder;
  ASSERT_EQ(0, mkfifo(folder.file("secret").c_str(), 0600));
  PtyTerminal::Options options;
  options.binary = VORAK_BIN;
  options.folder = folder.path();
  const std::string hub = "nats://127.0.0.1:" + std::to_string(free_loopback_port());  // never reached
  options.args = {"--hub", hub, "--hub-secret", folder.file("secret"), "--position", "ALPHA"};
  PtyTerminal t(options);
  ASSERT_TRUE(t.wait_for_exit(20000)) << t.screen_text();
  EXPECT_EQ(2, t.exit_status());
  EXPECT_NE(std::string::npos, t.screen_words().find("is not a regular file")) << t.screen_text();
  EXPECT_FALSE(t.alternate_screen());
}

// A secret bound for a nats:// hub beyond this computer is a warning on the
// standard error, which stays on the terminal after the program. The
// program runs in a network namespace of its own with no network but its
// own loopback (down), so the hub's name reaches nothing and nothing is
// sent anywhere.
TEST(ClubPositions, ASecretSentInClearIsAWarningOnTheStandardError) {
  if (std::system("unshare -n true 2>/dev/null") != 0) GTEST_SKIP() << "no network namespace for this test";
  const struct {
    const char* url;
    bool warned;
  } kCases[] = {
      {"nats://fieldhub:4222", true},
      {"tls://fieldhub:4222", false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.url);
    TempFolder folder;
    folder.write_text("secret", "vorak-club-secret\n");
    ASSERT_EQ(0, chmod(folder.file("secret").c_str(), 0600));
    PtyTerminal::Options options;
    options.binary = "/usr/bin/unshare";
    options.folder = folder.path();
    options.args = {"-n", VORAK_BIN, "--hub", c.url, "--hub-secret", folder.file("secret"), "--position", "ALPHA"};
    PtyTerminal t(options);
    reach_main_screen(t);
    t.send(kAltQ);
    ASSERT_TRUE(t.wait_for_exit());
    const std::string warning = std::string("warning: the hub's secret goes in clear to ") + c.url;
    EXPECT_EQ(c.warned, t.screen_words().find(warning) != std::string::npos) << t.screen_text();
  }
}

TEST(ClubPositions, AHubThatRefusesTheSecretIsToldOnTheLinkRowAndLoggingGoesOn) {
  NatsHub hub(HubSettings{"vorak-right-secret", ""});
  TempFolder folder;
  folder.write_text("secret", "vorak-wrong-secret\n");
  ASSERT_EQ(0, chmod(folder.file("secret").c_str(), 0600));
  PtyTerminal::Options options = position(folder, hub, "ALPHA");
  options.args.push_back("--hub-secret");
  options.args.push_back(folder.file("secret"));
  PtyTerminal t(options);
  reach_main_screen(t);
  ASSERT_TRUE(t.wait_until([&] { return hub_words(t) == "Hub: refused the secret"; }, 20000)) << t.screen_text();
  EXPECT_TRUE(t.cell(3, 2).bold);
  type_contact(t, "W1AW", 1);
  EXPECT_EQ("Hub: refused the secret, 1 waiting", hub_words(t));
  t.send(kAltQ);
  ASSERT_TRUE(t.wait_for_exit());
  EXPECT_EQ(0, t.exit_status());
}

}  // namespace

namespace {

TEST(ClubPositions, TwoPositionsThatLogOneCallApartBothKeepItInOneOrderAndTheLaterIsTheDupe) {
  NatsHub hub;
  TempFolder folder_a, folder_b;
  PtyTerminal a(position(folder_a, hub, "ALPHA"));
  PtyTerminal b(position(folder_b, hub, "BRAVO"));
  reach_main_screen(a);
  reach_main_screen(b);
  ASSERT_TRUE(a.wait_until([&] { return hub_words(a) == two_on_20cw("BRAVO"); }, 20000)) << a.screen_text();
  ASSERT_TRUE(b.wait_until([&] { return hub_words(b) == two_on_20cw("ALPHA"); }, 20000)) << b.screen_text();
  hub.stop();
  ASSERT_TRUE(a.wait_until([&] { return hub_words(a) == "Hub: not reached"; }, 20000)) << a.screen_text();
  ASSERT_TRUE(b.wait_until([&] { return hub_words(b) == "Hub: not reached"; }, 20000)) << b.screen_text();
  type_contact(a, "W1AW", 1);
  type_contact(b, "W1AW", 1);
  EXPECT_EQ("Hub: not reached, 1 waiting", hub_words(a));
  EXPECT_EQ("Hub: not reached, 1 waiting", hub_words(b));
  hub.restart();
  // Both meet: each holds both contacts, in one order.
  for (PtyTerminal* t : {&a, &b}) {
    ASSERT_TRUE(t->wait_until(
        [&] { return counter_of(*t) == "2" && hub_words(*t) == two_on_20cw(t == &a ? "BRAVO" : "ALPHA"); }, 20000))
        << t->screen_text();
    EXPECT_EQ("W1AW", t->row_text(16, 23, 26));
    EXPECT_EQ("W1AW", t->row_text(17, 23, 26));
  }
  EXPECT_EQ(a.row_text(16), b.row_text(16));
  EXPECT_EQ(a.row_text(17), b.row_text(17));
  // The call typed again is a dupe of the earlier one at both, and both
  // name the same position as the one that logged it.
  std::vector<std::string> names;
  for (PtyTerminal* t : {&a, &b}) {
    const std::string earlier = t->row_text(16, 3, 20);
    t->send("w1aw\r");
    ASSERT_TRUE(t->wait_until([&] { return t->row_text(22, 3, 8) == "Dupe! "; })) << t->screen_text();
    EXPECT_EQ(earlier, t->row_text(16, 3, 20)) << "the worked contact shown is the earlier one";
    names.push_back(t->row_text(13, 34, 48));
    t->send("\r");
    ASSERT_TRUE(t->wait_until([&] { return t->row_text(22, 3, 8) == "Search"; })) << t->screen_text();
    t->send(kAltQ);
    ASSERT_TRUE(t->wait_for_exit());
  }
  ASSERT_EQ(2u, names.size());
  EXPECT_EQ(names[0], names[1]);
  EXPECT_TRUE(names[0] == "logged at ALPHA" || names[0] == "logged at BRAVO") << names[0];
  const auto logs_a = logs_of(folder_a);
  EXPECT_EQ(logs_a, logs_of(folder_b));
  ASSERT_EQ(1u, logs_a.size());
  EXPECT_EQ(2u * 47u, logs_a.begin()->second.size());
}

}  // namespace

namespace {

// The threads of a running process.
size_t threads_of(pid_t pid) {
  size_t count = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task")) {
    (void)entry;
    ++count;
  }
  return count;
}

TEST(ClubPositions, WithoutAHubNoNetworkCodeRuns) {
  TempFolder folder;
  PtyTerminal::Options options;
  options.binary = QVORAK_BIN;
  options.folder = folder.path();
  options.env = {"VORAK_HUB", "VORAK_POSITION"};  // unset
  PtyTerminal t(options);
  reach_main_screen(t);
  type_contact(t, "W1AW", 1);
  EXPECT_EQ(1u, threads_of(t.pid())) << "a thread of its own: no link was made";
  EXPECT_EQ("", hub_words(t));
  EXPECT_FALSE(folder.exists("vorak.sync"));
  t.send(kAltQ);
  ASSERT_TRUE(t.wait_for_exit());
  EXPECT_FALSE(folder.exists("vorak.sync.buf"));
}

}  // namespace
