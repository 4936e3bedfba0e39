// What the benchmarks of the real programs at a club log share: one position
// (the program in a pseudo-terminal, with a folder of its own) and the
// figures they print.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "e2e/pty_terminal.h"
#include "support/temp_folder.h"

using BenchClock = std::chrono::steady_clock;

inline double ms_since(BenchClock::time_point start) {
  return std::chrono::duration<double, std::milli>(BenchClock::now() - start).count();
}

inline double percentile(std::vector<double> values, double p) {
  std::sort(values.begin(), values.end());
  return values[static_cast<size_t>(p * static_cast<double>(values.size() - 1) + 0.5)];
}

inline void report(const char* what, const std::vector<double>& ms) {
  std::printf("  %-58s n=%zu median %.3f ms, p99 %.3f ms, worst %.3f ms\n", what, ms.size(), percentile(ms, 0.5),
              percentile(ms, 0.99), percentile(ms, 1.0));
}

// One position: the program with its folder.
struct BenchPosition {
  TempFolder folder;
  std::unique_ptr<PtyTerminal> terminal;

  BenchPosition(const std::string& binary, const std::string& hub, const std::string& name)
      : BenchPosition(binary, {"--hub", hub, "--position", name}) {}
  // `settings`, when given, are the bytes of the folder's vorak.cfg at the start.
  BenchPosition(const std::string& binary, const std::vector<std::string>& args,
                const std::vector<uint8_t>& settings = {}) {
    if (!settings.empty()) folder.write("vorak.cfg", settings);
    PtyTerminal::Options options;
    options.binary = binary;
    options.folder = folder.path();
    options.args = args;
    terminal = std::make_unique<PtyTerminal>(options);
  }
  std::string status() const { return terminal->row_text(22, 3, 8); }
  bool at_search() const { return status() == "Search"; }
  int counter() const { return std::atoi(terminal->row_text(5, 71, 75).c_str()); }
  bool panel_shows(const std::string& call) const {
    for (int row = 10; row <= 17; ++row)
      if (terminal->row_text(row, 23, 23 + static_cast<int>(call.size())) == call + " ") return true;
    return false;
  }
  bool past_banner() {
    if (!terminal->wait_for_text("ENTER to continue...")) return false;
    terminal->send("\r");
    return terminal->wait_until([&] { return at_search() && terminal->row_text(5, 71, 71) != " "; });
  }
};

// Reads every position's screen for `ms`, so that none waits on its terminal.
inline void drain(std::vector<std::unique_ptr<BenchPosition>>& positions, int ms) {
  const BenchClock::time_point until = BenchClock::now() + std::chrono::milliseconds(ms);
  do {
    for (auto& p : positions) p->terminal->pump(1);
  } while (BenchClock::now() < until);
}
