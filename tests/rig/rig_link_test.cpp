// The rig link against a real rigctld with Hamlib's dummy rig on loopback,
// its dial turned with rigctl: following, waking only on a change, a daemon
// killed and started again, a slow daemon, an address that never answers,
// and closing.
#include <arpa/inet.h>
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <thread>

#include "commands/rig_words.h"
#include "domain/settings/rig_bands.h"
#include "platform/rig/hamlib_session.h"
#include "platform/rig/polled_rig_link.h"
#include "platform/rig/rigctld_session.h"
#include "support/rigctld_process.h"
#include "support/temp_folder.h"

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// The link's times shortened, so that each test takes a second or two.
RigLinkTiming quick_timing() {
  RigLinkTiming timing;
  timing.read_interval = milliseconds(100);
  timing.moving_read_interval = milliseconds(50);
  timing.answer_timeout = milliseconds(500);
  timing.connect_timeout = milliseconds(500);
  timing.first_retry = milliseconds(100);
  timing.longest_retry = milliseconds(400);
  timing.close_wait = milliseconds(1000);
  return timing;
}

RigTarget rigctld_at(const std::string& address) { return RigTarget{kRigctldModel, address}; }

long long milliseconds_since(Clock::time_point start) {
  return std::chrono::duration_cast<milliseconds>(Clock::now() - start).count();
}

// Waits, by the link's wake signal only, until the reading satisfies the
// condition; the reading then. A link that forgot to wake fails here.
bool wait_for_reading(const RigLink& link, WakeSignal& wake, const std::function<bool(const RigReading&)>& condition,
                      RigReading& reading, int timeout_ms = 5000) {
  const Clock::time_point deadline = Clock::now() + milliseconds(timeout_ms);
  for (;;) {
    reading = link.reading();
    if (condition(reading)) return true;
    const long long left = std::chrono::duration_cast<milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return false;
    pollfd wait = {wake.fd(), POLLIN, 0};
    poll(&wait, 1, static_cast<int>(left));
    wake.take();
  }
}

std::function<bool(const RigReading&)> reached_at(uint64_t hertz, const std::string& mode) {
  return [hertz, mode](const RigReading& r) {
    return r.state == RigLinkState::kReached && r.frequency_hertz == hertz && r.mode == mode;
  };
}

std::string or_none(const char* name) { return name == nullptr ? "(none)" : name; }

bool not_reached(const RigReading& r) { return r.state == RigLinkState::kNotReached; }

std::string describe(const RigReading& r) {
  const char* states[] = {"connecting", "reached", "not reached"};
  return std::string(states[static_cast<int>(r.state)]) + " " + rig_problem_text(r.problem) + " " +
         std::to_string(r.frequency_hertz) + " " + r.mode;
}

// A loopback address that takes no connection and refuses none either, as a
// host that drops every packet: its queue of connections is full and never
// accepted, so further connects wait in vain.
class UnansweringAddress {
 public:
  UnansweringAddress() {
    listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    listen(listener_, 0);
    getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    for (int& filler : fillers_) {
      filler = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
      connect(filler, reinterpret_cast<sockaddr*>(&address), sizeof address);
    }
    std::this_thread::sleep_for(milliseconds(50));
  }
  ~UnansweringAddress() {
    for (int filler : fillers_) close(filler);
    close(listener_);
  }
  std::string address() const { return "127.0.0.1:" + std::to_string(port_); }

 private:
  int listener_ = -1;
  int fillers_[3] = {-1, -1, -1};
  int port_ = 0;
};

