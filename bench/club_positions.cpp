// The club log through the real programs, each in a pseudo-terminal with a
// folder of its own, on a real nats-server started here on 127.0.0.1:
//   1. 10 positions on one hub: the Enter that logs a contact at one until
//      the contact shows in the panel of another (goal: p99 under 5 ms);
//   2. a position joining a club log of 30 000 contacts on its band and
//      mode: from its start until its counter shows them all at the Search
//      prompt (goal: under 0.5 s);
//   3. that position idle, connected: its CPU, all threads (goal: under
//      0.1 % of one core);
//   4. the hub frozen (SIGSTOP), then killed: the Enter of the Call field (the dupe check over the
//      30 000) and the Enter that logs a contact, until the screen answers
//      (goal: median under 1 ms).
//
//   club_positions [--positions N] [--samples N] [--contacts N]
//                  [--idle-seconds N] [--rounds N] [--binary PATH] [--credentials 1]
//                  [--band BAND] [--mode MODE]
//
// Every position works on the log of BAND and MODE (20 CW unless named; 06,
// SAT or 1G2 for a band from 6 m up): the ten are taken there with Alt-B and
// Alt-M, and the joiner starts on it with the settings file of a position
// that was.
//
// With --credentials 1 the hub is the club's own, as --club-setup makes it and
// --club-hub runs it: each position with its own secret, under the hub's
// permissions.
//
// The exit status is 1 when a goal is missed, 2 when a step did not happen.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "bench_log.h"
#include "club_bench_position.h"
#include "club_stream_fill.h"
#include "domain/club/club_tables.h"
#include "platform/hub/hub_secret.h"
#include "process_cpu.h"
#include "support/club_own_hub.h"
#include "support/nats_hub.h"

namespace {

using Clock = BenchClock;
using Position = BenchPosition;

struct Settings {
  int positions = 10;
  int samples = 300;
  int contacts = 30000;
  int idle_seconds = 20;
  int rounds = 200;
  std::string binary = QVORAK_BIN;
  bool credentials = false;
  std::string band = "20", mode = "CW";
};

// The hub of a run: one asking no secret, or the club's own hub with a
// secret for each position.
class BenchHub {
 public:
  BenchHub(const Settings& s) {
    if (!s.credentials) {
      open_ = std::make_unique<NatsHub>();
      return;
    }
    std::string names = "MAKER,JOINER";
    for (int i = 0; i < s.positions; ++i) names += ",TENT-" + std::to_string(i);
    own_ = std::make_unique<ClubOwnHub>(VORAK_BIN, names);
  }
  std::string url() const { return own_ ? own_->url() : open_->url(); }
  std::vector<std::string> args(const std::string& name) const {
    std::vector<std::string> args = {"--hub", url(), "--position", name};
    if (own_) args.insert(args.end(), {"--hub-secret", own_->secret(name)});
    return args;
  }
  // Who may fill the stream: the admin of the club's own hub.
  HubSecret filler() const { return own_ ? read_hub_secret(own_->secret("admin")) : HubSecret(); }
  void freeze() { own_ ? own_->freeze() : open_->freeze(); }
  void kill_now() { own_ ? own_->kill_now() : open_->kill_now(); }

