// The key decoder: each key as a terminal sends it, and the program's bytes.
#include "platform/key_decoder.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/keys.h"

namespace {

// An extended key reaches the program as two bytes, a zero and then the scan code, so ext(16) is
// 00 10, Alt-Q.
std::string ext(uint8_t scan_code) { return extended_key(scan_code); }
// Builds the string by count, so byte(0) is one zero byte; the literal "\0" would give an empty
// string.
std::string byte(int b) { return std::string(1, static_cast<char>(b)); }

// Bursts of bytes; between two bursts, and after the last, the terminal
// layer's short wait runs out, as when the keys were typed apart.
struct BytesCase {
  const char* note;
  // Bytes within one burst arrive with no wait between them. {"\033q"} is therefore Alt-q, while
  // {"\033", "q"} is Esc and then q.
  std::vector<std::string> bursts;
  std::string expected;
};
// GoogleTest finds this by its parameter type, so it must stay in the same namespace as the
// struct. Without it a failing row would be shown as a raw dump of the object.
void PrintTo(const BytesCase& c, std::ostream* os) { *os << c.note; }

// Starts from a fresh decoder and gathers the output of all bursts in one string. Within a call
// the decoder keeps its state from burst to burst, so what one burst leaves behind can affect the
// next.
std::string decode_bursts(const std::vector<std::string>& bursts) {
  KeyDecoder decoder;
  std::string out;
  for (const std::string& burst : bursts) {
    // The cast matters where char is signed: 0xF1 would otherwise reach feed as -15 instead of
    // 241.
    for (char c : burst) decoder.feed(static_cast<uint8_t>(c), out);
    if (decoder.waiting_for_more()) decoder.wait_ran_out(out);
    // Once the wait has run out nothing may stay half read, or the first byte of the next burst
    // would be joined to the old key.
    EXPECT_FALSE(decoder.waiting_for_more());
  }
  return out;
}

// 0xFF stands for a character the program cannot take. The heart, E2 99 A5, is U+2665, whose code
// page 437 byte is 3; passing that on would read as Ctrl-C, so 0xFF is expected. The overlong E0
// 81 81 would spell 'A' (0x41) and also gives one 0xFF. A high byte alone counts as meta if its
// low seven bits are a known Alt key: 0xF1 is 0x80 | 'q', but 0x83 is 0x80 | 3 and gives 0xFF. In
// the literals an octal escape ends after three digits, so "\0331" is Esc and then '1'.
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
    {"F1, application mode", {"\033OP"}, ext(scan::kF1)},
    {"F4, application mode", {"\033OS"}, ext(scan::kF1 + 3)},
    {"F1, rxvt", {"\033[11~"}, ext(scan::kF1)},
    {"F5", {"\033[15~"}, ext(scan::kF1 + 4)},
    {"F6", {"\033[17~"}, ext(scan::kF1 + 5)},
    {"F10", {"\033[21~"}, ext(scan::kF1 + 9)},
    {"F11", {"\033[23~"}, ext(scan::kF11)},
    {"F12", {"\033[24~"}, ext(scan::kF12)},
    {"Shift-F5 is F5", {"\033[15;2~"}, ext(scan::kF1 + 4)},
    {"F1, Linux console", {"\033[[A"}, ext(scan::kF1)},
    {"F5, Linux console", {"\033[[E"}, ext(scan::kF1 + 4)},
    {"Shift-Up, rxvt", {"\033[a"}, ext(scan::kUp)},
    {"Ctrl-Down, rxvt", {"\033Ob"}, ext(scan::kDown)},
    {"Ctrl-Del, rxvt", {"\033[3^"}, ext(scan::kDel)},
    {"Ctrl-Shift-End, rxvt", {"\033[8@"}, ext(scan::kEnd)},
    {"terminal report swallowed", {"\033[?1;2c"}, ""},
    {"device attributes swallowed", {"\033[>0;95;0c"}, ""},
    {"unknown sequence, then a key", {"\033[99~q"}, "q"},
    {"ESC [ alone is never Alt", {"\033["}, ""},
    {"ESC O alone is Alt-Shift-O", {"\033O"}, ext(24)},
    {"ESC O, a pause, then a letter", {"\033O", "x"}, ext(24) + "x"},
    {"ESC O and a letter at once are a sequence", {"\033Ox"}, ""},
    {"stray 0x83 is no Ctrl-C", {"\x83"}, byte(0xFF)},
    {"stray 0x98 is no Ctrl-X", {"\x98"}, byte(0xFF)},
    {"stray 0x9A is no Ctrl-Z", {"\x9a"}, byte(0xFF)},
    {"stray bytes together", {"\x83\x98\x9a"}, byte(0xFF) + byte(0xFF) + byte(0xFF)},
    {"stray 0x8D is no Enter", {"\x8d"}, byte(0xFF)},
    {"stray 0x9B is no Esc", {"\x9b"}, byte(0xFF)},
    {"stray 0xFF is no Esc", {"\xff"}, byte(0xFF)},
    {"Esc, then a stray byte", {"\033\x83"}, "\033" + byte(0xFF)},
    {"stray byte after a lead byte", {"\xe2\x83"}, byte(0xFF)},
    {"sequence broken by Enter", {"\033[1\r"}, "\r"},
    {"overlong sequence dropped", {"\033[" + std::string(40, '1') + "~x"}, "x"},
    {"several keys in one burst", {"ab\033[Ac"}, "ab" + ext(scan::kUp) + "c"},
};

