// How fast the screen answers a key when the log is large: the real program
// in a pseudo-terminal, a log of 30000 contacts, and the Enter that ends the
// Call field (the duplicate search runs over the whole log each time). The
// time runs from writing the key to the terminal until the terminal shows
// the answer: the serial number of a new call, or "Dupe!" for a worked one.
//
//   keystroke_latency [--contacts N] [--rounds N] [--binary PATH]
//
// Goal: a median under 2 ms. The exit status is 1 when it is missed.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "e2e/pty_terminal.h"
#include "support/temp_folder.h"

namespace {

constexpr double kGoalMs = 2.0;

// A log of `count` contacts written as 47-byte records, calls A0 ... in order.
std::vector<uint8_t> make_log(int count) {
  std::vector<uint8_t> bytes;
  bytes.reserve(static_cast<size_t>(count) * 47);
  for (int i = 0; i < count; ++i) {
    uint8_t record[47] = {};
    std::memcpy(record, "N0CAL", 5);
    std::memcpy(record + 8, "N0CAL", 5);
    const std::string call = "A" + std::to_string(i % 1000000000);
    std::memcpy(record + 16, call.data(), std::min<size_t>(call.size(), 10));
    std::memcpy(record + 27, "2A", 2);
    std::memcpy(record + 32, "CT", 2);
    const uint8_t stamp[6] = {18, static_cast<uint8_t>(i % 60), 7, 6, 27, 126};
    std::memcpy(record + 37, stamp, 6);
    bytes.insert(bytes.end(), record, record + 47);
  }
  return bytes;
}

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
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--contacts") == 0)
      contacts = std::atoi(argv[i + 1]);
    else if (std::strcmp(argv[i], "--rounds") == 0)
      rounds = std::atoi(argv[i + 1]);
    else if (std::strcmp(argv[i], "--binary") == 0)
      binary = argv[i + 1];
  }

  TempFolder folder;
  folder.write("fd20CW.log", make_log(contacts));
  PtyTerminal::Options options;
  options.binary = binary;
  options.folder = folder.path();
  PtyTerminal t(options);
  if (!t.wait_for_text("ENTER to continue...")) {
    std::fprintf(stderr, "keystroke_latency: no banner\n%s", t.screen_text().c_str());
    return 2;
  }
  t.send("\r");
  if (!t.wait_for_text("Last 8 Contacts") || !t.wait_for_text(std::to_string(contacts))) {
    std::fprintf(stderr, "keystroke_latency: the log did not load\n%s", t.screen_text().c_str());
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
  std::printf("keystroke latency, Enter in the Call field, log of %d contacts, %d rounds:\n", contacts, rounds);
  std::printf("  new call:  median %.3f ms, 90th %.3f ms, worst %.3f ms\n", percentile(new_calls, 0.5),
              percentile(new_calls, 0.9), percentile(new_calls, 1.0));
  std::printf("  duplicate: median %.3f ms, 90th %.3f ms, worst %.3f ms\n", percentile(dupes, 0.5),
              percentile(dupes, 0.9), percentile(dupes, 1.0));
  std::printf("  all:       median %.3f ms (goal under %.1f ms): %s\n", median, kGoalMs,
              median < kGoalMs ? "met" : "missed");
  return median < kGoalMs ? 0 : 1;
}
