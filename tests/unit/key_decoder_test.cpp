// The key decoder: each key as a terminal sends it, and the program's bytes.
#include "platform/key_decoder.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/keys.h"

namespace {

std::string ext(uint8_t scan_code) { return extended_key(scan_code); }
std::string byte(int b) { return std::string(1, static_cast<char>(b)); }

// Bursts of bytes; between two bursts, and after the last, the terminal
// layer's short wait runs out, as when the keys were typed apart.
struct BytesCase {
  const char* note;
  std::vector<std::string> bursts;
  std::string expected;
};
void PrintTo(const BytesCase& c, std::ostream* os) { *os << c.note; }

std::string decode_bursts(const std::vector<std::string>& bursts) {
  KeyDecoder decoder;
  std::string out;
  for (const std::string& burst : bursts) {
    for (char c : burst) decoder.feed(static_cast<uint8_t>(c), out);
    if (decoder.waiting_for_more()) decoder.wait_ran_out(out);
    EXPECT_FALSE(decoder.waiting_for_more());
  }
  return out;
}

const BytesCase kBytesCases[] = {
    {"letter", {"a"}, "a"},
    {"capital", {"Q"}, "Q"},
    {"Ctrl-C is a key, not a signal", {"\x03"}, "\x03"},
    {"Ctrl-S and Ctrl-Q are keys, not flow control", {"\x13\x11"}, "\x13\x11"},
    {"Ctrl-Y, Ctrl-Z", {"\x19\x1a"}, "\x19\x1a"},
    {"Enter", {"\r"}, "\r"},
    {"Enter as line feed", {"\n"}, "\r"},
    {"Tab", {"\t"}, "\t"},
    {"Backspace as DEL", {"\x7f"}, "\b"},
    {"Backspace as BS", {"\b"}, "\b"},
    {"Ctrl-@ never a lone 0", {byte(0)}, ext(3)},
    {"lone Esc after the wait", {"\033"}, "\033"},
    {"Esc, a pause, then q", {"\033", "q"}, "\033q"},
    {"Esc Esc", {"\033\033"}, "\033\033"},
    {"Alt-q, Esc prefix", {"\033q"}, ext(16)},
    {"Alt-Shift-Q folds to Alt-Q", {"\033Q"}, ext(16)},
    {"Alt-1", {"\0331"}, ext(scan::kAlt1)},
    {"Alt-b", {"\033b"}, ext(48)},
    {"Alt-c", {"\033c"}, ext(46)},
    {"Alt-l", {"\033l"}, ext(38)},
    {"Alt-m", {"\033m"}, ext(50)},
    {"Alt-o", {"\033o"}, ext(24)},
    {"Alt-r", {"\033r"}, ext(19)},
    {"Alt-s", {"\033s"}, ext(31)},
    {"Alt-t", {"\033t"}, ext(20)},
    {"Alt-u", {"\033u"}, ext(22)},
    {"Alt-2 is no key: Esc then 2", {"\0332"}, "\0332"},
    {"Alt-Backspace: Esc then Backspace", {"\033\x7f"}, "\033\b"},
    {"meta q (0x80|'q')", {"\xf1"}, ext(16)},
    {"meta Q, a UTF-8 lead byte alone", {"\xd1"}, ext(16)},
    {"meta 1, a continuation byte alone", {"\xb1"}, ext(scan::kAlt1)},
    {"meta a, then x at once", {"\xe1x"}, ext(30) + "x"},
    {"meta O is Alt-O", {"\xcf"}, ext(24)},
    {"UTF-8 e acute", {"\xc3\xa9"}, byte(0x82)},
    {"UTF-8 light shade", {"\xe2\x96\x91"}, byte(0xB0)},
    {"UTF-8 with no code page 437 byte", {"\xe2\x82\xac"}, byte(0xFF)},
    {"UTF-8 four bytes", {"\xf0\x9f\x98\x80"}, byte(0xFF)},
    {"UTF-8 glyph of the control range stays a character", {"\xe2\x99\xa5"}, byte(0xFF)},
    {"UTF-8 cut short by the wait", {"\xe2\x96"}, byte(0xFF)},
    {"UTF-8 cut short by a letter", {"\xe2\x96z"}, byte(0xFF) + "z"},
    {"UTF-8 overlong form", {"\xe0\x81\x81"}, byte(0xFF)},
    {"up, normal mode", {"\033[A"}, ext(scan::kUp)},
    {"down, normal mode", {"\033[B"}, ext(scan::kDown)},
    {"right, normal mode", {"\033[C"}, ext(scan::kRight)},
    {"left, normal mode", {"\033[D"}, ext(scan::kLeft)},
    {"up, application mode", {"\033OA"}, ext(scan::kUp)},
    {"down, application mode", {"\033OB"}, ext(scan::kDown)},
    {"right, application mode", {"\033OC"}, ext(scan::kRight)},
    {"left, application mode", {"\033OD"}, ext(scan::kLeft)},
    {"Ctrl-left is left", {"\033[1;5D"}, ext(scan::kLeft)},
    {"Home, xterm", {"\033[H"}, ext(scan::kHome)},
    {"End, xterm", {"\033[F"}, ext(scan::kEnd)},
    {"Home, application mode", {"\033OH"}, ext(scan::kHome)},
    {"End, application mode", {"\033OF"}, ext(scan::kEnd)},
    {"Home, tmux and screen", {"\033[1~"}, ext(scan::kHome)},
    {"End, tmux and screen", {"\033[4~"}, ext(scan::kEnd)},
    {"Home, rxvt", {"\033[7~"}, ext(scan::kHome)},
    {"End, rxvt", {"\033[8~"}, ext(scan::kEnd)},
    {"Ins", {"\033[2~"}, ext(scan::kIns)},
    {"Del", {"\033[3~"}, ext(scan::kDel)},
    {"Ctrl-Del is Del", {"\033[3;5~"}, ext(scan::kDel)},
    {"PgUp", {"\033[5~"}, ext(scan::kPgUp)},
    {"PgDn", {"\033[6~"}, ext(scan::kPgDn)},
    {"Shift-Tab", {"\033[Z"}, ext(scan::kShiftTab)},
    {"keypad Enter", {"\033OM"}, "\r"},
    {"F5 unknown: swallowed", {"\033[15~"}, ""},
    {"F1 unknown: swallowed", {"\033OP"}, ""},
    {"terminal report swallowed", {"\033[?1;2c"}, ""},
    {"unknown sequence, then a key", {"\033[15~q"}, "q"},
    {"ESC [ alone is never Alt", {"\033["}, ""},
    {"ESC O alone is never Alt", {"\033O"}, ""},
    {"sequence broken by Enter", {"\033[1\r"}, "\r"},
    {"overlong sequence dropped", {"\033[" + std::string(40, '1') + "~x"}, "x"},
    {"several keys in one burst", {"ab\033[Ac"}, "ab" + ext(scan::kUp) + "c"},
};

class KeyDecoderBytes : public testing::TestWithParam<BytesCase> {};

TEST_P(KeyDecoderBytes, GivesTheProgramsBytes) {
  const BytesCase& c = GetParam();
  EXPECT_EQ(c.expected, decode_bursts(c.bursts)) << c.note;
}

INSTANTIATE_TEST_SUITE_P(Table, KeyDecoderBytes, testing::ValuesIn(kBytesCases));

// Codes of getch(), ncurses' KEY_* values among them.
struct CodesCase {
  const char* note;
  std::vector<int> codes;
  std::string expected;
};
void PrintTo(const CodesCase& c, std::ostream* os) { *os << c.note; }

const CodesCase kCodesCases[] = {
    {"KEY_UP", {curses_key::kUp}, ext(scan::kUp)},
    {"KEY_DOWN", {curses_key::kDown}, ext(scan::kDown)},
    {"KEY_LEFT", {curses_key::kLeft}, ext(scan::kLeft)},
    {"KEY_RIGHT", {curses_key::kRight}, ext(scan::kRight)},
    {"KEY_HOME", {curses_key::kHome}, ext(scan::kHome)},
    {"KEY_END", {curses_key::kEnd}, ext(scan::kEnd)},
    {"KEY_PPAGE", {curses_key::kPageUp}, ext(scan::kPgUp)},
    {"KEY_NPAGE", {curses_key::kPageDown}, ext(scan::kPgDn)},
    {"KEY_IC", {curses_key::kInsert}, ext(scan::kIns)},
    {"KEY_DC", {curses_key::kDelete}, ext(scan::kDel)},
    {"KEY_BTAB", {curses_key::kBackTab}, ext(scan::kShiftTab)},
    {"KEY_ENTER", {curses_key::kEnter}, "\r"},
    {"KEY_BACKSPACE", {curses_key::kBackspace}, "\b"},
    {"KEY_A1 keypad Home", {curses_key::kKeypadA1}, ext(scan::kHome)},
    {"KEY_C3 keypad PgDn", {curses_key::kKeypadC3}, ext(scan::kPgDn)},
    {"KEY_FIND as Home", {curses_key::kFind}, ext(scan::kHome)},
    {"KEY_SELECT as End", {curses_key::kSelect}, ext(scan::kEnd)},
    {"KEY_F(1) gives nothing", {0411}, ""},
    {"Esc then KEY_UP: Alt-Up is Up", {27, curses_key::kUp}, ext(scan::kUp)},
    {"KEY_UP breaks a sequence", {27, '[', curses_key::kUp}, ext(scan::kUp)},
    {"KEY_UP after a lone lead byte", {0xC3, curses_key::kUp}, ext(46) + ext(scan::kUp)},
};

class KeyDecoderCodes : public testing::TestWithParam<CodesCase> {};

TEST_P(KeyDecoderCodes, GivesTheProgramsBytes) {
  const CodesCase& c = GetParam();
  KeyDecoder decoder;
  std::string out;
  for (int code : c.codes) decoder.feed(code, out);
  EXPECT_FALSE(decoder.waiting_for_more()) << c.note;
  EXPECT_EQ(c.expected, out) << c.note;
}

INSTANTIATE_TEST_SUITE_P(Table, KeyDecoderCodes, testing::ValuesIn(kCodesCases));

TEST(KeyDecoder, WaitsForTheRestOfAKeyOnlyWhenHalfRead) {
  KeyDecoder decoder;
  std::string out;
  decoder.feed('x', out);
  EXPECT_FALSE(decoder.waiting_for_more());
  decoder.feed(27, out);
  EXPECT_TRUE(decoder.waiting_for_more());
  decoder.feed('[', out);
  decoder.feed('1', out);
  EXPECT_TRUE(decoder.waiting_for_more());
  decoder.feed('~', out);
  EXPECT_FALSE(decoder.waiting_for_more());
  EXPECT_EQ("x" + ext(scan::kHome), out);
  decoder.wait_ran_out(out);  // nothing half read: nothing happens
  EXPECT_EQ("x" + ext(scan::kHome), out);
}

}  // namespace