// The fixture is empty and serves to tie the row type to the tests. Each table has its own, since
// the row types differ.
class KeyDecoderBytes : public testing::TestWithParam<BytesCase> {};

TEST_P(KeyDecoderBytes, GivesTheProgramsBytes) {
  const BytesCase& c = GetParam();
  EXPECT_EQ(c.expected, decode_bursts(c.bursts)) << c.note;
}

// GoogleTest numbers the cases by their place in the table, so a row put in the middle shifts the
// numbers of those after it; the note identifies a row more reliably.
INSTANTIATE_TEST_SUITE_P(Table, KeyDecoderBytes, testing::ValuesIn(kBytesCases));

// Codes of getch(), ncurses' KEY_* values among them.
struct CodesCase {
  const char* note;
  // These are ints because the ncurses codes do not fit in a byte. The codes of one row are fed
  // back to back, with no wait between them or at the end.
  std::vector<int> codes;
  std::string expected;
};
void PrintTo(const CodesCase& c, std::ostream* os) { *os << c.note; }

// A named key code ends whatever was half read. After 27 the Esc is dropped, after 27 '[' the
// broken sequence is dropped, but a lone 0xC3 is still a key: 0x80 | 'C', so Alt-C (scan code 46)
// comes out before Up. F1 to F10 have consecutive scan codes, hence kF1 + 9 for F10, while F11 and
// F12 have constants of their own. An unknown code still yields a key, kUnknown, whereas mouse and
// resize yield nothing.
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
    {"KEY_F(1)", {curses_key::kF0 + 1}, ext(scan::kF1)},
    {"KEY_F(10)", {curses_key::kF0 + 10}, ext(scan::kF1 + 9)},
    {"KEY_F(11)", {curses_key::kF0 + 11}, ext(scan::kF11)},
    {"KEY_F(12)", {curses_key::kF0 + 12}, ext(scan::kF12)},
    {"KEY_F(13) is an extended key of no known use", {curses_key::kF0 + 13}, ext(scan::kUnknown)},
    {"a code of no known key", {0777}, ext(scan::kUnknown)},
    {"KEY_MOUSE is no key", {curses_key::kMouse}, ""},
    {"KEY_RESIZE is no key", {curses_key::kResize}, ""},
    {"KEY_SLEFT is Left", {curses_key::kShiftLeft}, ext(scan::kLeft)},
    {"KEY_SDC is Del", {curses_key::kShiftDelete}, ext(scan::kDel)},
    {"KEY_SHOME is Home", {curses_key::kShiftHome}, ext(scan::kHome)},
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
  // No wait is ever run out here, so each row has to be complete by its last code; a row ending in
  // a bare 27 would fail.
  EXPECT_FALSE(decoder.waiting_for_more()) << c.note;
  EXPECT_EQ(c.expected, out) << c.note;
}

