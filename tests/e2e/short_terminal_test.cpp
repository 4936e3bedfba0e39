// The program on a terminal of 80 x 24 (the default of most terminal windows
// and ssh sessions): the same screens with one blank row left out, and back
// to the whole screen at 25 rows; and the notice of a terminal too small
// for either, which every quit key leaves.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "e2e/pty_terminal.h"
#include "support/temp_folder.h"

namespace {

// The rows a terminal of 24 rows leaves out: the banner's empty top row and
// the blank row between the last contacts and the entry line.
constexpr int kBannerRowLeftOut = 1;
constexpr int kMainRowLeftOut = 19;
// Rows of the main screen that do not change after start-up.
const std::vector<int> kFixedMainRows = {1, 2, 3, 4, 6, 7, 8, 18, 19, 20, 23, 24, 25};

std::string golden_path(const char* name) { return std::string(GOLDEN_DIR) + "/" + name + ".txt"; }

std::vector<int> all_rows() {
  std::vector<int> rows;
  for (int row = 1; row <= 25; ++row) rows.push_back(row);
  return rows;
}

// The terminal row that shows a row of the screen; 0 for the row left out
// (left_out 0: the whole screen).
int terminal_row(int row, int left_out) {
  if (row == left_out) return 0;
  return left_out != 0 && row > left_out ? row - 1 : row;
}

bool rows_shown(const PtyTerminal& t, const GoldenScreen& golden, const std::vector<int>& rows, int left_out) {
  for (int row : rows) {
    const int shown = terminal_row(row, left_out);
    if (shown == 0) continue;
    if (t.row_text(shown, 1, 80) != golden.text[row - 1] || t.row_looks(shown, 1, 80) != golden.looks(row))
      return false;
  }
  return true;
}

// Waits until the terminal shows the golden rows (all but the one left
// out, each moved up past it), then checks each so a failure names it.
void expect_golden_rows(PtyTerminal& t, const char* golden_name, const std::vector<int>& rows, int left_out) {
  GoldenScreen golden = read_golden(golden_path(golden_name));
  ASSERT_EQ(25u, golden.text.size()) << golden_name;
  t.wait_until([&] { return rows_shown(t, golden, rows, left_out); });
  for (int row : rows) {
    const int shown = terminal_row(row, left_out);
    if (shown == 0) continue;
    EXPECT_EQ(golden.text[row - 1], t.row_text(shown, 1, 80)) << golden_name << " row " << row << " on " << shown;
    EXPECT_EQ(golden.looks(row), t.row_looks(shown, 1, 80)) << golden_name << " row " << row << " on " << shown;
  }
}

PtyTerminal::Options options_for(const char* binary, const TempFolder& folder, int columns, int rows) {
  PtyTerminal::Options options;
  options.binary = binary;
  options.folder = folder.path();
  options.columns = columns;
  options.rows = rows;
  return options;
}

// Types a contact into the entry line (on entry_row) and waits for it on the
// panel.
void log_contact(PtyTerminal& t, const std::string& call, int entry_row, int panel_row) {
  t.send(call + "\r");
  ASSERT_TRUE(t.wait_until([&] { return t.row_text(entry_row, 34, 34) == " " && t.cell(3, entry_row).bold; }))
      << "no serial number for " << call << "\n"
      << t.screen_text();
  t.send("2A\rCT\r");
  ASSERT_TRUE(t.wait_until([&] { return t.row_text(panel_row).find(call) != std::string::npos; })) << t.screen_text();
}

struct EditionCase {
  const char* name;
  const char* binary;
  const char* banner_golden;
  const char* main_golden;
};
void PrintTo(const EditionCase& c, std::ostream* os) { *os << c.name; }

class OnTwentyFourRows : public testing::TestWithParam<EditionCase> {};

TEST_P(OnTwentyFourRows, SameScreensOneBlankRowShorterAndWholeAtTwentyFive) {
  const EditionCase& edition = GetParam();
  TempFolder folder;
  PtyTerminal t(options_for(edition.binary, folder, 80, 24));
  ASSERT_TRUE(t.wait_for_text("ENTER to continue...")) << t.screen_text();
  expect_golden_rows(t, edition.banner_golden, all_rows(), kBannerRowLeftOut);
  EXPECT_NE(std::string::npos, t.row_text(24).find("ENTER to continue...")) << "the prompt on the last row";

  t.send("x");
  ASSERT_TRUE(t.wait_for_text("Last 8 Contacts")) << t.screen_text();
  expect_golden_rows(t, edition.main_golden, kFixedMainRows, kMainRowLeftOut);
  EXPECT_TRUE(t.wait_until([&] { return t.cursor_visible(); }, 2000));
  EXPECT_EQ(16, t.cursor_column());
  EXPECT_EQ(21, t.cursor_row()) << "the Call field, one row up";

  // A contact on the panel's last row, the clock in its box, the command
  // line's messages on the last row.
  log_contact(t, "W1AW", 21, 17);
  // The panel is drawn before the cursor goes back to the Call field.
  EXPECT_TRUE(t.wait_until([&] { return t.cursor_row() == 21; })) << t.cursor_row();
  EXPECT_TRUE(t.wait_until([&] { return t.row_text(21, 56, 69).find(':') != std::string::npos; })) << t.screen_text();
  t.send("\033u");
  ASSERT_TRUE(t.wait_until([&] { return t.row_text(24).find("Utilities:") != std::string::npos; })) << t.screen_text();
  t.send("\033");  // no utility: the command line again
  ASSERT_TRUE(t.wait_until([&] { return t.row_text(24).find("(B)and") != std::string::npos; })) << t.screen_text();

  // 25 rows: the whole screen, cell for cell; 24 again: one row shorter.
  t.resize(80, 25);
  expect_golden_rows(t, edition.main_golden, kFixedMainRows, 0);
  EXPECT_NE(std::string::npos, t.row_text(17).find("W1AW"));
  EXPECT_TRUE(t.wait_until([&] { return t.cursor_row() == 22; })) << t.cursor_row();
  t.resize(80, 24);
  expect_golden_rows(t, edition.main_golden, kFixedMainRows, kMainRowLeftOut);
  EXPECT_NE(std::string::npos, t.row_text(17).find("W1AW"));
  EXPECT_TRUE(t.wait_until([&] { return t.cursor_row() == 21; })) << t.cursor_row();

  t.send("\033q");
  ASSERT_TRUE(t.wait_for_exit()) << t.screen_text();
  EXPECT_EQ(0, t.exit_status());
  EXPECT_FALSE(t.alternate_screen());
  EXPECT_TRUE(t.cursor_visible());
  EXPECT_EQ(47u, folder.read("fd20CW.log").size());
}

INSTANTIATE_TEST_SUITE_P(Editions, OnTwentyFourRows,
                         testing::Values(EditionCase{"qvorak", QVORAK_BIN, "banner_qrp", "main_qrp"},
                                         EditionCase{"vorak", VORAK_BIN, "banner_standard", "main_standard"}),
                         [](const testing::TestParamInfo<EditionCase>& p) { return p.param.name; });

TEST(TooSmallTerminal, NoticeNamesTheSizeAndTheQuitKeys) {
  TempFolder folder;
  PtyTerminal t(options_for(QVORAK_BIN, folder, 80, 23));
  ASSERT_TRUE(t.wait_for_words("qvorak needs a terminal of at least 80 x 24 (this one is 80 x 23)."))
      << t.screen_text();
  EXPECT_TRUE(t.wait_for_words("Alt-Q, Ctrl-C, Ctrl-X or Ctrl-Z quits, saving the log.")) << t.screen_text();
  t.resize(79, 24);
  ASSERT_TRUE(t.wait_for_words("(this one is 79 x 24)")) << t.screen_text();
  t.resize(80, 24);
  ASSERT_TRUE(t.wait_for_text("ENTER to continue...")) << t.screen_text();
  t.send("\x18");  // Ctrl-X: the banner's any key
  ASSERT_TRUE(t.wait_for_text("Last 8 Contacts")) << t.screen_text();
  t.send("\x18");
  ASSERT_TRUE(t.wait_for_exit()) << t.screen_text();
  EXPECT_EQ(0, t.exit_status());
}

// Keys typed while the screen cannot be seen are not typed into it; the
// bell answers them.
TEST(TooSmallTerminal, KeysWhileTheScreenIsHiddenAreNotTaken) {
  TempFolder folder;
  PtyTerminal t(options_for(QVORAK_BIN, folder, 80, 25));
  ASSERT_TRUE(t.wait_for_text("ENTER to continue...")) << t.screen_text();
  t.send("\r");
  ASSERT_TRUE(t.wait_for_text("Last 8 Contacts")) << t.screen_text();
  t.resize(60, 20);
  ASSERT_TRUE(t.wait_for_words("needs a terminal of at least 80 x 24")) << t.screen_text();
  const int bells = t.bells();
  t.send("W1AW\r2A\rCT\r");
  EXPECT_TRUE(t.wait_until([&] { return t.bells() > bells; })) << "no bell for the keys";
  t.pump(300);
  t.resize(80, 25);
  ASSERT_TRUE(t.wait_for_text("Last 8 Contacts")) << t.screen_text();
  t.settle();
  EXPECT_EQ(std::string::npos, t.screen_text().find("W1AW")) << t.screen_text();
  EXPECT_EQ("Search Call:           ", t.row_text(22, 3, 25));
  t.send("\033q");
  ASSERT_TRUE(t.wait_for_exit());
  EXPECT_EQ(0, t.exit_status());
  EXPECT_FALSE(folder.exists("fd20CW.buf")) << "no contact was logged";
}

struct QuitKeyCase {
  const char* name;
  const char* bytes;
};
void PrintTo(const QuitKeyCase& c, std::ostream* os) { *os << c.name; }

class EachQuitKeyOnTheNotice : public testing::TestWithParam<QuitKeyCase> {};

// At the banner, where any other key only goes on to the main screen.
TEST_P(EachQuitKeyOnTheNotice, LeavesFromTheBanner) {
  TempFolder folder;
  PtyTerminal t(options_for(VORAK_BIN, folder, 70, 20));
  ASSERT_TRUE(t.wait_for_words("vorak needs a terminal")) << t.screen_text();
  t.send(GetParam().bytes);
  ASSERT_TRUE(t.wait_for_exit(3000)) << "still running: " << t.screen_text();
  EXPECT_EQ(0, t.exit_status());
  EXPECT_FALSE(t.alternate_screen());
  EXPECT_TRUE(t.cursor_visible());
}

// In the utilities' choice, where a quit key is no choice, with a contact
// waiting to be saved: the program leaves and the log is on disk.
TEST_P(EachQuitKeyOnTheNotice, LeavesFromAMenuAndSavesTheLog) {
  TempFolder folder;
  PtyTerminal t(options_for(QVORAK_BIN, folder, 80, 25));
  ASSERT_TRUE(t.wait_for_text("ENTER to continue...")) << t.screen_text();
  t.send("\r");
  ASSERT_TRUE(t.wait_for_text("Last 8 Contacts")) << t.screen_text();
  log_contact(t, "K4AA", 22, 17);
  t.send("\033u");
  ASSERT_TRUE(t.wait_for_text("Utilities:")) << t.screen_text();
  t.resize(60, 20);
  ASSERT_TRUE(t.wait_for_words("needs a terminal")) << t.screen_text();
  t.send(GetParam().bytes);
  ASSERT_TRUE(t.wait_for_exit(3000)) << "still running: " << t.screen_text();
  EXPECT_EQ(0, t.exit_status());
  EXPECT_EQ(47u, folder.read("fd20CW.log").size());
  EXPECT_TRUE(folder.exists("vorak.cfg"));
}

INSTANTIATE_TEST_SUITE_P(Keys, EachQuitKeyOnTheNotice,
                         testing::Values(QuitKeyCase{"AltQ", "\033q"}, QuitKeyCase{"AltShiftQ", "\033Q"},
                                         QuitKeyCase{"CtrlC", "\x03"}, QuitKeyCase{"CtrlX", "\x18"},
                                         QuitKeyCase{"CtrlZ", "\x1a"}),
                         [](const testing::TestParamInfo<QuitKeyCase>& p) { return p.param.name; });

}  // namespace
