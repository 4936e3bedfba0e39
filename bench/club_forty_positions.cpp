// The largest Field Day groups run dozens of transmitters: 40 positions of
// the real program, each in a pseudo-terminal with a folder of its own, on
// one real nats-server started here on 127.0.0.1:
//   1. the Enter that logs a contact at one position until the contact shows
//      in the panel of another, the sender and the watcher changing every
//      contact, one contact every --gap-ms at most (a club of 40 logs a few
//      a minute; the gap also lets every position's journal sync end before
//      the next contact) (goal: p99 under 10 ms);
//   2. all of them idle, connected: each one's CPU, all threads (goal: under
//      0.1 % of one core per position), and the hub's.
//
//   club_forty_positions [--positions N] [--samples N] [--gap-ms N] [--idle-seconds N] [--binary PATH]
//
// The exit status is 1 when a goal is missed, 2 when a step did not happen.
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "club_bench_position.h"
#include "process_cpu.h"
#include "support/nats_hub.h"

namespace {

struct Settings {
  int positions = 40;
  int samples = 400;
  int gap_ms = 250;
  int idle_seconds = 30;
  std::string binary = QVORAK_BIN;
};

using Positions = std::vector<std::unique_ptr<BenchPosition>>;

bool fail(const char* what, const PtyTerminal& t) {
  std::fprintf(stderr, "club_forty_positions: %s\n%s", what, t.screen_text().c_str());
  return false;
}

// Every sample logs at another position and is watched at another one again.
bool contact_latency(const Settings& s, Positions& positions, bool& met) {
  const size_t count = positions.size();
  std::vector<double> seen;
  for (int i = 0; i < s.samples; ++i) {
    const size_t from = static_cast<size_t>(i) % count;
    const size_t to = (from + 1 + (static_cast<size_t>(i) / count) % (count - 1)) % count;
    BenchPosition& a = *positions[from];
    BenchPosition& b = *positions[to];
    const std::string call = "K" + std::to_string(i) + "FD";
    a.terminal->send(call + "\r");
    if (!a.terminal->wait_until([&] { return std::isdigit(static_cast<unsigned char>(a.status()[0])) != 0; }))
      return fail("no serial number", *a.terminal);
    a.terminal->send("2A\rCT");
    drain(positions, 30);
    const BenchClock::time_point start = BenchClock::now();
    a.terminal->send("\r");
    if (!b.terminal->wait_until([&] { return b.panel_shows(call); }))
      return fail("the contact never came", *b.terminal);
    seen.push_back(ms_since(start));
    if (!a.terminal->wait_until([&] { return a.at_search(); })) return fail("not back at Search", *a.terminal);
    drain(positions, s.gap_ms);
  }
  std::printf("%zu positions on one hub, a contact every %d ms or more:\n", count, s.gap_ms);
  report("Enter at one position -> in another's panel", seen);
  met = percentile(seen, 0.99) < 10.0;
  std::printf("  goal p99 < 10 ms: %s\n", met ? "met" : "MISSED");
  return true;
}

bool idle_cost(const Settings& s, Positions& positions, const NatsHub& hub, bool& met) {
  drain(positions, 1500);
  std::vector<long long> before;
  for (auto& p : positions) before.push_back(cpu_ns(p->terminal->pid()));
  const long long hub_before = cpu_ns(hub.pid());
  drain(positions, s.idle_seconds * 1000);
  auto percent = [&](long long ns) { return 100.0 * static_cast<double>(ns) / 1e9 / s.idle_seconds; };
  std::vector<double> each;
  for (size_t i = 0; i < positions.size(); ++i) {
    const long long after = cpu_ns(positions[i]->terminal->pid());
    if (after < 0 || before[i] < 0) return fail("no CPU time of a position", *positions[i]->terminal);
    each.push_back(percent(after - before[i]));
  }
  met = percentile(each, 1.0) < 0.1;
  std::printf("  idle, connected, %d s: CPU per position median %.4f %%, most %.4f %% of one core  goal < 0.1 %%: %s\n",
              s.idle_seconds, percentile(each, 0.5), percentile(each, 1.0), met ? "met" : "MISSED");
  std::printf("  the hub meanwhile: %.3f %% of one core; a link row: '%s'\n", percent(cpu_ns(hub.pid()) - hub_before),
              positions.back()->terminal->row_text(2, 3, 40).c_str());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Settings s;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string name = argv[i];
    const char* value = argv[i + 1];
    if (name == "--positions") s.positions = std::max(2, std::atoi(value));
    if (name == "--samples") s.samples = std::max(1, std::atoi(value));
    if (name == "--gap-ms") s.gap_ms = std::max(0, std::atoi(value));
    if (name == "--idle-seconds") s.idle_seconds = std::max(1, std::atoi(value));
    if (name == "--binary") s.binary = value;
  }
  NatsHub hub;
  Positions positions;
  for (int i = 0; i < s.positions; ++i)
    positions.push_back(std::make_unique<BenchPosition>(s.binary, hub.url(), "TENT-" + std::to_string(i)));
  for (auto& p : positions) {
    if (!p->past_banner()) {
      fail("no main screen", *p->terminal);
      return 2;
    }
  }
  drain(positions, 2000);
  bool latency_met = false, idle_met = false;
  if (!contact_latency(s, positions, latency_met) || !idle_cost(s, positions, hub, idle_met)) return 2;
  for (auto& p : positions) p->terminal->send("\033q");
  for (auto& p : positions) p->terminal->wait_for_exit(10000);
  return latency_met && idle_met ? 0 : 1;
}
