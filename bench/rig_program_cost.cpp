// What a rig costs the real program: qvorak in a pseudo-terminal following
// a real rigctld with Hamlib's dummy rig on loopback (--rigctld), taken to
// its main screen and left alone; the CPU time of all its threads (from
// /proc/<pid>/task/*/schedstat, in nanoseconds) over a stretch of whole
// seconds. Then the same program behind a stand-in of rigctld that holds
// every answer back for 60 s: the time from writing a key to the terminal
// until the terminal shows it, key after key, while the rig link waits for
// its answers, gives up and opens the rig again.
//
//   rig_program_cost [--seconds N] [--keys N] [--binary PATH]
//
// Goals: idle under 0.1 % of one core; the keys' median under 2 ms and the
// slowest under 50 ms. The exit status is 1 when a goal is missed, 2 when
// nothing could be measured.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "e2e/pty_terminal.h"
#include "rig_program.h"
#include "support/rigctld_process.h"

namespace {

constexpr double kCpuGoalPercent = 0.1;
constexpr double kMedianGoalMs = 2.0;
constexpr double kSlowestGoalMs = 50.0;

double percentile(std::vector<double> values, double p) {
  std::sort(values.begin(), values.end());
  return values[static_cast<size_t>(p * static_cast<double>(values.size() - 1) + 0.5)];
}

}  // namespace

int main(int argc, char** argv) {
  int seconds = 60;
  int keys = 300;
  std::string binary = QVORAK_BIN;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--seconds") == 0)
      seconds = std::max(1, std::atoi(argv[i + 1]));
    else if (std::strcmp(argv[i], "--keys") == 0)
      keys = std::max(10, std::atoi(argv[i + 1]));
    else if (std::strcmp(argv[i], "--binary") == 0)
      binary = argv[i + 1];
  }

  RigctldProcess rig;
  if (!rig.started()) {
    std::fprintf(stderr, "rig_program_cost: rigctld did not start\n");
    return 2;
  }

  // Idle, following a rig whose dial stands still.
  bool cpu_ok;
  {
    TempFolder folder;
    std::unique_ptr<PtyTerminal> t = start_following_program(binary, folder, rig.address(), "rig_program_cost");
    if (t == nullptr) return 2;
    const std::map<long, long long> before = cpu_nanoseconds(t->pid());
    t->pump(seconds * 1000);
    const std::map<long, long long> after = cpu_nanoseconds(t->pid());
    if (t->exited() || before.size() < 2 || after.size() < 2) {
      std::fprintf(stderr, "rig_program_cost: the program ended or could not be measured\n");
      return 2;
    }
    const CpuUse use = cpu_between(before, after, t->pid());
    const double cpu_percent = 100.0 * use.all / seconds;
    cpu_ok = cpu_percent < kCpuGoalPercent;
    std::printf("%s --rigctld %s idle on the main screen for %d s:\n", binary.c_str(), rig.address().c_str(), seconds);
    std::printf("  CPU time   %.4f s = %.4f %% of one core, all threads  goal < %.1f %%: %s\n", use.all, cpu_percent,
                kCpuGoalPercent, cpu_ok ? "met" : "MISSED");
    std::printf("  of it      the main thread (keys, clock, screen) %.4f %%, the rig link's thread %.4f %%\n",
                100.0 * use.main / seconds, 100.0 * (use.all - use.main) / seconds);
    t->send("\033q");
    t->wait_for_exit(5000);
  }

  // Keys while the rig answers 60 s late.
  SlowRigProxy proxy(rig.port(), 0);
  if (!proxy.started()) {
    std::fprintf(stderr, "rig_program_cost: the slow stand-in did not start\n");
    return 2;
  }
  TempFolder folder;
  std::unique_ptr<PtyTerminal> t = start_following_program(binary, folder, proxy.address(), "rig_program_cost");
  if (t == nullptr) return 2;
  proxy.set_delay(60000);
  const std::string call = "WA1ZZZ";
  std::vector<double> latencies;
  int while_not_reached = 0;
  for (int sent = 0; sent < keys;) {
    for (size_t i = 0; i < call.size() && sent < keys; ++i, ++sent) {
      const std::string typed = call.substr(0, i + 1) + std::string(call.size() - i - 1, ' ');
      const auto start = std::chrono::steady_clock::now();
      t->send(std::string(1, call[i]));
      if (!t->wait_until([&] { return t->row_text(22, 16, 15 + static_cast<int>(call.size())) == typed; })) {
        std::fprintf(stderr, "rig_program_cost: a key did not show\n%s", t->screen_text().c_str());
        return 2;
      }
      latencies.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
      if (rig_words(*t).find("not reached") != std::string::npos) ++while_not_reached;
      t->pump(25);
    }
    t->send("\033");  // abandoned
    t->wait_until([&] { return t->row_text(22, 16, 16) == " "; });
    t->settle(60);  // past the wait that tells a lone Esc from Alt
  }
  const double median = percentile(latencies, 0.5);
  const double slowest = percentile(latencies, 1.0);
  const bool keys_ok = median < kMedianGoalMs && slowest < kSlowestGoalMs;
  std::printf("keys typed while the rig answers 60 s late, %d keys (%d of them while the link row said not reached):\n",
              keys, while_not_reached);
  std::printf(
      "  median %.3f ms, 90th %.3f ms, 99th %.3f ms, slowest %.3f ms  goal median < %.0f ms, slowest < %.0f ms: %s\n",
      median, percentile(latencies, 0.9), percentile(latencies, 0.99), slowest, kMedianGoalMs, kSlowestGoalMs,
      keys_ok ? "met" : "MISSED");
  std::printf("  link row at the end: %s\n", rig_words(*t).c_str());
  t->send("\033q");
  t->wait_for_exit(5000);
  return cpu_ok && keys_ok ? 0 : 1;
}
