// The program following a real rigctld with Hamlib's dummy rig on loopback,
// its dial turned with rigctl: band and mode follow between contacts, a
// frequency outside the logs' bands changes nothing, a rigctld killed and
// started again leaves the program by hand and then followed again, and a
// slow rigctld delays no keystroke.
#include <dirent.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <string>
#include <vector>

#include "e2e/main_screen_steps.h"
#include "e2e/pty_terminal.h"
#include "support/log_calls.h"
#include "support/rigctld_process.h"
#include "support/temp_folder.h"

namespace {

using Clock = std::chrono::steady_clock;

PtyTerminal::Options program_options(const TempFolder& folder, const std::vector<std::string>& args) {
  PtyTerminal::Options options;
  options.binary = QVORAK_BIN;
  options.folder = folder.path();
  options.args = args;
  options.env = {"LSAN_OPTIONS=suppressions=" SOURCE_DIR "/tests/e2e/hamlib_leaks.supp"};
  return options;
}

// The band and the mode the form shows: "40 /CW ".
std::string band_mode(const PtyTerminal& t) { return t.row_text(5, 9, 11) + "/" + t.row_text(5, 20, 22); }

// The rig's part of the link row, without the blanks after it.
std::string rig_words(const PtyTerminal& t) {
  std::string text = t.row_text(2, 42, 78);
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

// Until the rig's words and the band and mode are these.
::testing::AssertionResult shows(PtyTerminal& t, const std::string& words, const std::string& band_and_mode) {
  if (t.wait_until([&] { return rig_words(t) == words && band_mode(t) == band_and_mode; }))
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "wanted '" << words << "' and " << band_and_mode << ", the screen:\n"
                                       << t.screen_text();
}

// Where a process's descriptor points.
std::string descriptor_target(pid_t pid, int fd) {
  char target[256];
  const std::string link = "/proc/" + std::to_string(pid) + "/fd/" + std::to_string(fd);
  const ssize_t length = readlink(link.c_str(), target, sizeof target - 1);
  return length > 0 ? std::string(target, static_cast<size_t>(length)) : "";
}

// The program on a folder, following the rig at `address`, at its main
// screen with the dummy rig's first dial read: 145 MHz FM, the 2 m log.
struct FollowingProgram {
  explicit FollowingProgram(const std::string& address) : terminal(program_options(folder, {"--rigctld", address})) {}
  void start() {
    reach_main_screen(terminal);
    ASSERT_TRUE(shows(terminal, "Rig: 145000.0 kHz FM", "02 /FM "));
  }
  void quit() {
    terminal.send("\033q");
    ASSERT_TRUE(terminal.wait_for_exit()) << terminal.screen_text();
    EXPECT_EQ(0, terminal.exit_status());
  }
  TempFolder folder;
  PtyTerminal terminal;
};

TEST(RigFollowing, BandAndModeFollowTheRadio) {
  RigctldProcess rig;
  ASSERT_TRUE(rig.started());
  FollowingProgram p(rig.address());
  p.start();
  // What Hamlib writes to the standard error never reaches the screen.
  EXPECT_EQ("/dev/null", descriptor_target(p.terminal.pid(), 2));
  EXPECT_EQ(descriptor_target(p.terminal.pid(), 0), descriptor_target(p.terminal.pid(), 1));
  ASSERT_TRUE(rig.rigctl({"F", "7025000", "M", "CW", "500"}));
  EXPECT_TRUE(shows(p.terminal, "Rig: 7025.0 kHz CW", "40 /CW "));
  ASSERT_TRUE(rig.rigctl({"F", "14250000", "M", "USB", "2400"}));
  EXPECT_TRUE(shows(p.terminal, "Rig: 14250.0 kHz SSB", "20 /SSB"));
  ASSERT_TRUE(rig.rigctl({"M", "PKTUSB", "2400"}));
  EXPECT_TRUE(shows(p.terminal, "Rig: 14250.0 kHz DIG", "20 /DIG"));
  // Outside every band of the logs: shown, nothing changes.
  ASSERT_TRUE(rig.rigctl({"F", "10125000", "M", "USB", "2400"}));
  EXPECT_TRUE(shows(p.terminal, "Rig: 10125.0 kHz SSB, no band", "20 /DIG"));
  p.terminal.pump(1500);
  EXPECT_EQ("20 /DIG", band_mode(p.terminal));
  p.quit();
}

// A change while a contact is typed waits until it is logged; the contact
// goes into the log it was typed in.
TEST(RigFollowing, AChangeWaitsWhileAContactIsTyped) {
  RigctldProcess rig;
  ASSERT_TRUE(rig.started());
  ASSERT_TRUE(rig.rigctl({"F", "7025000", "M", "CW", "500"}));
  FollowingProgram p(rig.address());
  reach_main_screen(p.terminal);
  ASSERT_TRUE(shows(p.terminal, "Rig: 7025.0 kHz CW", "40 /CW "));
  p.terminal.send("W1AW\r2A");
  ASSERT_TRUE(p.terminal.wait_until([&] { return p.terminal.row_text(22, 34, 35) == "2A"; }))
      << p.terminal.screen_text();
  ASSERT_TRUE(rig.rigctl({"F", "21025000"}));
  ASSERT_TRUE(p.terminal.wait_until([&] { return rig_words(p.terminal) == "Rig: 21025.0 kHz CW"; }))
      << p.terminal.screen_text();
  p.terminal.pump(1500);
  EXPECT_EQ("40 /CW ", band_mode(p.terminal));
  EXPECT_EQ("2A", p.terminal.row_text(22, 34, 35));  // the typed contact is as it was
  p.terminal.send("\rCT\r");
  EXPECT_TRUE(shows(p.terminal, "Rig: 21025.0 kHz CW", "15 /CW "));
  p.quit();
  EXPECT_EQ("W1AW", log_file_calls(p.folder.read("fd40CW.log")));
}

// rigctld killed: the program says so and works by hand; started again on
// the dial it had, the choice by hand stays; the radio turned, the program
// follows it again.
TEST(RigFollowing, ARigctldKilledAndStartedAgain) {
  RigctldProcess rig;
  ASSERT_TRUE(rig.started());
  FollowingProgram p(rig.address());
  p.start();
  rig.kill();
  ASSERT_TRUE(shows(p.terminal, "Rig: not reached (refused)", "02 /FM "));
  EXPECT_TRUE(p.terminal.cell(42, 2).bold);
  p.terminal.send("\033b80\r");
  ASSERT_TRUE(p.terminal.wait_until([&] { return band_mode(p.terminal) == "80 /FM "; })) << p.terminal.screen_text();
  type_contact(p.terminal, "K1ABC", 1);
  ASSERT_TRUE(rig.start());
  EXPECT_TRUE(shows(p.terminal, "Rig: 145000.0 kHz FM", "80 /FM "));
  EXPECT_FALSE(p.terminal.cell(42, 2).bold);
  ASSERT_TRUE(rig.rigctl({"F", "7025000", "M", "CW", "500"}));
  EXPECT_TRUE(shows(p.terminal, "Rig: 7025.0 kHz CW", "40 /CW "));
  p.quit();
  EXPECT_EQ("K1ABC", log_file_calls(p.folder.read("fd80FM.log")));
}

// A rigctld whose answers come 60 s late: every typed key shows at once,
// the link row says that the rig does not answer, and the program works by
// hand.
TEST(RigFollowing, ASlowRigDelaysNoKeystroke) {
  RigctldProcess rig;
  ASSERT_TRUE(rig.started());
  SlowRigProxy proxy(rig.port(), 0);
  ASSERT_TRUE(proxy.started());
  FollowingProgram p(proxy.address());
  p.start();
  proxy.set_delay(60000);
  // Keys typed one by one while the link waits for its answers, opens the
  // rig again and waits once more, and two rounds after it gave up.
  const std::string call = "WA1ZZZ";
  Clock::duration slowest{};
  const auto deadline = Clock::now() + std::chrono::seconds(20);
  int rounds_not_reached = 0;
  while (rounds_not_reached < 2 && Clock::now() < deadline) {
    if (rig_words(p.terminal) == "Rig: not reached (no answer)") ++rounds_not_reached;
    for (size_t i = 0; i < call.size(); ++i) {
      const auto sent = Clock::now();
      p.terminal.send(std::string(1, call[i]));
      const std::string typed = call.substr(0, i + 1) + std::string(11 - i - 1, ' ');
      ASSERT_TRUE(p.terminal.wait_until([&] { return p.terminal.row_text(22, 16, 26) == typed; }))
          << p.terminal.screen_text();
      slowest = std::max(slowest, Clock::now() - sent);
      p.terminal.pump(100);
    }
    p.terminal.send("\033");  // abandoned
    ASSERT_TRUE(p.terminal.wait_until([&] { return p.terminal.row_text(22, 16, 26) == std::string(11, ' '); }))
        << p.terminal.screen_text();
  }
  EXPECT_EQ(2, rounds_not_reached) << p.terminal.screen_text();
  const long long slowest_ms = std::chrono::duration_cast<std::chrono::milliseconds>(slowest).count();
  EXPECT_LT(slowest_ms, 1000) << "a key took " << slowest_ms << " ms to show";
  EXPECT_EQ("02 /FM ", band_mode(p.terminal));
  type_contact(p.terminal, "K1ABC", 1);
  p.quit();
}

// A rigctld that drips its answers out a byte at a time, after the radio
// moved: the last reading does not stay on the row as if it were live; the
// row says, bright, that the rig does not answer, and the band and mode stay
// by hand.
TEST(RigFollowing, ADrippingRigIsNeverShownLive) {
  RigctldProcess rig;
  ASSERT_TRUE(rig.started());
  SlowRigProxy proxy(rig.port(), 0);
  ASSERT_TRUE(proxy.started());
  FollowingProgram p(proxy.address());
  p.start();
  proxy.set_drip(400);
  ASSERT_TRUE(rig.rigctl({"F", "7025000"}));
  ASSERT_TRUE(p.terminal.wait_until([&] { return rig_words(p.terminal) != "Rig: 145000.0 kHz FM"; }, 10000))
      << p.terminal.screen_text();
  bool shown_live = false, dim = false;
  p.terminal.wait_until(
      [&] {
        const std::string words = rig_words(p.terminal);  // a live reading: "Rig: " and its frequency
        shown_live = shown_live || (words.size() > 5 && std::isdigit(static_cast<unsigned char>(words[5])));
        dim = dim || !p.terminal.cell(42, 2).bold;
        return false;
      },
      4000);
  EXPECT_FALSE(shown_live) << p.terminal.screen_text();
  EXPECT_FALSE(dim) << p.terminal.screen_text();
  EXPECT_EQ("Rig: not reached (no answer)", rig_words(p.terminal));
  EXPECT_EQ("02 /FM ", band_mode(p.terminal));
  p.quit();
}

// Without a rig named the program runs alone: one thread, the standard
// error where it was, row 2 blank.
TEST(RigFollowing, WithoutARigNoRigCodeRuns) {
  TempFolder folder;
  PtyTerminal t(program_options(folder, {}));
  reach_main_screen(t);
  t.pump(300);
  size_t threads = 0;
  if (DIR* tasks = opendir(("/proc/" + std::to_string(t.pid()) + "/task").c_str())) {
    while (dirent* entry = readdir(tasks))
      if (entry->d_name[0] != '.') ++threads;
    closedir(tasks);
  }
  EXPECT_EQ(1u, threads);
  EXPECT_EQ(descriptor_target(t.pid(), 0), descriptor_target(t.pid(), 2));
  EXPECT_EQ(std::string(77, ' '), t.row_text(2, 2, 78));
  t.send("\033q");
  ASSERT_TRUE(t.wait_for_exit());
  EXPECT_EQ(0, t.exit_status());
}

// A bad model or port ends the program before the terminal is taken.
TEST(RigFollowing, ABadRigIsAMessageBeforeTheScreen) {
  const struct {
    std::vector<std::string> args;
    std::vector<std::string> env;
    const char* message;
  } kCases[] = {
      {{"--rig", "99999"}, {}, "unknown Hamlib rig model 99999"},
      {{"--rigctld", "localhost"}, {}, "rigctld is HOST:PORT"},
      {{"--rig", "3021"}, {}, "needs a rig port"},
      {{}, {"VORAK_RIG=2", "VORAK_RIG_PORT=/dev/ttyS0"}, "is HOST:PORT, not '/dev/ttyS0'"},
      {{"--rig"}, {}, "--rig needs a value"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.message);
    TempFolder folder;
    PtyTerminal::Options options = program_options(folder, c.args);
    options.env.insert(options.env.end(), c.env.begin(), c.env.end());
    PtyTerminal t(options);
    ASSERT_TRUE(t.wait_for_exit());
    EXPECT_EQ(2, t.exit_status());
    EXPECT_NE(std::string::npos, t.screen_words().find(c.message)) << t.screen_text();
    EXPECT_FALSE(t.alternate_screen());
    EXPECT_FALSE(folder.exists("vorak.cfg"));
  }
}

// The rig's options beside the others, without a terminal: each form of
// mistake is status 2 and its message; a rig that can work goes on to the
// program in the terminal, which then needs one.
TEST(RigFollowing, TheRigsOptionsOnTheCommandLine) {
  const struct {
    std::vector<std::string> args;
    int status;
    const char* message;
  } kCases[] = {
      {{"--rig", "1", "--cabrillo"}, 2, "the rig's options go with the program in the terminal, not with --cabrillo"},
      {{"--adif", "--rigctld", "127.0.0.1:4532"}, 2, "not with --adif"},
      {{"--rig=abc"}, 2, "not a Hamlib rig model number: 'abc'"},
      {{"--rig="}, 2, "--rig needs a value"},
      {{"--rig", "2", "--rig-port"}, 2, "--rig-port needs a value"},
      {{"--rigctld", "127.0.0.1:4532", "--rig", "1"}, 2, "--rigctld is instead of --rig and --rig-port"},
      {{"--rig-port", "/dev/ttyUSB0"}, 2, "a rig port needs a rig model (--rig MODEL)"},
      {{"--rigctld", "127.0.0.1:99999"}, 2, "rigctld is HOST:PORT"},
      {{"--rig", "1"}, 1, "needs a terminal"},
      {{"--rig=2", "--rig-port=127.0.0.1:4532"}, 1, "needs a terminal"},
      {{"--rigs", "1"}, 2, "unknown argument '--rigs'"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.message);
    TempFolder folder;
    const PlainRun run = run_without_terminal(QVORAK_BIN, c.args, folder.path());
    EXPECT_EQ(c.status, run.exit_status) << run.err;
    EXPECT_NE(std::string::npos, run.err.find(c.message)) << run.err;
    EXPECT_TRUE(run.out.empty()) << run.out;
  }
}

}  // namespace