TEST(RigLink, FollowsTheDialTurnedWithRigctl) {
  RigctldProcess rigctld;
  ASSERT_TRUE(rigctld.started());
  WakeSignal wake;
  PolledRigLink link(rigctld_at(rigctld.address()), wake, quick_timing());
  RigReading reading;
  ASSERT_TRUE(wait_for_reading(link, wake, reached_at(145000000, "FM"), reading)) << describe(reading);

  const struct {
    const char* frequency;
    const char* mode;
    uint64_t hertz;
    const char* band;      // nullptr: no band of the table
    const char* log_mode;  // nullptr: none of the four
  } kTurns[] = {
      {"7025000", "CW", 7025000, "40", "CW"},        {"14250000", "USB", 14250000, "20", "SSB"},
      {"3573000", "PKTUSB", 3573000, "80", "DIG"},   {"1800000", "CWR", 1800000, "160", "CW"},
      {"50125000", "USB", 50125000, "06", "SSB"},    {"10125000", "USB", 10125000, nullptr, "SSB"},  // 30 m: no log
      {"146520000", "FM", 146520000, "02", "FM"},    {"14080000", "RTTY", 14080000, "20", "DIG"},
      {"146550000", "FM-D", 146550000, "02", "DIG"},  // a mode's name with a hyphen
      {"21300000", "FAX", 21300000, "15", nullptr},
  };
  for (const auto& turn : kTurns) {
    ASSERT_TRUE(rigctld.rigctl({"F", turn.frequency, "M", turn.mode, "0"})) << turn.frequency;
    ASSERT_TRUE(wait_for_reading(link, wake, reached_at(turn.hertz, turn.mode), reading))
        << turn.frequency << " " << turn.mode << ": " << describe(reading);
    EXPECT_EQ(or_none(band_of_frequency(reading.frequency_hertz)), or_none(turn.band)) << turn.frequency;
    EXPECT_EQ(or_none(mode_of_rig_mode(reading.mode.c_str())), or_none(turn.log_mode)) << turn.mode;
  }
}

TEST(RigLink, WakesOnlyWhenTheReadingChanges) {
  RigctldProcess rigctld;
  ASSERT_TRUE(rigctld.started());
  WakeSignal wake;
  PolledRigLink link(rigctld_at(rigctld.address()), wake, quick_timing());
  RigReading reading;
  ASSERT_TRUE(wait_for_reading(link, wake, reached_at(145000000, "FM"), reading)) << describe(reading);
  const uint64_t version = reading.version;

  // About ten readings of an unchanged dial: no wake, the same version.
  wake.take();
  pollfd wait = {wake.fd(), POLLIN, 0};
  EXPECT_EQ(poll(&wait, 1, 1000), 0) << "woken while nothing changed";
  EXPECT_EQ(link.reading().version, version);

  ASSERT_TRUE(rigctld.rigctl({"F", "7030000"}));
  ASSERT_TRUE(wait_for_reading(link, wake, reached_at(7030000, "FM"), reading)) << describe(reading);
  EXPECT_EQ(reading.version, version + 1);
}

TEST(RigLink, DummyRigWithoutADaemon) {
  WakeSignal wake;
  PolledRigLink link(RigTarget{1, ""}, wake, quick_timing());
  RigReading reading;
  EXPECT_TRUE(wait_for_reading(link, wake, reached_at(145000000, "FM"), reading)) << describe(reading);
}

TEST(RigLink, RigctldKilledIsNotReachedAndFollowedAgainWhenItIsBack) {
  RigctldProcess rigctld;
  ASSERT_TRUE(rigctld.started());
  WakeSignal wake;
  PolledRigLink link(rigctld_at(rigctld.address()), wake, quick_timing());
  RigReading reading;
  ASSERT_TRUE(rigctld.rigctl({"F", "7025000", "M", "CW", "500"}));
  ASSERT_TRUE(wait_for_reading(link, wake, reached_at(7025000, "CW"), reading)) << describe(reading);

  rigctld.kill();
  ASSERT_TRUE(wait_for_reading(link, wake, not_reached, reading, 3000)) << describe(reading);
  EXPECT_EQ(reading.problem, RigProblem::kRefused) << describe(reading);
  EXPECT_EQ(reading.frequency_hertz, 0u);  // no stale frequency while not reached
  EXPECT_EQ(reading.mode, "");

  ASSERT_TRUE(rigctld.start());  // a new dummy rig: its own dial
  ASSERT_TRUE(rigctld.rigctl({"F", "21025000", "M", "USB", "0"}));
  EXPECT_TRUE(wait_for_reading(link, wake, reached_at(21025000, "USB"), reading)) << describe(reading);
}

TEST(RigLink, NoRigctldAtStartIsNotReachedThenFollowed) {
  RigctldProcess rigctld;
  ASSERT_TRUE(rigctld.started());
  rigctld.kill();
  WakeSignal wake;
  PolledRigLink link(rigctld_at(rigctld.address()), wake, quick_timing());
  RigReading reading;
  ASSERT_TRUE(wait_for_reading(link, wake, not_reached, reading, 3000)) << describe(reading);
  EXPECT_EQ(reading.problem, RigProblem::kRefused);

  ASSERT_TRUE(rigctld.start());
  EXPECT_TRUE(wait_for_reading(link, wake, reached_at(145000000, "FM"), reading)) << describe(reading);
}

