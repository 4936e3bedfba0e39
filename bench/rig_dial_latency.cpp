// How fast a turn of the dial reaches the screen, and what following the
// rig costs while the dial stands: qvorak in a pseudo-terminal following a
// real rigctld with Hamlib's dummy rig on loopback (--rigctld). Each sample
// turns the dial to another band with `rigctl F HZ` after a pause of random
// length (so the turns fall anywhere between two readings of the link):
// every other one short (the dial being turned), the others long (the dial
// had stood a while), and times, from the moment rigctl has ended (the dial is set by then), until
// the link row shows the new frequency and until the form shows its band.
// Then the program is left alone on that dial for a stretch of whole
// seconds: the CPU time of all its threads (from /proc/<pid>/task/*/schedstat)
// and of the rigctld.
//
//   rig_dial_latency [--turns N] [--seconds N] [--binary PATH] [--every-band 1]
//
// With --every-band 1 half the turns go to the bands from 6 m to 1.2 GHz.
//
// Goals: the band on screen within 300 ms of the turn, median; idle under
// 0.1 % of one core. The exit status is 1 when a goal is missed, 2 when
// nothing could be measured.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "rig_program.h"
#include "support/rigctld_process.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kMedianGoalMs = 300.0;
constexpr double kCpuGoalPercent = 0.1;

// The dials the samples turn to, one band after another.
struct Dial {
  const char* hertz;
  const char* words;  // the link row's text for it (the dummy rig stays in FM)
  const char* band;   // as the form shows it
};
constexpr Dial kDials[] = {
    {"7025000", "Rig: 7025.0 kHz FM", "40 "},
    {"14025000", "Rig: 14025.0 kHz FM", "20 "},
    {"21025000", "Rig: 21025.0 kHz FM", "15 "},
    {"3525000", "Rig: 3525.0 kHz FM", "80 "},
};
// Half of them from 6 m up, after short pauses and long ones alike.
constexpr Dial kEveryBandDials[] = {
    {"7025000", "Rig: 7025.0 kHz FM", "40 "},     {"50125000", "Rig: 50125.0 kHz FM", "06 "},
    {"222100000", "Rig: 222100.0 kHz FM", "222"}, {"14025000", "Rig: 14025.0 kHz FM", "20 "},
    {"21025000", "Rig: 21025.0 kHz FM", "15 "},   {"432100000", "Rig: 432100.0 kHz FM", "432"},
    {"903100000", "Rig: 903100.0 kHz FM", "902"}, {"3525000", "Rig: 3525.0 kHz FM", "80 "},
    {"28025000", "Rig: 28025.0 kHz FM", "10 "},   {"1296100000", "Rig: 1296100.0 kHz FM", "1G2"},
};

double percentile(std::vector<double> values, double p) {
  std::sort(values.begin(), values.end());
  return values[static_cast<size_t>(p * static_cast<double>(values.size() - 1) + 0.5)];
}

double milliseconds_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void print_spread(const char* what, const std::vector<double>& values) {
  std::printf("  %-22s median %6.1f ms, 90th %6.1f ms, 99th %6.1f ms, slowest %6.1f ms\n", what,
              percentile(values, 0.5), percentile(values, 0.9), percentile(values, 0.99), percentile(values, 1.0));
}

}  // namespace

