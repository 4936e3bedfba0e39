// The program following a rigctld in a pseudo-terminal, for the benchmarks
// of what the rig costs it and how fast the dial reaches its screen.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "e2e/pty_terminal.h"
#include "process_cpu.h"
#include "support/temp_folder.h"

// The rig's part of the link row, without the blanks after it.
inline std::string rig_words(const PtyTerminal& t) {
  std::string text = t.row_text(2, 42, 78);
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

// The band the form shows ("40 ").
inline std::string screen_band(const PtyTerminal& t) { return t.row_text(5, 9, 11); }

// The program in a pseudo-terminal, following the rigctld at `address`,
// past its banner and with the dummy rig's first reading shown (and its band
// and mode taken); null after a message naming the benchmark when it did not
// get there.
inline std::unique_ptr<PtyTerminal> start_following_program(const std::string& binary, const TempFolder& folder,
                                                            const std::string& address, const char* bench) {
  PtyTerminal::Options options;
  options.binary = binary;
  options.folder = folder.path();
  options.args = {"--rigctld", address};
  auto t = std::make_unique<PtyTerminal>(options);
  if (!t->wait_for_text("ENTER to continue...")) {
    std::fprintf(stderr, "%s: no banner from %s\n%s", bench, binary.c_str(), t->screen_text().c_str());
    return nullptr;
  }
  t->send("\r");
  if (!t->wait_until([&] { return rig_words(*t) == "Rig: 145000.0 kHz FM" && screen_band(*t) == "02 "; })) {
    std::fprintf(stderr, "%s: the rig was not followed\n%s", bench, t->screen_text().c_str());
    return nullptr;
  }
  t->settle(1500);  // the first paint and the band and mode change are not part of what is measured
  return t;
}