TEST(RigLink, SlowRigctldNeverHoldsTheCaller) {
  RigctldProcess rigctld;
  ASSERT_TRUE(rigctld.started());
  SlowRigProxy proxy(rigctld.port(), 0);
  ASSERT_TRUE(proxy.started());
  WakeSignal wake;
  PolledRigLink link(rigctld_at(proxy.address()), wake, quick_timing());
  RigReading reading;
  ASSERT_TRUE(wait_for_reading(link, wake, reached_at(145000000, "FM"), reading)) << describe(reading);

  // Answers now come after 3 s, past the link's 0.5 s: every call of the link's
  // thread waits. The caller's never does.
  proxy.set_delay(3000);
  ASSERT_TRUE(rigctld.rigctl({"F", "7030000"}));
  long long slowest = 0;
  const Clock::time_point start = Clock::now();
  while (milliseconds_since(start) < 2500) {
    const Clock::time_point before = Clock::now();
    reading = link.reading();
    slowest = std::max(slowest, milliseconds_since(before));
    std::this_thread::sleep_for(milliseconds(5));
  }
  // A reading that waited for the rig would take the whole answer timeout.
  EXPECT_LT(slowest, quick_timing().answer_timeout.count() / 2) << "a reading waited for the rig";
  EXPECT_EQ(reading.state, RigLinkState::kNotReached) << describe(reading);
  EXPECT_EQ(reading.problem, RigProblem::kNoAnswer) << describe(reading);

  proxy.set_delay(0);
  EXPECT_TRUE(wait_for_reading(link, wake, reached_at(7030000, "FM"), reading, 8000)) << describe(reading);
}

// A rigctld that drips its answers out a byte at a time: once the last whole
// answer is older than a stale reading may be, the link never offers a
// reading as live again. rigctld's own protocol gives up on an answer that
// takes longer than the answer timeout in all; Hamlib's backend waits for
// each byte anew, and its readings come old.
TEST(RigLink, ADrippingRigctldGivesNoLiveReading) {
  const struct {
    const char* note;
    std::function<std::unique_ptr<RigSession>(const RigTarget&, const RigLinkTiming&)> session;
    bool not_reached;  // what it ends as: not reached, else stale
  } kCases[] = {
      {"rigctld's protocol",
       [](const RigTarget& target, const RigLinkTiming& timing) {
         return std::make_unique<RigctldSession>(target, timing);
       },
       true},
      {"Hamlib's backend",
       [](const RigTarget& target, const RigLinkTiming& timing) {
         return std::make_unique<HamlibSession>(target, timing);
       },
       false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.note);
    RigctldProcess rigctld;
    ASSERT_TRUE(rigctld.started());
    SlowRigProxy proxy(rigctld.port(), 0);
    ASSERT_TRUE(proxy.started());
    WakeSignal wake;
    const RigLinkTiming timing = quick_timing();
    PolledRigLink link(c.session(rigctld_at(proxy.address()), timing), wake, timing);
    RigReading reading;
    ASSERT_TRUE(wait_for_reading(link, wake, reached_at(145000000, "FM"), reading)) << describe(reading);

    proxy.set_drip(400);  // each byte within the answer timeout of the one before, each answer far past it
    ASSERT_TRUE(rigctld.rigctl({"F", "7030000"}));
    const Clock::time_point dripping = Clock::now();
    std::this_thread::sleep_for(kRigReadingStaleAfter + milliseconds(500));
    int live = 0, ends_as_wanted = 0;
    while (milliseconds_since(dripping) < 7000) {
      reading = link.reading();
      if (reading.state == RigLinkState::kReached && !rig_reading_stale(reading)) ++live;
      if ((reading.state == RigLinkState::kNotReached) == c.not_reached) ++ends_as_wanted;
      std::this_thread::sleep_for(milliseconds(50));
    }
    EXPECT_EQ(0, live) << describe(reading);
    EXPECT_GT(ends_as_wanted, 0) << describe(reading);
  }
}

