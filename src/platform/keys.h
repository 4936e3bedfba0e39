// The key bytes the program reads: ordinary keys as their character, the
// others as 0 followed by the PC scan code.
#pragma once

#include <cstdint>
#include <string>

namespace scan {
constexpr uint8_t kShiftTab = 15;
constexpr uint8_t kHome = 71;
constexpr uint8_t kUp = 72;
constexpr uint8_t kPgUp = 73;
constexpr uint8_t kLeft = 75;
constexpr uint8_t kRight = 77;
constexpr uint8_t kEnd = 79;
constexpr uint8_t kDown = 80;
constexpr uint8_t kPgDn = 81;
constexpr uint8_t kIns = 82;
constexpr uint8_t kDel = 83;
constexpr uint8_t kAlt1 = 120;
constexpr uint8_t kF1 = 59;  // F1 to F10 are 59 to 68
constexpr uint8_t kF11 = 133;
constexpr uint8_t kF12 = 134;
// A key that the PC keyboard does not have (F13, the keypad's centre, ...):
// an extended key that no key table of the program knows.
constexpr uint8_t kUnknown = 255;
}  // namespace scan

class Platform;

// A key as the program takes it whole: its byte, or kExtendedKey + the scan
// code of an extended key.
constexpr int kExtendedKey = 256;
// The whole key whose first byte `first` was just read from the platform:
// after the byte 0 the scan code that follows is read too. kInputEnded when
// the input ended.
int rest_of_key(Platform& platform, int first);

// Whether the bytes of one key are a quit key: Ctrl-C, Ctrl-X, Ctrl-Z, or
// Alt-Q (0 and its scan code).
bool is_quit_key(const std::string& key);

// Scan code of the function key F1 to F12.
constexpr uint8_t function_key_scan_code(int n) {
  return n <= 10 ? static_cast<uint8_t>(scan::kF1 + n - 1) : n == 11 ? scan::kF11 : scan::kF12;
}

// Scan code of Alt with a letter (either case) or the digit 1; 0 for others.
uint8_t alt_scan_code(char key);

// The two bytes of an extended key.
inline std::string extended_key(uint8_t scan_code) { return std::string(1, '\0') + static_cast<char>(scan_code); }
inline std::string alt_key(char key) { return extended_key(alt_scan_code(key)); }
