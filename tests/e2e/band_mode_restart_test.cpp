// The band and mode in use, through the real program: a stop during a pick
// list, and a crash after a band change, each followed by a restart in the
// same folder, the score summary and --cabrillo.
#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include "base/text.h"
#include "domain/settings/settings_file.h"
#include "e2e/pty_terminal.h"
#include "support/least_club_file.h"
#include "support/temp_folder.h"

namespace {

PtyTerminal::Options options_in(const TempFolder& folder) {
  PtyTerminal::Options options;
  options.binary = QVORAK_BIN;
  options.folder = folder.path();
  return options;
}

std::string counter(const PtyTerminal& t) {
  std::string text = t.row_text(5, 71, 75);
  return text.substr(0, text.find(' '));
}

// Past the banner to the main screen, ready for a call.
void reach_main_screen(PtyTerminal& t) {
  ASSERT_TRUE(t.wait_for_text("ENTER to continue...")) << t.screen_text();
  t.send("\r");
  ASSERT_TRUE(t.wait_until([&] { return t.row_text(22, 3, 8) == "Search" && t.row_text(5, 71, 71) != " "; }))
      << t.screen_text();
}

// Types a contact and waits until the counter shows `count`.
void log_contact(PtyTerminal& t, const std::string& call, int count) {
  t.send(call + "\r");
  ASSERT_TRUE(t.wait_until([&] { return t.row_text(22, 34, 34) == " " && t.cell(3, 22).bold; })) << t.screen_text();
  t.send("2A\rCT\r");
  ASSERT_TRUE(t.wait_until([&] { return counter(t) == std::to_string(count) && t.row_text(22, 3, 8) == "Search"; }))
      << t.screen_text();
}

// The band and the mode the program shows.
std::string band_and_mode(const PtyTerminal& t) { return t.row_text(5, 9, 11) + "/" + t.row_text(5, 20, 22); }

SettingsRecord settings_of(const TempFolder& folder) {
  SettingsRecord p{};
  const std::vector<uint8_t> bytes = folder.read("vorak.cfg");
  EXPECT_EQ(119u, bytes.size());
  decode_settings(bytes.data(), bytes.size(), p);
  return p;
}

size_t count_of(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

struct StopCase {
  const char* name;
  const char* command;    // Alt-B or Alt-M
  const char* refused;    // a value of no list
  const char* list_row5;  // the list's second row, in UTF-8
  int list_column;
  int signal;  // 0: the quit key Ctrl-Z; -1: the terminal closes
};
void PrintTo(const StopCase& c, std::ostream* os) { *os << c.name; }

class StopDuringAPickList : public testing::TestWithParam<StopCase> {};

// A contact on 20 CW, then a refused band or mode: the pick list shows, and
// the program is ended there. The band and mode in use are saved, the next
// start opens them with the contact, and the submission holds it.
TEST_P(StopDuringAPickList, SavesTheBandAndModeInUse) {
  const StopCase& c = GetParam();
  TempFolder folder;
  write_least_club_file(folder);
  {
    PtyTerminal t(options_in(folder));
    reach_main_screen(t);
    log_contact(t, "K4AA", 1);
    t.send(c.command);
    t.pump(40);
    t.send(std::string(c.refused) + "\r");
    ASSERT_TRUE(t.wait_until([&] { return t.row_text(5, c.list_column, c.list_column + 4) == c.list_row5; }))
        << t.screen_text();
    if (c.signal == 0)
      t.send("\x1a");
    else if (c.signal < 0)
      t.hang_up();
    else
      t.signal(c.signal);
    ASSERT_TRUE(t.wait_for_exit()) << t.screen_text();
    EXPECT_EQ(0, t.exit_status());
  }
  const SettingsRecord p = settings_of(folder);
  EXPECT_EQ("20", member_text(p.PBAND, sizeof p.PBAND));
  EXPECT_EQ("CW", member_text(p.PMODE, sizeof p.PMODE));
  {
    PtyTerminal t(options_in(folder));
    reach_main_screen(t);
    EXPECT_EQ("20 /CW ", band_and_mode(t));
    EXPECT_EQ("1", counter(t));
    EXPECT_EQ("K4AA", t.row_text(17, 23, 26));
    t.send("\033q");
    ASSERT_TRUE(t.wait_for_exit());
  }
  const PlainRun run = run_without_terminal(QVORAK_BIN, {"--cabrillo", "--allow-default-call"}, folder.path());
  EXPECT_EQ(0, run.exit_status) << run.err;
  EXPECT_EQ(1u, count_of(run.out, "QSO:")) << run.out;
  EXPECT_NE(std::string::npos, run.out.find("K4AA")) << run.out;
}

INSTANTIATE_TEST_SUITE_P(Ends, StopDuringAPickList,
                         testing::Values(StopCase{"QuitKeyInTheBandList", "\033b", "17", "│160│", 3, 0},
                                         StopCase{"HangupInTheBandList", "\033b", "17", "│160│", 3, SIGHUP},
                                         StopCase{"TerminateInTheBandList", "\033b", "17", "│160│", 3, SIGTERM},
                                         StopCase{"TerminalClosedInTheBandList", "\033b", "17", "│160│", 3, -1},
                                         StopCase{"QuitKeyInTheModeList", "\033m", "AM", "│CW │", 14, 0},
                                         StopCase{"TerminateInTheModeList", "\033m", "AM", "│CW │", 14, SIGTERM}),
                         [](const testing::TestParamInfo<StopCase>& p) { return p.param.name; });

// One contact on 20 CW, Alt-B 40, two on 40 CW, then SIGKILL: the restart
// opens on 40 CW with both, and the score summary counts all three and the
// club's bonus points, as the submission claims them.
TEST(CrashAfterABandChange, RestartOpensOnTheBandInUseAndTheScoreCountsEveryContact) {
  TempFolder folder;
  folder.write_text("vorak.club", std::string(kLeastClubFile) + "BONUS: 100 100% emergency power\n");
  {
    PtyTerminal t(options_in(folder));
    reach_main_screen(t);
    log_contact(t, "K4AA", 1);
    t.send("\033b");
    t.pump(40);
    t.send("40\r");
    ASSERT_TRUE(t.wait_until([&] { return t.row_text(5, 9, 10) == "40" && counter(t) == "0" && t.cursor_row() == 22; }))
        << t.screen_text();
    log_contact(t, "W1AW", 1);
    log_contact(t, "N5XX", 2);
    t.signal(SIGKILL);
    ASSERT_TRUE(t.wait_for_exit());
  }
  PtyTerminal t(options_in(folder));
  reach_main_screen(t);
  EXPECT_EQ("40 /CW ", band_and_mode(t));
  EXPECT_EQ("2", counter(t));
  EXPECT_EQ("W1AW", t.row_text(16, 23, 26));
  EXPECT_EQ("N5XX", t.row_text(17, 23, 26));
  t.send("\033u");
  ASSERT_TRUE(t.wait_for_text("Utilities:")) << t.screen_text();
  t.send("s");
  // CW: 160 80 40 20 ...; 3 contacts x 2 points x 5.
  // The bonus row is drawn last.
  ASSERT_TRUE(t.wait_until([&] {
    return t.row_text(17, 58, 68) == "Total Score" && t.row_text(18, 56, 68) == "Claimed Score";
  })) << t.screen_text();
  EXPECT_EQ("0     0     2     1     0     0     0     3", t.row_text(12, 11, 53)) << t.screen_text();
  EXPECT_EQ("     30", t.row_text(17, 71, 77));
  EXPECT_EQ(" Bonus Points     100  Claimed Score      130 ", t.row_text(18, 33, 78)) << t.screen_text();
  // The submission of this very moment claims the same.
  const PlainRun run = run_without_terminal(QVORAK_BIN, {"--cabrillo", "--allow-default-call"}, folder.path());
  EXPECT_EQ(0, run.exit_status) << run.err;
  EXPECT_NE(std::string::npos, run.out.find("CLAIMED-SCORE: 130\n")) << run.out;
  EXPECT_EQ(3u, count_of(run.out, "QSO:"));
  t.send(" ");
  ASSERT_TRUE(t.wait_for_text("Last 8 Contacts")) << t.screen_text();
  // The panel's bottom border is whole again: columns 33 to 78 as 2 to 47.
  EXPECT_TRUE(t.wait_until([&] { return t.row_text(18, 33, 78) == t.row_text(18, 2, 47); })) << t.screen_text();
  t.send("\033q");
  ASSERT_TRUE(t.wait_for_exit());
}

}  // namespace
