#include "platform/keys.h"

#include "platform/platform.h"

int rest_of_key(Platform& platform, int first) {
  if (first != 0) return first;
  const int scan = platform.read_key();
  return scan == kInputEnded ? kInputEnded : kExtendedKey + scan;
}

uint8_t alt_scan_code(char key) {
  // Scan codes of the letter keys, A to Z, on the PC keyboard.
  static constexpr uint8_t kLetters[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                           49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};
  if (key >= 'a' && key <= 'z') return kLetters[key - 'a'];
  if (key >= 'A' && key <= 'Z') return kLetters[key - 'A'];
  if (key == '1') return scan::kAlt1;
  return 0;
}

bool is_quit_key(const std::string& key) {
  if (key.size() == 1) return key[0] == 3 || key[0] == 24 || key[0] == 26;
  return key.size() == 2 && key[0] == '\0' && static_cast<uint8_t>(key[1]) == alt_scan_code('q');
}
