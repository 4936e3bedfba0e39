// What the program costs while nobody types: it is run in a pseudo-terminal,
// taken past its banner to the main screen and left alone; then the CPU time
// it used (from /proc/<pid>/stat) and the bytes it wrote to the terminal are
// measured over a stretch of whole seconds.
//
//   idle_cost [--seconds N] [--binary PATH] [--term TERM] [--band BAND] [--mode MODE] [--contacts N]
//
// With a band or mode named the program is taken to that log with Alt-B and
// Alt-M first (06, SAT or 1G2: a band from 6 m up); --contacts gives that
// log (20 CW unless named) so many contacts.
//
// Goals: under 0.5 % of one core, and about 40 bytes a second (a clock that
// changes 8 cells a second) or less. The exit status is 1 when a goal is
// missed.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "bench_log.h"
#include "e2e/pty_terminal.h"
#include "process_cpu.h"
#include "support/temp_folder.h"

namespace {

constexpr double kCpuGoalPercent = 0.5;
constexpr double kBytesGoalPerSecond = 40.0;

}  // namespace

int main(int argc, char** argv) {
  int seconds = 30;
  std::string binary = QVORAK_BIN;
  std::string term = "xterm-256color";
  std::string band = "20", mode = "CW";
  int contacts = 0;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--seconds") == 0)
      seconds = std::atoi(argv[i + 1]);
    else if (std::strcmp(argv[i], "--binary") == 0)
      binary = argv[i + 1];
    else if (std::strcmp(argv[i], "--term") == 0)
      term = argv[i + 1];
    else if (std::strcmp(argv[i], "--band") == 0)
      band = argv[i + 1];
    else if (std::strcmp(argv[i], "--mode") == 0)
      mode = argv[i + 1];
    else if (std::strcmp(argv[i], "--contacts") == 0)
      contacts = std::max(0, std::atoi(argv[i + 1]));
  }
  if (seconds < 1) seconds = 1;

  TempFolder folder;
  if (contacts > 0) folder.write("fd" + band + mode + ".log", make_log(contacts));
  PtyTerminal::Options options;
  options.binary = binary;
  options.folder = folder.path();
  options.term = term;
  PtyTerminal t(options);
  if (!t.wait_for_text("ENTER to continue...")) {
    std::fprintf(stderr, "idle_cost: no banner from %s\n%s", binary.c_str(), t.screen_text().c_str());
    return 2;
  }
  t.send("\r");
  if (!t.wait_for_text("Last 8 Contacts")) {
    std::fprintf(stderr, "idle_cost: no main screen\n%s", t.screen_text().c_str());
    return 2;
  }
  if (!move_to_log(t, band, mode)) {
    std::fprintf(stderr, "idle_cost: the log of %s %s was not reached\n%s", band.c_str(), mode.c_str(),
                 t.screen_text().c_str());
    return 2;
  }
  t.settle(1500);  // the first paint is not part of the idle cost

  const long long ticks_before = cpu_ticks(t.pid());
  const size_t bytes_before = t.bytes_received();
  t.pump(seconds * 1000);
  const long long ticks_after = cpu_ticks(t.pid());
  const size_t bytes_after = t.bytes_received();
  if (t.exited() || ticks_before < 0 || ticks_after < 0) {
    std::fprintf(stderr, "idle_cost: the program ended or could not be measured\n");
    return 2;
  }

  const double tick_seconds = 1.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
  const double cpu_seconds = static_cast<double>(ticks_after - ticks_before) * tick_seconds;
  const double cpu_percent = 100.0 * cpu_seconds / seconds;
  const double bytes_per_second = static_cast<double>(bytes_after - bytes_before) / seconds;
  const bool cpu_ok = cpu_percent < kCpuGoalPercent;
  const bool bytes_ok = bytes_per_second <= kBytesGoalPerSecond;
  std::printf("%s idle on the main screen of %s %s (%d contacts) for %d s (TERM=%s):\n", binary.c_str(), band.c_str(),
              mode.c_str(), contacts, seconds, term.c_str());
  std::printf("  CPU time   %.3f s = %.3f %% of one core (resolution %.3f %%)  goal < %.1f %%: %s\n", cpu_seconds,
              cpu_percent, 100.0 * tick_seconds / seconds, kCpuGoalPercent, cpu_ok ? "met" : "MISSED");
  std::printf("  terminal   %zu bytes = %.1f bytes/s  goal <= %.0f bytes/s: %s\n", bytes_after - bytes_before,
              bytes_per_second, kBytesGoalPerSecond, bytes_ok ? "met" : "MISSED");
  t.send("\033q");
  t.wait_for_exit(5000);
  return cpu_ok && bytes_ok ? 0 : 1;
}