TEST(RigLink, ClosingDoesNotWaitForAStuckRig) {
  RigctldProcess rigctld;
  ASSERT_TRUE(rigctld.started());
  SlowRigProxy proxy(rigctld.port(), 0);
  ASSERT_TRUE(proxy.started());
  WakeSignal wake;
  RigLinkTiming timing = quick_timing();
  timing.answer_timeout = milliseconds(8000);  // the thread will sit in one read for 8 s
  timing.close_wait = milliseconds(300);
  auto link = std::make_unique<PolledRigLink>(rigctld_at(proxy.address()), wake, timing);
  RigReading reading;
  ASSERT_TRUE(wait_for_reading(*link, wake, reached_at(145000000, "FM"), reading)) << describe(reading);

  proxy.set_delay(20000);
  std::this_thread::sleep_for(milliseconds(400));  // a few read intervals: the thread is waiting now
  const Clock::time_point start = Clock::now();
  link.reset();
  EXPECT_LT(milliseconds_since(start), 300 + 400);
  // Closed: nothing raises the caller's wake signal any more.
  wake.take();
  proxy.set_delay(0);
  pollfd wait = {wake.fd(), POLLIN, 0};
  EXPECT_EQ(poll(&wait, 1, 300), 0);
}

TEST(RigLink, AddressThatNeverAnswersIsNotReachedAndClosesAtOnce) {
  UnansweringAddress address;
  WakeSignal wake;
  auto link = std::make_unique<PolledRigLink>(rigctld_at(address.address()), wake, quick_timing());
  RigReading reading;
  EXPECT_TRUE(wait_for_reading(*link, wake, not_reached, reading, 3000)) << describe(reading);
  EXPECT_EQ(reading.problem, RigProblem::kNoAnswer) << describe(reading);
  const Clock::time_point start = Clock::now();
  link.reset();
  EXPECT_LT(milliseconds_since(start), 1000 + 400);
}

TEST(RigLink, MissingSerialDeviceIsNotReached) {
  WakeSignal wake;
  PolledRigLink link(RigTarget{1035, "/dev/ttyUSB-no-such-device"}, wake, quick_timing());
  RigReading reading;
  EXPECT_TRUE(wait_for_reading(link, wake, not_reached, reading, 5000)) << describe(reading);
  EXPECT_EQ(reading.problem, RigProblem::kCannotOpen) << describe(reading);
}

// The signal mask of a thread of this process, from /proc.
unsigned long long blocked_signals(const std::string& task) {
  std::ifstream status("/proc/self/task/" + task + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("SigBlk:", 0) == 0) return std::strtoull(line.c_str() + 7, nullptr, 16);
  return 0;
}

std::set<std::string> threads_of_this_process() {
  std::set<std::string> tasks;
  DIR* folder = opendir("/proc/self/task");
  while (dirent* entry = readdir(folder))
    if (entry->d_name[0] != '.') tasks.insert(entry->d_name);
  closedir(folder);
  return tasks;
}

TEST(RigLink, ItsThreadLeavesTheTerminalSignalsToTheProgram) {
  const std::set<std::string> before = threads_of_this_process();
  WakeSignal wake;
  PolledRigLink link(RigTarget{1, ""}, wake, quick_timing());
  int checked = 0;
  for (const std::string& task : threads_of_this_process()) {
    if (before.count(task) != 0) continue;
    const unsigned long long blocked = blocked_signals(task);
    for (int sig : {SIGWINCH, SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP, SIGCONT})
      EXPECT_NE(blocked & (1ull << (sig - 1)), 0u) << "signal " << sig << " not blocked in thread " << task;
    ++checked;
  }
  EXPECT_EQ(checked, 1);
  // The caller's own mask is as it was.
  sigset_t mine;
  pthread_sigmask(SIG_BLOCK, nullptr, &mine);
  EXPECT_EQ(sigismember(&mine, SIGWINCH), 0);
}

TEST(RigLink, WritesNothingOnTheStandardError) {
  // The standard error is the program's screen: Hamlib's chatter would land in it.
  TempFolder folder;
  const std::string file = folder.file("stderr");
  fflush(stderr);
  const int saved = dup(2);
  const int capture = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  dup2(capture, 2);
  {
    RigctldProcess rigctld;
    WakeSignal wake;
    PolledRigLink link(rigctld_at(rigctld.address()), wake, quick_timing());
    RigReading reading;
    wait_for_reading(link, wake, reached_at(145000000, "FM"), reading);
    rigctld.kill();
    wait_for_reading(link, wake, not_reached, reading, 3000);
    rigctld.start();
    wait_for_reading(link, wake, reached_at(145000000, "FM"), reading);
  }
  fflush(stderr);
  dup2(saved, 2);
  close(saved);
  close(capture);
  const std::string written = read_file_text(file);
  EXPECT_EQ(written.size(), 0u) << written.substr(0, 400);
}

}  // namespace