INSTANTIATE_TEST_SUITE_P(Table, KeyDecoderCodes, testing::ValuesIn(kCodesCases));

// Follows one decoder through its states: a plain letter comes out at once, Esc opens a key, '['
// and the digit keep it open, and '~' closes it as Home. The output string is never cleared, so
// the later checks include the 'x' from the start.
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

// Codes that the terminal library gives for what the terminal's terminfo
// entry defines: the code, the bytes the entry names for it, and the
// program's key.
struct LearnedCase {
  const char* note;
  // Codes such as 512 or 550 have no fixed meaning; they depend on the terminal's entry, which is
  // why the decoder must be told their bytes.
  int code;
  // Given to learn() only. The test never feeds these bytes, just the code.
  std::string sequence;
  std::string expected;
};
void PrintTo(const LearnedCase& c, std::ostream* os) { *os << c.note; }

// A code with no key of its own takes the key its bytes decode to: 511 is kUnknown in the table
// above (written 0777 there), but becomes Del once learned as ESC [ 3 ^. A code with a known key
// keeps it whatever the bytes say, so Back Tab sent as ESC Tab is still Shift-Tab. The bytes must
// make exactly one whole key: "ab" is two and ESC [ 1 is unfinished, and both give kUnknown.
const LearnedCase kLearnedCases[] = {
    {"Linux console: ESC [ Z as a key of its own", 512, "\033[Z", ext(scan::kShiftTab)},
    {"Linux console: Ctrl-Z as the suspend key", curses_key::kSuspend, "\x1a", "\x1a"},
    {"xterm: Ctrl-Left", 550, "\033[1;5D", ext(scan::kLeft)},
    {"xterm: Ctrl-Del", 524, "\033[3;5~", ext(scan::kDel)},
    {"rxvt: Shift-Up", 529, "\033[a", ext(scan::kUp)},
    {"rxvt: Ctrl-Del", 511, "\033[3^", ext(scan::kDel)},
    {"rxvt: Ctrl-End as KEY_EOL", 0517, "\033[8^", ext(scan::kEnd)},
    {"a cancel key that sends Ctrl-C", 0543, "\x03", "\x03"},
    {"Backspace as Ctrl-H", curses_key::kBackspace, "\b", "\b"},
    {"Linux console: Shift-Tab as ESC Tab keeps its name", curses_key::kBackTab, "\033\t", ext(scan::kShiftTab)},
    {"F1 keeps its name whatever it sends", curses_key::kF0 + 1, "\033[[A", ext(scan::kF1)},
    {"a sequence of no known key", 600, "\033[99~", ext(scan::kUnknown)},
    {"two keys are not one", 601, "ab", ext(scan::kUnknown)},
    {"a cut-short sequence", 602, "\033[1", ext(scan::kUnknown)},
    {"the mouse stays no key", curses_key::kMouse, "\033[M", ""},
};

class KeyDecoderLearned : public testing::TestWithParam<LearnedCase> {};

TEST_P(KeyDecoderLearned, GivesTheKeyOfTheSequence) {
  const LearnedCase& c = GetParam();
  KeyDecoder decoder;
  // Learning has to come before the code is fed, as feed turns the code into a key at that moment.
  decoder.learn(c.code, c.sequence);
  std::string out;
  decoder.feed(c.code, out);
  // Also checks that learning a cut-short sequence such as ESC [ 1 does not leave the decoder
  // itself waiting for more.
  EXPECT_FALSE(decoder.waiting_for_more()) << c.note;
  EXPECT_EQ(c.expected, out) << c.note;
}

INSTANTIATE_TEST_SUITE_P(Table, KeyDecoderLearned, testing::ValuesIn(kLearnedCases));

// 513 is the neighbour of the learned 512 and must stay unknown, while Up keeps its built-in
// meaning.
TEST(KeyDecoder, LearningLeavesOtherCodesAlone) {
  KeyDecoder decoder;
  decoder.learn(512, "\033[Z");
  std::string out;
  decoder.feed(513, out);
  decoder.feed(curses_key::kUp, out);
  EXPECT_EQ(ext(scan::kUnknown) + ext(scan::kUp), out);
}

