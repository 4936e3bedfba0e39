// The terminal key decoder over arbitrary input. The input is read as a
// script: 0xFE is "the short wait ran out", 0xFD x y feeds the code
// 256 + (x & 1) * 256 + y (the library's key codes) or, when x has its high
// bit, the byte y itself; every other byte is fed as it is.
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  KeyDecoder decoder;
  std::string out;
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
      decoder.feed((x & 0x80) != 0 ? y : 256 + (x & 1) * 256 + y, out);
    } else {
      const int code = data[i];
      decoder.feed(code, out);
      // A printable character typed on its own is itself.
      if (ground && code >= 0x20 && code < 0x7F) check(out.size() == before + 1 && out.back() == code);
    }
    check(out.size() - before <= kMostBytesOfOneCode);
  }
  decoder.wait_ran_out(out);
  check(!decoder.waiting_for_more());
  check(well_formed(out));
  return 0;
}