 private:
  std::unique_ptr<NatsHub> open_;
  std::unique_ptr<ClubOwnHub> own_;
};

bool fail(const char* what, const PtyTerminal& t) {
  std::fprintf(stderr, "club_positions: %s\n%s", what, t.screen_text().c_str());
  return false;
}

bool ten_positions(const Settings& s, bool& met) {
  BenchHub hub(s);
  std::vector<std::unique_ptr<Position>> positions;
  for (int i = 0; i < s.positions; ++i)
    positions.push_back(std::make_unique<Position>(s.binary, hub.args("TENT-" + std::to_string(i))));
  for (auto& p : positions)
    if (!p->past_banner()) return fail("no main screen", *p->terminal);
  for (auto& p : positions)
    if (!move_to_log(*p->terminal, s.band, s.mode)) return fail("the band and mode were not reached", *p->terminal);
  drain(positions, 1000);
  Position& a = *positions[0];
  Position& b = *positions[1];
  std::vector<double> seen;
  for (int i = 0; i < s.samples; ++i) {
    const std::string call = "K" + std::to_string(i) + "AA";
    a.terminal->send(call + "\r");
    if (!a.terminal->wait_until([&] { return std::isdigit(static_cast<unsigned char>(a.status()[0])) != 0; }))
      return fail("no serial number", *a.terminal);
    a.terminal->send("2A\rCT");
    drain(positions, 30);
    const Clock::time_point start = Clock::now();
    a.terminal->send("\r");
    if (!b.terminal->wait_until([&] { return b.panel_shows(call); }))
      return fail("the contact never came", *b.terminal);
    seen.push_back(ms_since(start));
    if (!a.terminal->wait_until([&] { return a.at_search(); })) return fail("not back at Search", *a.terminal);
    drain(positions, 20);
  }
  std::printf("%d positions on one hub%s, on %s %s:\n", s.positions, s.credentials ? ", each with its own secret" : "",
              s.band.c_str(), s.mode.c_str());
  report("Enter at one position -> in another's panel", seen);
  met = percentile(seen, 0.99) < 5.0;
  std::printf("  goal p99 < 5 ms: %s\n", met ? "met" : "MISSED");
  for (auto& p : positions) {
    p->terminal->send("\033q");
    p->terminal->wait_for_exit(10000);
  }
  return true;
}

// Rounds of a worked call (Dupe!) and a new call logged, in the log of the
// position; `round` numbers the new calls across calls of this.
bool keystrokes(const Settings& s, Position& joiner, const char* title, int& round, bool& met) {
  PtyTerminal& t = *joiner.terminal;
  t.settle(1500);
  std::printf("%s; link row: '%s'\n", title, t.row_text(2, 3, 40).c_str());
  std::vector<double> dupes, fresh, logged;
  for (int i = 0; i < s.rounds; ++i, ++round) {
    const bool dupe = i % 2 == 0;
    const std::string call =
        dupe ? "W" + std::to_string(s.contacts - 1 - round) + "X" : "N" + std::to_string(round) + "Q";
    t.send(call);
    t.wait_until([&] { return t.row_text(22, 16, 15 + static_cast<int>(call.size())) == call; });
    t.settle(20);
    Clock::time_point key = Clock::now();
    t.send("\r");
    if (!t.wait_until([&] {
          return dupe ? joiner.status() == "Dupe! " : std::isdigit(static_cast<unsigned char>(joiner.status()[0])) != 0;
        }))
      return fail("no answer to the call", t);
    (dupe ? dupes : fresh).push_back(ms_since(key));
    if (dupe) {
      t.send("\r");
    } else {
      t.send("2A\rCT");
      t.settle(30);
      key = Clock::now();
      t.send("\r");
      if (!t.wait_until([&] { return joiner.panel_shows(call); })) return fail("not logged", t);
      logged.push_back(ms_since(key));
    }
    if (!t.wait_until([&] { return joiner.at_search(); })) return fail("not back at Search", t);
    t.settle(30);
  }
  std::vector<double> calls = dupes;
  calls.insert(calls.end(), fresh.begin(), fresh.end());
  report("Enter in the Call field, a worked call (Dupe!)", dupes);
  report("Enter in the Call field, a new call (serial number)", fresh);
  report("Enter that logs the contact, until it is in the panel", logged);
  met = percentile(calls, 0.5) < 1.0;
  std::printf("  goal: the Call field's Enter, median < 1 ms: %s; link row now '%s'\n", met ? "met" : "MISSED",
              t.row_text(2, 3, 40).c_str());
  return true;
}

bool one_joins(const Settings& s, bool& met) {
  BenchHub hub(s);
  std::vector<uint8_t> settings;  // of a position on the band and mode
  {                               // the stream as a position makes it (or finds it, on the club's own hub)
    Position maker(s.binary, hub.args("MAKER"));
    if (!maker.past_banner()) return fail("no main screen", *maker.terminal);
    if (!move_to_log(*maker.terminal, s.band, s.mode))
      return fail("the band and mode were not reached", *maker.terminal);
    maker.terminal->send("\033q");
    maker.terminal->wait_for_exit(10000);
    settings = maker.folder.read("vorak.cfg");
  }
  const HubSecret filler = hub.filler();
  const LogRef log{club_band_index(s.band), club_mode_index(s.mode)};
  if (!fill_stream(
          hub.url(), static_cast<size_t>(s.contacts), [log](size_t) { return log; }, filler.user, filler.password)) {
    std::fprintf(stderr, "club_positions: the stream could not be filled\n");
    return false;
  }
  const Clock::time_point start = Clock::now();
  Position joiner(s.binary, hub.args("JOINER"), settings);
  PtyTerminal& t = *joiner.terminal;
  if (!t.wait_for_text("ENTER to continue...")) return fail("no banner", t);
  const double banner_ms = ms_since(start);
  const Clock::time_point enter = Clock::now();
  t.send("\r");
  if (!t.wait_until([&] { return joiner.at_search(); }, 30000)) return fail("no main screen", t);
  const double screen_ms = ms_since(enter);
  if (!t.wait_until([&] { return joiner.at_search() && joiner.counter() == s.contacts; }, 30000))
    return fail("the club log did not come whole", t);
  const double join_ms = ms_since(start);
  const double after_enter_ms = ms_since(enter);
  const bool join_met = join_ms < 500;
  std::printf("a position joins a club log of %d contacts on its band and mode, %s %s:\n", s.contacts, s.band.c_str(),
              s.mode.c_str());
  std::printf("  from its start to all of them counted at Search: %.1f ms  goal < 500 ms: %s\n", join_ms,
              join_met ? "met" : "MISSED");
  std::printf("    (the banner after %.1f ms; after its Enter the main screen in %.1f ms, all counted in %.1f ms)\n",
              banner_ms, screen_ms, after_enter_ms);

  t.settle(1500);
  const long long before = cpu_ticks(t.pid());
  t.pump(s.idle_seconds * 1000);
  const long long after = cpu_ticks(t.pid());
  const double tick = 1.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
  const double idle_percent = 100.0 * static_cast<double>(after - before) * tick / s.idle_seconds;
  const bool idle_met = idle_percent < 0.1;
  std::printf("  idle, connected, %d s: CPU %.3f %% of one core (resolution %.3f %%)  goal < 0.1 %%: %s\n",
              s.idle_seconds, idle_percent, 100.0 * tick / s.idle_seconds, idle_met ? "met" : "MISSED");
  std::printf("  link row: '%s'\n", t.row_text(2, 3, 40).c_str());

  bool frozen_met = false, gone_met = false;
  int round = 0;
  hub.freeze();
  if (!keystrokes(s, joiner, "the hub frozen (SIGSTOP)", round, frozen_met)) return false;
  hub.kill_now();
  if (!keystrokes(s, joiner, "the hub killed", round, gone_met)) return false;
  const bool keys_met = frozen_met && gone_met;
  t.send("\033q");
  t.wait_for_exit(10000);
  met = join_met && idle_met && keys_met;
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
    if (name == "--contacts") s.contacts = std::max(1, std::atoi(value));
    if (name == "--idle-seconds") s.idle_seconds = std::max(1, std::atoi(value));
    if (name == "--rounds") s.rounds = std::max(2, std::atoi(value));
    if (name == "--binary") s.binary = value;
    if (name == "--credentials") s.credentials = std::atoi(value) != 0;
    if (name == "--band") s.band = value;
    if (name == "--mode") s.mode = value;
  }
  bool latency_met = false, position_met = false;
  if (!ten_positions(s, latency_met) || !one_joins(s, position_met)) return 2;
  return latency_met && position_met ? 0 : 1;
}