int main(int argc, char** argv) {
  int turns = 40;
  int seconds = 60;
  std::string binary = QVORAK_BIN;
  bool every_band = false;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--turns") == 0)
      turns = std::max(4, std::atoi(argv[i + 1]));
    else if (std::strcmp(argv[i], "--seconds") == 0)
      seconds = std::max(1, std::atoi(argv[i + 1]));
    else if (std::strcmp(argv[i], "--binary") == 0)
      binary = argv[i + 1];
    else if (std::strcmp(argv[i], "--every-band") == 0)
      every_band = std::atoi(argv[i + 1]) != 0;
  }
  const Dial* dials = every_band ? kEveryBandDials : kDials;
  const size_t dial_count = every_band ? std::size(kEveryBandDials) : std::size(kDials);

  RigctldProcess rig;
  if (!rig.started()) {
    std::fprintf(stderr, "rig_dial_latency: rigctld did not start\n");
    return 2;
  }
  TempFolder folder;
  std::unique_ptr<PtyTerminal> t = start_following_program(binary, folder, rig.address(), "rig_dial_latency");
  if (t == nullptr) return 2;

  std::mt19937 random(22);  // the same pauses every run
  std::uniform_int_distribution<int> short_pause_ms(300, 1500), long_pause_ms(6000, 7000);
  std::vector<double> to_frequency, to_band, rigctl_runs, to_band_after[2];
  for (int turn = 0; turn < turns; ++turn) {
    const Dial& dial = dials[static_cast<size_t>(turn) % dial_count];
    const bool stood = turn % 2 == 1;
    t->pump(stood ? long_pause_ms(random) : short_pause_ms(random));
    const Clock::time_point asked = Clock::now();
    if (ChildProcess::run({RIGCTL_BIN, "-m", "2", "-r", rig.address(), "F", dial.hertz}, 10000) != 0) {
      std::fprintf(stderr, "rig_dial_latency: rigctl failed\n");
      return 2;
    }
    const Clock::time_point turned = Clock::now();
    rigctl_runs.push_back(std::chrono::duration<double, std::milli>(turned - asked).count());
    double frequency_ms = -1;
    const bool shown = t->wait_until([&] {
      if (frequency_ms < 0 && rig_words(*t) == dial.words) frequency_ms = milliseconds_since(turned);
      return frequency_ms >= 0 && screen_band(*t) == dial.band;
    });
    if (!shown) {
      std::fprintf(stderr, "rig_dial_latency: the turn to %s did not show\n%s", dial.hertz, t->screen_text().c_str());
      return 2;
    }
    to_band.push_back(milliseconds_since(turned));
    to_band_after[stood].push_back(to_band.back());
    to_frequency.push_back(frequency_ms);
  }

  t->settle(1500);
  const std::map<long, long long> before = cpu_nanoseconds(t->pid());
  const std::map<long, long long> rigctld_before = cpu_nanoseconds(rig.process_id());
  t->pump(seconds * 1000);
  const std::map<long, long long> after = cpu_nanoseconds(t->pid());
  const std::map<long, long long> rigctld_after = cpu_nanoseconds(rig.process_id());
  if (t->exited() || before.size() < 2 || after.size() < 2) {
    std::fprintf(stderr, "rig_dial_latency: the program ended or could not be measured\n");
    return 2;
  }
  const CpuUse use = cpu_between(before, after, t->pid());
  const CpuUse rigctld_use = cpu_between(rigctld_before, rigctld_after, rig.process_id());

  const double median = percentile(to_band, 0.5);
  const double cpu_percent = 100.0 * use.all / seconds;
  const bool latency_ok = median < kMedianGoalMs;
  const bool cpu_ok = cpu_percent < kCpuGoalPercent;
  std::printf("%s --rigctld %s, %d turns of the dial to another band%s with rigctl F:\n", binary.c_str(),
              rig.address().c_str(), turns, every_band ? " (half of them from 6 m up)" : "");
  print_spread("frequency on row 2", to_frequency);
  print_spread("band on the form", to_band);
  print_spread("  after 0.3-1.5 s", to_band_after[0]);
  print_spread("  after 6-7 s", to_band_after[1]);
  std::printf("  goal: band median < %.0f ms: %s  (timed from rigctl's end; rigctl itself ran %.1f ms median)\n",
              kMedianGoalMs, latency_ok ? "met" : "MISSED", percentile(rigctl_runs, 0.5));
  std::printf("then idle on that dial for %d s:\n", seconds);
  std::printf("  CPU time   %.4f s = %.4f %% of one core, all threads  goal < %.1f %%: %s\n", use.all, cpu_percent,
              kCpuGoalPercent, cpu_ok ? "met" : "MISSED");
  std::printf("  of it      the main thread %.4f %%, the rig link's thread %.4f %%\n", 100.0 * use.main / seconds,
              100.0 * (use.all - use.main) / seconds);
  std::printf("  rigctld    %.4f %% of one core\n", 100.0 * rigctld_use.all / seconds);
  t->send("\033q");
  t->wait_for_exit(5000);
  return latency_ok && cpu_ok ? 0 : 1;
}
