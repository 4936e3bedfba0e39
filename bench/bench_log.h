// What the benchmarks of one program share: a log of many contacts as the
// program writes it, and the program taken to the log of a band and mode.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "e2e/pty_terminal.h"

// A log of `count` contacts written as 47-byte records, calls A0 ... in order.
inline std::vector<uint8_t> make_log(int count) {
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

// The band and mode the form shows, as "06 /CW ".
inline std::string form_band_mode(const PtyTerminal& t) { return t.row_text(5, 9, 11) + "/" + t.row_text(5, 20, 22); }

// Takes the program, at its main screen on 20 CW as a fresh folder starts
// it, to the log of `band` and `mode` with Alt-B and Alt-M; false when the
// form does not show them within 30 s.
inline bool move_to_log(PtyTerminal& t, const std::string& band, const std::string& mode) {
  const auto padded = [](const std::string& text) {
    return text + std::string(3 - std::min<size_t>(3, text.size()), ' ');
  };
  const std::string wanted = padded(band) + "/" + padded(mode);
  if (!t.wait_until([&] { return form_band_mode(t) == "20 /CW "; })) return false;
  if (band != "20") t.send("\033b" + band + "\r");
  if (mode != "CW") t.send("\033m" + mode + "\r");
  return t.wait_until([&] { return form_band_mode(t) == wanted; }, 30000);
}
