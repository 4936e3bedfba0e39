// How fast the screen answers a key when the log is large: the real program
// in a pseudo-terminal, a log of 30000 contacts, and the Enter that ends the
// Call field (the duplicate search runs over the whole log each time). The
// time runs from writing the key to the terminal until the terminal shows
// the answer: the serial number of a new call, or "Dupe!" for a worked one.
//
//   keystroke_latency [--contacts N] [--rounds N] [--binary PATH] [--band BAND] [--mode MODE]
//
// The log is the log of BAND and MODE (20 CW unless named), chosen with
// Alt-B and Alt-M after the program's start, as an operator would: 06, SAT
// or 1G2 measure a band from 6 m up.
//
// Goal: a median under 2 ms. The exit status is 1 when it is missed.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench_log.h"
#include "e2e/pty_terminal.h"
#include "support/temp_folder.h"

namespace {

constexpr double kGoalMs = 2.0;

double elapsed_ms(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since).count();
}

double percentile(std::vector<double> values, double p) {
  std::sort(values.begin(), values.end());
  size_t index = static_cast<size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
  return values[index];
}

}  // namespace

int main(int argc, char** argv) {
  int contacts = 30000;
  int rounds = 200;
  std::string binary = QVORAK_BIN;
  std::string band = "20", mode = "CW";
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--contacts") == 0)
      contacts = std::atoi(argv[i + 1]);
    else if (std::strcmp(argv[i], "--rounds") == 0)
      rounds = std::atoi(argv[i + 1]);
    else if (std::strcmp(argv[i], "--binary") == 0)
      binary = argv[i + 1];
    else if (std::strcmp(argv[i], "--band") == 0)
      band = argv[i + 1];
    else if (std::strcmp(argv[i], "--mode") == 0)
      mode = argv[i + 1];
  }

  TempFolder folder;
  folder.write("fd" + band + mode + ".log", make_log(contacts));
  PtyTerminal::Options options;
  options.binary = binary;
  options.folder = folder.path();
  PtyTerminal t(options);
  if (!t.wait_for_text("ENTER to continue...")) {
    std::fprintf(stderr, "keystroke_latency: no banner\n%s", t.screen_text().c_str());
    return 2;
  }
  t.send("\r");
  if (!t.wait_for_text("Last 8 Contacts")) {
    std::fprintf(stderr, "keystroke_latency: no main screen\n%s", t.screen_text().c_str());
    return 2;
  }
  if (!move_to_log(t, band, mode) || !t.wait_for_text(std::to_string(contacts))) {
    std::fprintf(stderr, "keystroke_latency: the log of %s %s did not load\n%s", band.c_str(), mode.c_str(),
                 t.screen_text().c_str());
    return 2;
  }
  t.settle(500);

  const std::string serial = std::to_string(contacts + 1);
  std::vector<double> new_calls, dupes;
  for (int round = 0; round < rounds; ++round) {
    // A worked call found last in the log (the whole list is searched), then
    // a new call (searched to the end and not found).
    const bool dupe = round % 2 == 0;
    const std::string call = dupe ? "A" + std::to_string(contacts - 1) : "W" + std::to_string(round);
    t.send(call);
    t.wait_until([&] { return t.row_text(22, 16, 15 + static_cast<int>(call.size())) == call; });
    t.settle(20);
    const auto start = std::chrono::steady_clock::now();
    t.send("\r");
    const bool answered =
        dupe ? t.wait_until([&] { return t.row_text(22, 3, 7) == "Dupe!"; })
             : t.wait_until([&] { return t.row_text(22, 3, 2 + static_cast<int>(serial.size())) == serial; });
    const double ms = elapsed_ms(start);
    if (!answered) {
      std::fprintf(stderr, "keystroke_latency: no answer in round %d\n%s", round, t.screen_text().c_str());
      return 2;
    }
    (dupe ? dupes : new_calls).push_back(ms);
    // Back to the Search prompt: any key leaves the dupe display; Esc in the
    // empty Class field abandons the new contact.
    t.send(dupe ? "\r" : "\033");
    t.wait_until([&] { return t.row_text(22, 3, 8) == "Search"; });
    t.settle(60);  // past the wait that tells a lone Esc from Alt
  }
  t.send("\033q");
  t.wait_for_exit();

  std::vector<double> all = new_calls;
  all.insert(all.end(), dupes.begin(), dupes.end());
  const double median = percentile(all, 0.5);
  std::printf("keystroke latency, Enter in the Call field, log of %d contacts on %s %s, %d rounds:\n", contacts,
              band.c_str(), mode.c_str(), rounds);
  std::printf("  new call:  median %.3f ms, 90th %.3f ms, worst %.3f ms\n", percentile(new_calls, 0.5),
              percentile(new_calls, 0.9), percentile(new_calls, 1.0));
  std::printf("  duplicate: median %.3f ms, 90th %.3f ms, worst %.3f ms\n", percentile(dupes, 0.5),
              percentile(dupes, 0.9), percentile(dupes, 1.0));
  std::printf("  all:       median %.3f ms (goal under %.1f ms): %s\n", median, kGoalMs,
              median < kGoalMs ? "met" : "missed");
  return median < kGoalMs ? 0 : 1;
}
