// The program where the locale is not UTF-8 (LANG=C, no locale at all,
// LC_ALL=C, Latin-1): frames in the terminal's own line-drawing set, plain
// ASCII for every other glyph, the same layout cell for cell, and not one
// byte of UTF-8 sent.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "e2e/pty_terminal.h"
#include "support/temp_folder.h"

namespace {

// How a terminal shows each glyph of the golden screens when it gets the
// line-drawing set instead: one line for both single and double lines (the
// set has no double ones), its diamond and checker board, and ASCII for
// the rest.
struct ShownAs {
  const char* golden;
  const char* shown;
};
constexpr ShownAs kLineDrawing[] = {
    {"─", "─"}, {"═", "─"}, {"│", "│"}, {"║", "│"}, {"┌", "┌"}, {"╔", "┌"}, {"╒", "┌"}, {"┐", "┐"},
    {"╗", "┐"}, {"╕", "┐"}, {"└", "└"}, {"╚", "└"}, {"╘", "└"}, {"┘", "┘"}, {"╝", "┘"}, {"╛", "┘"},
    {"├", "├"}, {"╞", "├"}, {"┤", "┤"}, {"╡", "┤"}, {"╤", "┬"}, {"♦", "◆"}, {"░", "▒"}, {"ƒ", "f"},
};

// The golden row as the line-drawing set shows it; "?" marks a glyph this
// table does not know, so the test cannot pass over it.
std::string line_drawing_row(const std::string& golden) {
  std::string shown;
  for (size_t i = 0; i < golden.size();) {
    const unsigned char lead = static_cast<unsigned char>(golden[i]);
    const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    const std::string glyph = golden.substr(i, length);
    i += length;
    if (length == 1) {
      shown += glyph;
      continue;
    }
    std::string as = "?";
    for (const ShownAs& entry : kLineDrawing)
      if (glyph == entry.golden) as = entry.shown;
    shown += as;
  }
  return shown;
}

// Rows of the main screen that do not change after start-up.
const std::vector<int> kFixedMainRows = {1, 2, 3, 4, 6, 7, 8, 18, 19, 20, 23, 24, 25};

std::vector<int> all_rows() {
  std::vector<int> rows;
  for (int row = 1; row <= 25; ++row) rows.push_back(row);
  return rows;
}

void expect_line_drawing_rows(PtyTerminal& t, const char* golden_name, const std::vector<int>& rows) {
  GoldenScreen golden = read_golden(std::string(GOLDEN_DIR) + "/" + golden_name + ".txt");
  ASSERT_EQ(25u, golden.text.size()) << golden_name;
  auto matches = [&] {
    for (int row : rows)
      if (t.row_text(row, 1, 80) != line_drawing_row(golden.text[row - 1]) ||
          t.row_looks(row, 1, 80) != golden.looks(row))
        return false;
    return true;
  };
  t.wait_until(matches);
  for (int row : rows) {
    EXPECT_EQ(line_drawing_row(golden.text[row - 1]), t.row_text(row, 1, 80)) << golden_name << " row " << row;
    EXPECT_EQ(golden.looks(row), t.row_looks(row, 1, 80)) << golden_name << " row " << row;
  }
}

// A folder with a Latin-1 locale of its own (LOCPATH), made by localedef.
struct Latin1Locale {
  TempFolder folder;
  bool made = false;
  Latin1Locale() {
    const std::string command =
        "localedef -i en_US -f ISO-8859-1 '" + folder.file("en_US.ISO-8859-1") + "' >/dev/null 2>&1";
    made = std::system(command.c_str()) == 0;
  }
};

struct LocaleCase {
  const char* name;
  const char* lang;              // LANG, empty for none
  std::vector<std::string> env;  // more of the locale's variables
  bool latin1;                   // LOCPATH to the Latin-1 locale made here
};
void PrintTo(const LocaleCase& c, std::ostream* os) { *os << c.name; }

class InLocale : public testing::TestWithParam<LocaleCase> {};

TEST_P(InLocale, BannerAndMainScreenInLineDrawingAndASCIIOnly) {
  const LocaleCase& locale = GetParam();
  TempFolder folder;
  PtyTerminal::Options options;
  options.binary = QVORAK_BIN;
  options.folder = folder.path();
  options.lang = locale.lang;
  options.env = locale.env;
  Latin1Locale latin1;
  if (locale.latin1) {
    ASSERT_TRUE(latin1.made) << "localedef could not make the Latin-1 locale";
    options.env.push_back("LOCPATH=" + latin1.folder.path());
  }
  PtyTerminal t(options);
  ASSERT_TRUE(t.wait_for_text("ENTER to continue...")) << t.screen_text();
  expect_line_drawing_rows(t, "banner_qrp", all_rows());
  t.send("\r");
  ASSERT_TRUE(t.wait_for_text("Last 8 Contacts")) << t.screen_text();
  expect_line_drawing_rows(t, "main_qrp", kFixedMainRows);
  EXPECT_TRUE(t.wait_until([&] { return t.cursor_visible() && t.cursor_row() == 22; }));
  EXPECT_EQ(16, t.cursor_column());
  t.send("\033u");  // the utilities' line and its blinking block
  ASSERT_TRUE(t.wait_for_text("Utilities:")) << t.screen_text();
  EXPECT_EQ(U'#', t.cell(51, 25).ch);
  EXPECT_TRUE(t.cell(51, 25).blink);
  t.send("x");  // no utility: the command line again
  ASSERT_TRUE(t.wait_for_text("(B)and")) << t.screen_text();
  // 0xF1: a typed n with tilde in Latin-1, no key of the program's (the
  // bell); in the C locale it is 8-bit meta q, Alt-Q, which quits.
  const int bells = t.bells();
  t.send("\xF1");
  if (locale.latin1) {
    EXPECT_TRUE(t.wait_until([&] { return t.bells() > bells; })) << "no bell for a Latin-1 letter";
    EXPECT_FALSE(t.exited()) << "a Latin-1 letter quit the program";
    t.send("\033q");
  }
  ASSERT_TRUE(t.wait_for_exit()) << t.screen_text();
  EXPECT_EQ(0, t.exit_status());
  EXPECT_GT(t.bytes_received(), 1000u);
  EXPECT_EQ(0u, t.high_bytes_received()) << "bytes of UTF-8 (or any other 8-bit code) sent";
}

INSTANTIATE_TEST_SUITE_P(Locales, InLocale,
                         testing::Values(LocaleCase{"LangC", "C", {}, false}, LocaleCase{"NoLocale", "", {}, false},
                                         LocaleCase{"LcAllCOverUtf8", "C.UTF-8", {"LC_ALL=C"}, false},
                                         LocaleCase{"Latin1", "en_US.ISO-8859-1", {}, true}),
                         [](const testing::TestParamInfo<LocaleCase>& p) { return p.param.name; });

// What the line-drawing set of the test's terminal shows (libvterm's DEC
// special graphics).
bool is_line_drawing_glyph(char32_t c) {
  static const std::u32string kSet = U"◆▒␉␌␍␊°±␤␋┘┐┌└┼⎺⎻─⎼⎽├┤┴┬│⩽⩾π≠£·";
  return kSet.find(c) != std::u32string::npos;
}

// Every code page 437 byte, through the terminal platform alone: a printable
// ASCII character or a line-drawing glyph each, in its attribute.
TEST(ProbeInLocaleC, EveryByteIsASCIIOrLineDrawing) {
  TempFolder folder;
  PtyTerminal::Options options;
  options.binary = PROBE_BIN;
  options.folder = folder.path();
  options.lang = "C";
  PtyTerminal t(options);
  ASSERT_TRUE(t.wait_for_text("keys:")) << t.screen_text();
  t.settle();
  struct Expected {
    int byte;
    char32_t shown;
  };
  const Expected kSome[] = {
      {0xC4, U'─'}, {0xCD, U'─'}, {0xB3, U'│'}, {0xBA, U'│'}, {0xDA, U'┌'}, {0xC9, U'┌'}, {0xBF, U'┐'},
      {0xBC, U'┘'}, {0xC5, U'┼'}, {0xCE, U'┼'}, {0xC3, U'├'}, {0xB9, U'┤'}, {0xCB, U'┬'}, {0xC1, U'┴'},
      {0x04, U'◆'}, {0xB1, U'▒'}, {0xF8, U'°'}, {0xF1, U'±'}, {0xF3, U'⩽'}, {0xF2, U'⩾'}, {0xE3, U'π'},
      {0x9C, U'£'}, {0x82, U'e'}, {0x9F, U'f'}, {'A', U'A'},  {0x00, U' '}, {0xFF, U' '},
  };
  for (const Expected& e : kSome) {
    const TermCell cell = t.cell(e.byte % 64 + 1, e.byte / 64 + 1);
    EXPECT_EQ(static_cast<uint32_t>(e.shown), static_cast<uint32_t>(cell.ch)) << "byte " << e.byte;
  }
  // Rows 1-4 plain, 5-8 bold, 9-12 reverse, 13-16 blinking, 17-20 both,
  // 21-24 underlined.
  int odd = 0;
  for (int row = 1; row <= 24; ++row)
    for (int column = 1; column <= 64; ++column) {
      const TermCell cell = t.cell(column, row);
      const bool glyph_ok = (cell.ch >= 0x20 && cell.ch < 0x7F) || is_line_drawing_glyph(cell.ch);
      const int set = (row - 1) / 4;
      const bool look_ok = cell.bold == (set == 1 || set == 4) && cell.reverse == (set == 2) &&
                           cell.blink == (set == 3 || set == 4) && cell.underline == (set == 5);
      if (!glyph_ok || !look_ok) {
        if (++odd <= 10)
          ADD_FAILURE() << "row " << row << " column " << column << ": U+" << std::hex << uint32_t(cell.ch);
      }
    }
  EXPECT_EQ(0, odd);
  EXPECT_EQ(0u, t.high_bytes_received());
  t.send("\x04");
  ASSERT_TRUE(t.wait_for_exit());
  EXPECT_EQ(0, t.exit_status());
}

}  // namespace
