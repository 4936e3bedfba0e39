// What a rig link costs while the dial stands still: a real rigctld with
// Hamlib's dummy rig on loopback, a link with the program's own timing for
// a rigctld (rig_session.h), and then, over a stretch of whole
// seconds, the CPU time of this process (the link's thread; the main thread
// only sleeps), the link thread's wake-ups and the rigctld's CPU time.
// Afterwards, the same link behind a rigctld that answers after 3 s: how
// long the caller's reading() takes while the link's thread waits.
//
//   rig_idle_cost [--seconds N]
//
// Goal: under 0.1 % of one core for the link. The exit status is 1 when it
// is missed, 2 when nothing could be measured.
#include <dirent.h>
#include <poll.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include "platform/rig/polled_rig_link.h"
#include "process_cpu.h"
#include "support/rigctld_process.h"

namespace {

constexpr double kCpuGoalPercent = 0.1;

double process_cpu_seconds() {
  timespec now;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// User and system time of a process, in seconds; -1 when unreadable.
double other_process_cpu_seconds(pid_t pid) {
  const long long ticks = cpu_ticks(pid);
  if (ticks < 0) return -1;
  return static_cast<double>(ticks) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

std::set<std::string> threads_of_this_process() {
  std::set<std::string> tasks;
  DIR* folder = opendir("/proc/self/task");
  while (dirent* entry = readdir(folder))
    if (entry->d_name[0] != '.') tasks.insert(entry->d_name);
  closedir(folder);
  return tasks;
}

// How often a thread of this process went to sleep of its own accord.
long long voluntary_switches(const std::string& task) {
  std::ifstream status("/proc/self/task/" + task + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("voluntary_ctxt_switches:", 0) == 0) return std::atoll(line.c_str() + 24);
  return -1;
}

bool wait_reached(const RigLink& link, int timeout_ms) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (std::chrono::steady_clock::now() < deadline) {
    if (link.reading().state == RigLinkState::kReached) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  int seconds = 30;
  for (int i = 1; i + 1 < argc; i += 2)
    if (std::strcmp(argv[i], "--seconds") == 0) seconds = std::atoi(argv[i + 1]);
  if (seconds < 1) seconds = 1;

  RigctldProcess rigctld;
  if (!rigctld.started()) {
    std::fprintf(stderr, "rig_idle_cost: no rigctld\n");
    return 2;
  }
  WakeSignal wake;
  const std::set<std::string> before = threads_of_this_process();
  double cpu_seconds, rigctld_seconds;
  long long switches = -1, wakes = 0;
  {
    PolledRigLink link(RigTarget{kRigctldModel, rigctld.address()}, wake);
    if (!wait_reached(link, 10000)) {
      std::fprintf(stderr, "rig_idle_cost: the link did not reach the rigctld\n");
      return 2;
    }
    std::string task;
    for (const std::string& t : threads_of_this_process())
      if (before.count(t) == 0) task = t;
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));  // past the opening
    wake.take();

    const double cpu_before = process_cpu_seconds();
    const double rigctld_before = other_process_cpu_seconds(rigctld.process_id());
    const long long switches_before = voluntary_switches(task);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < end) {
      pollfd waiting = {wake.fd(), POLLIN, 0};
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
      if (poll(&waiting, 1, static_cast<int>(std::max<long long>(left.count(), 0))) == 1 && wake.take()) ++wakes;
    }
    cpu_seconds = process_cpu_seconds() - cpu_before;
    rigctld_seconds = other_process_cpu_seconds(rigctld.process_id()) - rigctld_before;
    switches = voluntary_switches(task) - switches_before;
  }

  const double cpu_percent = 100.0 * cpu_seconds / seconds;
  const bool cpu_ok = cpu_percent < kCpuGoalPercent;
  std::printf("rig link to a dummy rigctld, dial unchanged, %d s:\n", seconds);
  std::printf("  link CPU   %.4f s = %.4f %% of one core  goal < %.1f %%: %s\n", cpu_seconds, cpu_percent,
              kCpuGoalPercent, cpu_ok ? "met" : "MISSED");
  std::printf("  link thread went to sleep %lld times (%.1f a second); the program was woken %lld times\n", switches,
              static_cast<double>(switches) / seconds, wakes);
  std::printf("  rigctld CPU %.2f s = %.3f %% of one core (resolution %.3f %%)\n", rigctld_seconds,
              100.0 * rigctld_seconds / seconds, 100.0 / static_cast<double>(sysconf(_SC_CLK_TCK)) / seconds);

  // Behind a slow rigctld: the caller's side, and closing.
  SlowRigProxy proxy(rigctld.port(), 0);
  if (proxy.started()) {
    auto link = std::make_unique<PolledRigLink>(RigTarget{kRigctldModel, proxy.address()}, wake);
    if (wait_reached(*link, 10000)) {
      proxy.set_delay(3000);
      double slowest = 0, total = 0;
      long long calls = 0;
      const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      while (std::chrono::steady_clock::now() < end) {
        const auto start = std::chrono::steady_clock::now();
        const RigReading reading = link->reading();
        (void)reading;
        const double took = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
        slowest = std::max(slowest, took);
        total += took;
        ++calls;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
      }
      const bool reached = link->reading().state == RigLinkState::kReached;
      const auto close_start = std::chrono::steady_clock::now();
      link.reset();
      const double close_ms =
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - close_start).count();
      std::printf(
          "  behind a rigctld answering after 3 s: reading() %.1f us on average, %.1f us at most (%lld calls"
          " in 10 s; the link says %s); closing took %.0f ms\n",
          total / static_cast<double>(calls), slowest, calls, reached ? "reached" : "not reached", close_ms);
    }
  }
  return cpu_ok ? 0 : 1;
}
