// The terminal key decoder over arbitrary input. The input is read as a
// script: 0xFE is "the short wait ran out", 0xFD x y feeds the code
// 256 + (x & 1) * 256 + y (the library's key codes) or, when x has its high
// bit, the byte y itself; every other byte is fed as it is. Besides the
// shape of the output it checks that a quit key comes out only where one
// went in.
#include <string>

#include "list_checks.h"
#include "platform/key_decoder.h"

namespace {

constexpr size_t kMostBytesOfOneCode = 4;

// The program's key bytes: every 0 is followed by a scan code other than 0.
bool well_formed(const std::string& keys) {
  for (size_t i = 0; i < keys.size(); ++i) {
    if (keys[i] != '\0') continue;
    if (i + 1 >= keys.size() || keys[i + 1] == '\0') return false;
    ++i;
  }
  return true;
}

// Codes bound as a terminal's terminfo entry may bind them: the Linux
// console's Shift-Tab and suspend key, a cancel key that sends Ctrl-C.
constexpr int kLinuxShiftTab = 512;
constexpr int kCancel = 0543;

// What may give a quit key (Ctrl-C, Ctrl-X, Ctrl-Z, Alt-Q): those bytes,
// the letter q after an Esc or with the high bit, and codes bound to them.
bool quit_source(int code) {
  switch (code) {
    case 3:
    case 24:
    case 26:
    case 'q':
    case 'Q':
    case 0x80 | 'q':
    case 0x80 | 'Q':
    case curses_key::kSuspend:
    case kCancel:
      return true;
    default:
      return false;
  }
}

// The quit keys among well-formed key bytes.
int quit_keys(const std::string& keys) {
  int count = 0;
  for (size_t i = 0; i < keys.size(); ++i) {
    if (keys[i] == '\0')
      count += keys[++i] == 16;  // Alt-Q
    else
      count += keys[i] == 3 || keys[i] == 24 || keys[i] == 26;
  }
  return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  KeyDecoder decoder;
  decoder.learn(kLinuxShiftTab, "\033[Z");
  decoder.learn(curses_key::kSuspend, "\x1a");
  decoder.learn(kCancel, "\x03");
  std::string out;
  int quit_sources = 0;
  for (size_t i = 0; i < size; ++i) {
    const size_t before = out.size();
    const bool ground = !decoder.waiting_for_more();
    if (data[i] == 0xFE) {
      decoder.wait_ran_out(out);
      check(!decoder.waiting_for_more());
    } else if (data[i] == 0xFD && i + 2 < size) {
      const int x = data[i + 1];
      const int y = data[i + 2];
      i += 2;
      const int code = (x & 0x80) != 0 ? y : 256 + (x & 1) * 256 + y;
      quit_sources += quit_source(code);
      decoder.feed(code, out);
    } else {
      const int code = data[i];
      quit_sources += quit_source(code);
      decoder.feed(code, out);
      // A printable character typed on its own is itself.
      if (ground && code >= 0x20 && code < 0x7F) check(out.size() == before + 1 && out.back() == code);
    }
    check(out.size() - before <= kMostBytesOfOneCode);
  }
  decoder.wait_ran_out(out);
  check(!decoder.waiting_for_more());
  check(well_formed(out));
  check(quit_keys(out) <= quit_sources);
  return 0;
}