// The quit keys: Ctrl-C, Ctrl-X, Ctrl-Z and Alt-Q.
bool is_quit_source(uint8_t b) {
  // Works on input bytes. A plain 'q' counts because it may follow Esc; 0xD1 and 0xF1 are 'Q' and
  // 'q' with the high bit set.
  return b == 3 || b == 24 || b == 26 || b == 'q' || b == 'Q' || b == 0xD1 || b == 0xF1;
}

// Works on the decoder's output, where a quit key is the byte 3, 24 or 26, or the pair 0, 16.
int quit_keys_in(const std::string& keys) {
  int count = 0;
  for (size_t i = 0; i < keys.size(); ++i) {
    const uint8_t b = static_cast<uint8_t>(keys[i]);
    if (b == 0) {
      if (i + 1 < keys.size() && keys[i + 1] == 16) ++count;
      // Steps over the scan code so that it is not read as a key. Alt-O is 0, 24, and its 24 would
      // otherwise count as Ctrl-X.
      ++i;
    } else if (b == 3 || b == 24 || b == 26) {
      ++count;
    }
  }
  return count;
}

// Every input of one or two bytes, together and apart: a quit key comes out
// only where one went in (Ctrl-C, Ctrl-X, Ctrl-Z, or Alt-Q as Esc q or as a
// byte with the high bit).
TEST(KeyDecoder, NoBytesButAQuitKeyQuit) {
  int wrong = 0;
  std::string first_wrong;
  for (int a = 0; a < 256; ++a)
    for (int b = -1; b < 256; ++b) {
      const std::string one = byte(a);
      const std::string two = b < 0 ? "" : byte(b);
      // An upper limit from 0 to 2, not an exact count: a 'q' typed alone is a source but gives no
      // quit key. Hence the <= below.
      int sources = is_quit_source(static_cast<uint8_t>(a)) + (b >= 0 && is_quit_source(static_cast<uint8_t>(b)));
      // The first form sends both bytes in one burst, the second lets the wait run out between
      // them. With no second byte the latter ends in an empty burst, which feeds nothing.
      for (const auto& bursts : {std::vector<std::string>{one + two}, std::vector<std::string>{one, two}}) {
        if (quit_keys_in(decode_bursts(bursts)) <= sources) continue;
        // Keeps just the first failing pair, so that a broken decoder gives one message and not
        // thousands.
        if (wrong++ == 0) first_wrong = std::to_string(a) + " " + std::to_string(b);
      }
    }
  EXPECT_EQ(0, wrong) << "first: bytes " << first_wrong;
}

}  // namespace

// In a Latin-1 locale a high byte is a typed letter of that set, which no
// field takes: never meta (0xF1, n with tilde, would be Alt-Q), never UTF-8.
TEST(KeyDecoder, HighBytesOfAnEightBitLocaleAreCharactersNoFieldTakes) {
  struct Case {
    const char* note;
    // "\xE9" and "a" are written as two literals because a hex escape takes every hex digit that
    // follows, and 'a' is one.
    std::string bytes;
    // The Alt-Q row gives its length, 2, because its first byte is zero and would otherwise end
    // the string at once.
    std::string expected;
  } cases[] = {
      {"n with tilde", "\xF1", "\xFF"},
      {"e acute and a",
       "\xE9"
       "a",
       "\xFF"
       "a"},
      {"what would be UTF-8", "\xC3\xB1", "\xFF\xFF"},
      {"Esc then a high byte", "\x1b\xF1", "\x1b\xFF"},
      {"Alt-Q by Esc still quits", "\x1bq", std::string("\0\x10", 2)},
  };
  for (const Case& c : cases) {
    KeyDecoder decoder;
    // Set before the first byte, since it changes how high bytes are read: C3 B1 gives two
    // characters here, where UTF-8 decoding would join them into one.
    decoder.set_high_bytes_are_characters(true);
    std::string out;
    for (char b : c.bytes) decoder.feed(static_cast<uint8_t>(b), out);
    if (decoder.waiting_for_more()) decoder.wait_ran_out(out);
    EXPECT_EQ(c.expected, out) << c.note;
  }
}
