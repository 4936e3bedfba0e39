// The terminal platform alone, through the probe program: every code page
// 437 glyph in every attribute, the bytes of each key as terminals send it,
// the bell, the cursor and why the input ended.
#include <gtest/gtest.h>
#include <vterm.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <iterator>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "base/calendar.h"
#include "e2e/pty_terminal.h"
#include "e2e/terminfo_strings.h"
#include "platform/cp437.h"
#include "support/temp_folder.h"

namespace {

const char* const kTerminalTypes[] = {"xterm-256color", "screen", "tmux-256color"};

std::string test_name(const testing::TestParamInfo<const char*>& p) {
  std::string name = p.param;
  for (char& c : name)
    if (c == '-') c = '_';
  return name;
}

PtyTerminal::Options probe_options(const TempFolder& folder, const char* term = "xterm-256color") {
  PtyTerminal::Options options;
  options.binary = PROBE_BIN;
  options.folder = folder.path();
  options.term = term;
  return options;
}

// The look each attribute of the probe's rows should have.
struct AttributeLook {
  uint8_t attribute;
  bool bold, reverse, blink, underline;
};
constexpr AttributeLook kLooks[6] = {
    {7, false, false, false, false},  {15, true, false, false, false}, {112, false, true, false, false},
    {135, false, false, true, false}, {143, true, false, true, false}, {1, false, false, false, true},
};

class ProbeOnTerminal : public testing::TestWithParam<const char*> {};

TEST_P(ProbeOnTerminal, EveryGlyphInEveryAttribute) {
  TempFolder folder;
  PtyTerminal t(probe_options(folder, GetParam()));
  ASSERT_TRUE(t.wait_for_text("keys:")) << t.screen_text();
  auto mismatches = [&](std::ostringstream* report) {
    int count = 0;
    for (int a = 0; a < 6; ++a)
      for (int b = 0; b < 256; ++b) {
        const int column = b % 64 + 1;
        const int row = a * 4 + b / 64 + 1;
        const TermCell cell = t.cell(column, row);
        const AttributeLook& look = kLooks[a];
        const char32_t glyph = cp437_to_unicode(static_cast<uint8_t>(b));
        if (cell.ch == glyph && cell.bold == look.bold && cell.reverse == look.reverse && cell.blink == look.blink &&
            cell.underline == look.underline)
          continue;
        if (report && count < 10)
          *report << "byte " << b << " attribute " << int(look.attribute) << ": U+" << std::hex << uint32_t(cell.ch)
                  << " look " << look_letter(cell) << std::dec << "\n";
        ++count;
      }
    return count;
  };
  t.wait_until([&] { return mismatches(nullptr) == 0; });
  std::ostringstream report;
  EXPECT_EQ(0, mismatches(&report)) << report.str();
  t.send("\x04");
  ASSERT_TRUE(t.wait_for_exit());
  EXPECT_EQ(0, t.exit_status());
}

// A key as the terminal sends it, and the bytes the program reads.
struct KeyCase {
  std::string name;
  std::string bytes;
  std::string shown;   // in hex, as the probe lists them
  bool alone = false;  // half a key until the short wait for its rest runs out
};

// A key comes back within milliseconds; a key that gives nothing, or the
// wrong bytes, should not cost the full default wait each.
constexpr int kKeyTimeoutMs = 3000;

// Sends each key to the probe, a '.' after it, and checks the bytes that the
// probe lists for it.
void expect_keys_read_as(const char* term, const std::vector<KeyCase>& keys) {
  TempFolder folder;
  PtyTerminal::Options options = probe_options(folder, term);
  options.args = {"--keys"};
  PtyTerminal t(options);
  ASSERT_TRUE(t.wait_for_text("keys:")) << t.screen_text();
  for (const KeyCase& key : keys) {
    t.send("~");  // clears the list
    ASSERT_TRUE(t.wait_until([&] { return t.row_text(25, 1, 7) == "keys:  "; })) << t.row_text(25);
    t.send(key.bytes);
    if (key.alone) t.pump(80);  // longer than the wait for the rest of a key
    t.send(".");
    const std::string expected = "keys: " + key.shown + "2E  ";
    EXPECT_TRUE(
        t.wait_until([&] { return t.row_text(25, 1, static_cast<int>(expected.size())) == expected; }, kKeyTimeoutMs))
        << term << ", " << key.name << ": " << t.row_text(25);
  }
  t.send("`");
  ASSERT_TRUE(t.wait_for_exit());
  EXPECT_EQ(0, t.exit_status());
  EXPECT_FALSE(t.alternate_screen());
  EXPECT_TRUE(t.cursor_visible());
}

// The terminal types that Field Day laptops run: the Linux console, xterm
// and its kin, screen and tmux (over ssh), rxvt and a plain VT220.
const char* const kKeyTerminalTypes[] = {"linux",           "xterm",         "xterm-256color", "screen",
                                         "screen-256color", "tmux-256color", "rxvt-unicode",   "vt220"};

class KeysOnTerminal : public testing::TestWithParam<const char*> {};

// Keys as terminals send them, whatever their terminfo entry says.
const KeyCase kKeys[] = {
    {"letter", "a", "61 "},
    {"Enter", "\r", "0D "},
    {"Backspace", "\x7f", "08 "},
    {"Tab", "\t", "09 "},
    {"Ctrl-C", "\x03", "03 "},
    {"Ctrl-S", "\x13", "13 "},
    {"Ctrl-Q", "\x11", "11 "},
    {"Ctrl-Y", "\x19", "19 "},
    {"Ctrl-Z", "\x1a", "1A "},
    {"lone Esc", "\033", "1B ", true},
    {"Alt-q", "\033q", "00 10 "},
    {"Alt-Shift-S", "\033S", "00 1F "},
    {"Alt-1", "\0331", "00 78 "},
    {"meta q", "\xf1", "00 10 ", true},
    {"UTF-8 e acute", "\xc3\xa9", "82 "},
    {"up normal", "\033[A", "00 48 "},
    {"down application", "\033OB", "00 50 "},
    {"left", "\033[D", "00 4B "},
    {"right", "\033OC", "00 4D "},
    {"Home [1~", "\033[1~", "00 47 "},
    {"End [4~", "\033[4~", "00 4F "},
    {"Home [H", "\033[H", "00 47 "},
    {"End [F", "\033[F", "00 4F "},
    {"Home OH", "\033OH", "00 47 "},
    {"End OF", "\033OF", "00 4F "},
    {"PgUp", "\033[5~", "00 49 "},
    {"PgDn", "\033[6~", "00 51 "},
    {"Ins", "\033[2~", "00 52 "},
    {"Del", "\033[3~", "00 53 "},
    {"Shift-Tab", "\033[Z", "00 0F "},
    {"F5 [15~", "\033[15~", "00 3F "},
    {"F1 OP", "\033OP", "00 3B "},
};

TEST_P(KeysOnTerminal, AsTerminalsSendThem) {
  expect_keys_read_as(GetParam(), std::vector<KeyCase>(std::begin(kKeys), std::end(kKeys)));
}

// A key of the program: the terminfo capabilities that name it, what a
// terminal sends for it when the entry has none of them (empty: not tried
// then), and the bytes the program reads.
struct TerminfoKey {
  const char* name;
  std::vector<const char*> capabilities;
  std::string otherwise;
  const char* shown;
  bool alone = false;
};

const TerminfoKey kTerminfoKeys[] = {
    // Typed characters and control keys: no capability, the same bytes everywhere.
    {"letter", {}, "w", "77 "},
    {"capital", {}, "Q", "51 "},
    {"digit", {}, "7", "37 "},
    {"slash", {}, "/", "2F "},
    {"blank", {}, " ", "20 "},
    {"Ctrl-A", {}, "\x01", "01 "},
    {"Ctrl-C", {}, "\x03", "03 "},
    {"Ctrl-D", {}, "\x04", "04 "},
    {"Ctrl-F", {}, "\x06", "06 "},
    {"Ctrl-G", {}, "\x07", "07 "},
    {"Ctrl-H", {}, "\b", "08 "},
    {"Tab", {}, "\t", "09 "},
    {"Enter", {}, "\r", "0D "},
    {"Ctrl-S", {}, "\x13", "13 "},
    {"Ctrl-T", {}, "\x14", "14 "},
    {"Ctrl-X", {}, "\x18", "18 "},
    {"Ctrl-Y", {}, "\x19", "19 "},
    {"Ctrl-Z", {}, "\x1a", "1A "},
    {"Esc", {}, "\033", "1B ", true},
    // Keys that terminfo names.
    {"Backspace", {"kbs"}, "\x7f", "08 "},
    {"Shift-Tab", {"kcbt", "kcbt2"}, "\033[Z", "00 0F "},
    {"Left", {"kcub1"}, "\033[D", "00 4B "},
    {"Right", {"kcuf1"}, "\033[C", "00 4D "},
    {"Up", {"kcuu1"}, "\033[A", "00 48 "},
    {"Down", {"kcud1"}, "\033[B", "00 50 "},
    {"Ins", {"kich1"}, "\033[2~", "00 52 "},
    {"Del", {"kdch1"}, "\033[3~", "00 53 "},
    {"PgUp", {"kpp"}, "\033[5~", "00 49 "},
    {"PgDn", {"knp"}, "\033[6~", "00 51 "},
    {"Home", {"khome", "kfnd"}, "\033[1~", "00 47 "},
    {"End", {"kend", "kslt"}, "\033[4~", "00 4F "},
    {"keypad Home", {"ka1"}, "", "00 47 "},
    {"keypad PgUp", {"ka3"}, "", "00 49 "},
    {"keypad End", {"kc1"}, "", "00 4F "},
    {"keypad PgDn", {"kc3"}, "", "00 51 "},
    {"keypad Enter", {"kent"}, "", "0D "},
    {"Ctrl-Left", {"kLFT5"}, "\033[1;5D", "00 4B "},
    {"Shift-Up", {"kUP", "kri"}, "", "00 48 "},
    {"Shift-Del", {"kDC"}, "", "00 53 "},
    {"Ctrl-Del", {"kDC5"}, "\033[3;5~", "00 53 "},
    // Function keys: extended keys that the program answers with the bell.
    {"F1", {"kf1"}, "\033OP", "00 3B "},
    {"F2", {"kf2"}, "\033OQ", "00 3C "},
    {"F3", {"kf3"}, "\033OR", "00 3D "},
    {"F4", {"kf4"}, "\033OS", "00 3E "},
    {"F5", {"kf5"}, "\033[15~", "00 3F "},
    {"F6", {"kf6"}, "\033[17~", "00 40 "},
    {"F7", {"kf7"}, "\033[18~", "00 41 "},
    {"F8", {"kf8"}, "\033[19~", "00 42 "},
    {"F9", {"kf9"}, "\033[20~", "00 43 "},
    {"F10", {"kf10"}, "\033[21~", "00 44 "},
    {"F11", {"kf11"}, "\033[23~", "00 85 "},
    {"F12", {"kf12"}, "\033[24~", "00 86 "},
    // Alt with a letter: Esc and the letter.
    {"Alt-B", {}, "\033b", "00 30 "},
    {"Alt-C", {}, "\033c", "00 2E "},
    {"Alt-L", {}, "\033l", "00 26 "},
    {"Alt-M", {}, "\033m", "00 32 "},
    {"Alt-O", {}, "\033o", "00 18 "},
    {"Alt-Shift-O", {}, "\033O", "00 18 ", true},
    {"Alt-Q", {}, "\033q", "00 10 "},
    {"Alt-Shift-Q", {}, "\033Q", "00 10 "},
    {"Alt-R", {}, "\033r", "00 13 "},
    {"Alt-S", {}, "\033s", "00 1F "},
    {"Alt-T", {}, "\033t", "00 14 "},
    {"Alt-U", {}, "\033u", "00 16 "},
    {"Alt-1", {}, "\0331", "00 78 "},
    // Noise: never a key of the program, and never a quit key.
    {"stray 0x83", {}, "\x83", "FF "},
    {"stray 0x98", {}, "\x98", "FF "},
    {"stray 0x9A", {}, "\x9a", "FF "},
    {"three stray bytes", {}, "\x83\x98\x9a", "FF FF FF "},
};

// The keys of the table as this terminal type sends them: each capability
// that its entry defines, else what terminals send for that key.
std::vector<KeyCase> keys_of_terminal(const char* term) {
  std::vector<KeyCase> keys;
  for (const TerminfoKey& key : kTerminfoKeys) {
    bool named = false;
    for (const char* capability : key.capabilities) {
      const std::string bytes = terminfo_string(term, capability);
      if (bytes.empty()) continue;
      keys.push_back({std::string(key.name) + " (" + capability + ")", bytes, key.shown, key.alone});
      named = true;
    }
    if (!named && !key.otherwise.empty()) keys.push_back({key.name, key.otherwise, key.shown, key.alone});
  }
  return keys;
}

// Readable bytes of a key for the test's record: \E for Esc, ^X for control.
std::string readable(const std::string& bytes) {
  std::string out;
  for (unsigned char c : bytes) {
    char part[8];
    if (c == 27)
      std::snprintf(part, sizeof part, "\\E");
    else if (c < 32 || c == 127)
      std::snprintf(part, sizeof part, "^%c", c ^ 0x40);
    else if (c >= 128)
      std::snprintf(part, sizeof part, "\\x%02X", c);
    else
      std::snprintf(part, sizeof part, "%c", c);
    out += part;
  }
  return out;
}

TEST_P(KeysOnTerminal, AsTheirTerminfoSays) {
  ASSERT_TRUE(terminfo_knows(GetParam())) << "no terminfo entry for " << GetParam();
  const std::vector<KeyCase> keys = keys_of_terminal(GetParam());
  std::string record;
  for (const KeyCase& key : keys) record += key.name + " " + readable(key.bytes) + "; ";
  RecordProperty("keys", record);
  expect_keys_read_as(GetParam(), keys);
}

INSTANTIATE_TEST_SUITE_P(Terminals, KeysOnTerminal, testing::ValuesIn(kKeyTerminalTypes), test_name);

INSTANTIATE_TEST_SUITE_P(Terminals, ProbeOnTerminal, testing::ValuesIn(kTerminalTypes), test_name);

TEST(Probe, BellCursorPositionAndVisibility) {
  TempFolder folder;
  PtyTerminal t(probe_options(folder));
  ASSERT_TRUE(t.wait_for_text("keys:"));
  const int bells = t.bells();
  t.send("\x07");
  ASSERT_TRUE(t.wait_for_text("keys: 07 "));
  EXPECT_TRUE(t.wait_until([&] { return t.bells() == bells + 1; })) << t.bells();
  // "keys: 07 " is 9 cells: the cursor stands on the 10th.
  EXPECT_TRUE(t.cursor_visible());
  EXPECT_EQ(10, t.cursor_column());
  EXPECT_EQ(25, t.cursor_row());
  t.send("\x05");  // hides it
  ASSERT_TRUE(t.wait_for_text("keys: 07 05 "));
  EXPECT_TRUE(t.wait_until([&] { return !t.cursor_visible(); }));
  t.send("\x05");
  ASSERT_TRUE(t.wait_for_text("keys: 07 05 05 "));
  EXPECT_TRUE(t.wait_until([&] { return t.cursor_visible(); }));
  EXPECT_EQ(bells + 1, t.bells()) << "a bell sounds once";
  EXPECT_EQ(VTERM_PROP_CURSORSHAPE_UNDERLINE, t.cursor_shape());
  t.send("\x02");  // block
  ASSERT_TRUE(t.wait_for_text("keys: 07 05 05 02 "));
  EXPECT_TRUE(t.wait_until([&] { return t.cursor_shape() == VTERM_PROP_CURSORSHAPE_BLOCK; })) << t.cursor_shape();
  t.send("\x02");  // underline again
  EXPECT_TRUE(t.wait_until([&] { return t.cursor_shape() == VTERM_PROP_CURSORSHAPE_UNDERLINE; })) << t.cursor_shape();
  t.send("\x04");
  ASSERT_TRUE(t.wait_for_exit());
}

TEST(Probe, KeysStayQueuedDuringAPause) {
  TempFolder folder;
  PtyTerminal t(probe_options(folder));
  ASSERT_TRUE(t.wait_for_text("keys:"));
  t.send("\x10");  // a pause of 1.5 s
  t.pump(100);
  t.send("ab");
  EXPECT_TRUE(t.wait_for_text("keys: 10 61 62 ")) << t.row_text(25);
  t.send("\x04");
  ASSERT_TRUE(t.wait_for_exit());
  EXPECT_EQ(0, t.exit_status());
}

// The clock is the system's UTC clock, whatever the machine's zone; the
// ticks of the day follow the program's own zone rule.
class ProbeClock : public testing::TestWithParam<const char*> {};

TEST_P(ProbeClock, CalendarTimeIgnoresTheMachinesZone) {
  TempFolder folder;
  PtyTerminal::Options options = probe_options(folder);
  options.env.push_back(std::string("TZ=") + GetParam());
  PtyTerminal t(options);
  ASSERT_TRUE(t.wait_for_text("keys:"));
  t.send("\x14");
  ASSERT_TRUE(t.wait_for_text("keys: T")) << t.row_text(25);
  const time_t now = time(nullptr);
  long long calendar = 0, ticks = 0;
  ASSERT_EQ(2, std::sscanf(t.row_text(25).c_str(), "keys: T%lld K%lld", &calendar, &ticks)) << t.row_text(25);
  EXPECT_LE(std::llabs(calendar - static_cast<long long>(now)), 5) << "calendar " << calendar << " now " << now;
  // Both come from one reading or, at a turn of the second, from two.
  const long long local = calendar - 18000;  // five hours west, no daylight-saving time
  EXPECT_TRUE(ticks == ticks_of_local_day(local) || ticks == ticks_of_local_day(local + 1)) << ticks;
  t.send("\x04");
  ASSERT_TRUE(t.wait_for_exit());
}

INSTANTIATE_TEST_SUITE_P(Zones, ProbeClock, testing::Values("UTC0", "JST-9", "EST5EDT", "NZST-12NZDT"),
                         [](const testing::TestParamInfo<const char*>& p) {
                           std::string name = p.param;
                           for (char& c : name)
                             if (c == '-') c = '_';
                           return name;
                         });

// Why the input ended, as the probe's exit status tells it.
struct EndCase {
  const char* name;
  int signal;  // 0: the pseudo-terminal is closed
  int status;
};
void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }

class ProbeInputEnds : public testing::TestWithParam<EndCase> {};

TEST_P(ProbeInputEnds, WithTheRightReason) {
  TempFolder folder;
  PtyTerminal t(probe_options(folder));
  ASSERT_TRUE(t.wait_for_text("keys:"));
  if (GetParam().signal != 0)
    t.signal(GetParam().signal);
  else
    t.hang_up();
  ASSERT_TRUE(t.wait_for_exit());
  EXPECT_EQ(GetParam().status, t.exit_status());
}

INSTANTIATE_TEST_SUITE_P(Reasons, ProbeInputEnds,
                         testing::Values(EndCase{"Hangup", SIGHUP, 3}, EndCase{"Terminate", SIGTERM, 4},
                                         EndCase{"Interrupt", SIGINT, 4}, EndCase{"TerminalClosed", 0, 3}),
                         [](const testing::TestParamInfo<EndCase>& p) { return p.param.name; });

}  // namespace
