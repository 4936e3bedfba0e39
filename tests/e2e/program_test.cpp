// Both programs in a pseudo-terminal, read back through a terminal emulator:
// the banner, the main screen, quitting, a small terminal, hang-up, signals
// and the command line.
#include <gtest/gtest.h>
#include <vterm.h>

#include <csignal>
#include <ostream>
#include <string>
#include <vector>

#include "e2e/pty_terminal.h"
#include "support/temp_folder.h"

namespace {

struct ProgramCase {
  const char* name;
  const char* binary;
  const char* banner_golden;
  const char* main_golden;
  const char* spaced_name;
};
void PrintTo(const ProgramCase& c, std::ostream* os) { *os << c.name; }

const ProgramCase kQvorak = {"qvorak", QVORAK_BIN, "banner_qrp", "main_qrp", "Q V O R A K"};
const ProgramCase kVorak = {"vorak", VORAK_BIN, "banner_standard", "main_standard", "V O R A K"};

std::string golden_path(const char* name) { return std::string(GOLDEN_DIR) + "/" + name + ".txt"; }

// Rows of the main screen that the program does not change after start-up
// (no clock, counter or panel in them).
const std::vector<int> kFixedMainRows = {1, 2, 3, 4, 6, 7, 8, 18, 19, 20, 23, 24, 25};

std::vector<int> all_rows() {
  std::vector<int> rows;
  for (int row = 1; row <= 25; ++row) rows.push_back(row);
  return rows;
}

bool rows_match(const PtyTerminal& t, const GoldenScreen& golden, const std::vector<int>& rows) {
  for (int row : rows)
    if (t.row_text(row, 1, 80) != golden.text[row - 1] || t.row_looks(row, 1, 80) != golden.looks(row)) return false;
  return true;
}

// Waits until the rows show the golden screen, then checks each, so a
// failure names the row.
void expect_golden_rows(PtyTerminal& t, const char* golden_name, const std::vector<int>& rows) {
  GoldenScreen golden = read_golden(golden_path(golden_name));
  ASSERT_EQ(25u, golden.text.size()) << golden_name;
  t.wait_until([&] { return rows_match(t, golden, rows); });
  for (int row : rows) {
    EXPECT_EQ(golden.text[row - 1], t.row_text(row, 1, 80)) << golden_name << " row " << row;
    EXPECT_EQ(golden.looks(row), t.row_looks(row, 1, 80)) << golden_name << " row " << row;
  }
}

PtyTerminal::Options options_for(const ProgramCase& program, const TempFolder& folder, int columns = 80, int rows = 25,
                                 const char* term = "xterm-256color") {
  PtyTerminal::Options options;
  options.binary = program.binary;
  options.folder = folder.path();
  options.columns = columns;
  options.rows = rows;
  options.term = term;
  return options;
}

// The main screen after the banner's key.
bool reach_main_screen(PtyTerminal& t) {
  if (!t.wait_for_text("ENTER to continue...")) return false;
  t.send("x");
  return t.wait_for_text("Last 8 Contacts");
}

void expect_restored(const PtyTerminal& t) {
  EXPECT_FALSE(t.alternate_screen()) << "still on the alternate screen";
  EXPECT_TRUE(t.cursor_visible()) << "cursor left hidden";
}

class EachProgram : public testing::TestWithParam<ProgramCase> {};

TEST_P(EachProgram, BannerThenMainScreenThenAltQ) {
  const ProgramCase& program = GetParam();
  TempFolder folder;
  PtyTerminal t(options_for(program, folder));
  ASSERT_TRUE(t.started());
  ASSERT_TRUE(t.wait_for_text("ENTER to continue...")) << t.screen_text();
  expect_golden_rows(t, program.banner_golden, all_rows());
  EXPECT_TRUE(t.alternate_screen());
  EXPECT_FALSE(t.cursor_visible()) << "the banner hides the cursor";
  // The blinking block after the prompt, and the bright name.
  TermCell block = t.cell(75, 25);
  EXPECT_EQ(U'\u2591', block.ch);
  EXPECT_TRUE(block.blink);
  EXPECT_FALSE(block.bold);
  EXPECT_NE(std::string::npos, t.row_text(6).find(program.spaced_name));
  EXPECT_TRUE(t.cell(program.spaced_name[0] == 'Q' ? 17 : 18, 6).bold);

  t.send("x");
  ASSERT_TRUE(t.wait_for_text("Last 8 Contacts")) << t.screen_text();
  expect_golden_rows(t, program.main_golden, kFixedMainRows);
  EXPECT_TRUE(t.wait_until([&] { return t.cursor_visible(); }, 2000)) << "the cursor stays hidden";
  EXPECT_EQ(16, t.cursor_column());
  EXPECT_EQ(22, t.cursor_row());
  EXPECT_EQ(VTERM_PROP_CURSORSHAPE_BLOCK, t.cursor_shape()) << "overwrite mode: a block";

  t.send("\033q");
  ASSERT_TRUE(t.wait_for_exit()) << t.screen_text();
  EXPECT_EQ(0, t.exit_status());
  expect_restored(t);
  EXPECT_EQ(std::string(80, ' '), t.row_text(1)) << "the screen is left cleared";
}

INSTANTIATE_TEST_SUITE_P(Programs, EachProgram, testing::Values(kQvorak, kVorak),
                         [](const testing::TestParamInfo<ProgramCase>& p) { return p.param.name; });

// Other terminal types draw the same screens and are given back as found.
class EachTerminalType : public testing::TestWithParam<const char*> {};

TEST_P(EachTerminalType, SameScreensThenCleanQuit) {
  TempFolder folder;
  PtyTerminal t(options_for(kQvorak, folder, 80, 25, GetParam()));
  ASSERT_TRUE(t.wait_for_text("ENTER to continue...")) << t.screen_text();
  expect_golden_rows(t, "banner_qrp", all_rows());
  t.send("\r");
  ASSERT_TRUE(t.wait_for_text("Last 8 Contacts")) << t.screen_text();
  expect_golden_rows(t, "main_qrp", kFixedMainRows);
  t.send("\033q");
  ASSERT_TRUE(t.wait_for_exit());
  EXPECT_EQ(0, t.exit_status());
  expect_restored(t);
}

INSTANTIATE_TEST_SUITE_P(Terminals, EachTerminalType, testing::Values("screen", "tmux-256color", "linux"),
                         [](const testing::TestParamInfo<const char*>& p) {
                           std::string name = p.param;
                           for (char& c : name)
                             if (c == '-') c = '_';
                           return name;
                         });

// Every way to quit from the main screen, as the terminal sends it.
struct QuitCase {
  const char* name;
  const char* bytes;
};
void PrintTo(const QuitCase& c, std::ostream* os) { *os << c.name; }

class EachQuitKey : public testing::TestWithParam<QuitCase> {};

TEST_P(EachQuitKey, EndsWithStatusZeroAndTheTerminalBack) {
  TempFolder folder;
  PtyTerminal t(options_for(kQvorak, folder));
  ASSERT_TRUE(reach_main_screen(t)) << t.screen_text();
  t.send(GetParam().bytes);
  ASSERT_TRUE(t.wait_for_exit()) << t.screen_text();
  EXPECT_FALSE(t.killed_by_signal()) << "signal " << t.term_signal();
  EXPECT_EQ(0, t.exit_status());
  expect_restored(t);
}

INSTANTIATE_TEST_SUITE_P(Keys, EachQuitKey,
                         testing::Values(QuitCase{"AltQ", "\033q"}, QuitCase{"AltShiftQ", "\033Q"},
                                         QuitCase{"MetaQ", "\xf1"}, QuitCase{"CtrlC", "\x03"},
                                         QuitCase{"CtrlX", "\x18"}, QuitCase{"CtrlZ", "\x1a"}),
                         [](const testing::TestParamInfo<QuitCase>& p) { return p.param.name; });

TEST(SmallTerminal, ShowsTheMessageAndComesBackWhole) {
  TempFolder folder;
  PtyTerminal t(options_for(kQvorak, folder, 70, 20));
  ASSERT_TRUE(t.wait_for_words("qvorak needs a terminal of at least 80 x 24 (this one is 70 x 20)")) << t.screen_text();
  EXPECT_EQ(std::string::npos, t.screen_words().find("ENTER to continue")) << "no broken banner";

  t.resize(80, 25);
  ASSERT_TRUE(t.wait_for_text("ENTER to continue...")) << t.screen_text();
  expect_golden_rows(t, "banner_qrp", all_rows());

  t.send("x");
  ASSERT_TRUE(t.wait_for_text("Last 8 Contacts"));
  t.resize(60, 20);
  ASSERT_TRUE(t.wait_for_words("needs a terminal of at least 80 x 24 (this one is 60 x 20)")) << t.screen_text();
  t.resize(100, 30);
  ASSERT_TRUE(t.wait_for_text("Last 8 Contacts")) << t.screen_text();
  expect_golden_rows(t, "main_qrp", kFixedMainRows);
  for (int row = 26; row <= 30; ++row) EXPECT_EQ(std::string(100, ' '), t.row_text(row)) << "row " << row;
  EXPECT_EQ(std::string(20, ' '), t.row_text(1, 81, 100));

  t.send("\033q");
  ASSERT_TRUE(t.wait_for_exit());
  EXPECT_EQ(0, t.exit_status());
}

TEST(SmallTerminal, TinyWindowIsNoCrash) {
  TempFolder folder;
  PtyTerminal t(options_for(kVorak, folder, 12, 3));
  ASSERT_TRUE(t.wait_for_words("vorak needs a")) << t.screen_text();
  t.resize(80, 25);
  ASSERT_TRUE(t.wait_for_text("ENTER to continue...")) << t.screen_text();
  t.signal(SIGTERM);
  ASSERT_TRUE(t.wait_for_exit());
  EXPECT_FALSE(t.killed_by_signal());
}

// A signal from outside ends the program through its own way out.
struct StopCase {
  const char* name;
  int signal;
};
void PrintTo(const StopCase& c, std::ostream* os) { *os << c.name; }

class EachStopSignal : public testing::TestWithParam<StopCase> {};

TEST_P(EachStopSignal, EndsCleanlyWithTheTerminalBack) {
  TempFolder folder;
  PtyTerminal t(options_for(kQvorak, folder));
  ASSERT_TRUE(reach_main_screen(t)) << t.screen_text();
  t.signal(GetParam().signal);
  ASSERT_TRUE(t.wait_for_exit()) << "still running after the signal";
  EXPECT_FALSE(t.killed_by_signal()) << "signal " << t.term_signal();
  EXPECT_EQ(0, t.exit_status());
  expect_restored(t);
}

INSTANTIATE_TEST_SUITE_P(Signals, EachStopSignal,
                         testing::Values(StopCase{"Hangup", SIGHUP}, StopCase{"Terminate", SIGTERM},
                                         StopCase{"Interrupt", SIGINT}),
                         [](const testing::TestParamInfo<StopCase>& p) { return p.param.name; });

TEST(HangUp, TerminalGoneEndsTheProgram) {
  TempFolder folder;
  PtyTerminal t(options_for(kQvorak, folder));
  ASSERT_TRUE(reach_main_screen(t)) << t.screen_text();
  t.hang_up();
  ASSERT_TRUE(t.wait_for_exit()) << "still running after the hang-up";
  EXPECT_FALSE(t.killed_by_signal()) << "signal " << t.term_signal();
  EXPECT_EQ(0, t.exit_status());
}

TEST(HangUp, DuringTheBanner) {
  TempFolder folder;
  PtyTerminal t(options_for(kVorak, folder));
  ASSERT_TRUE(t.wait_for_text("ENTER to continue..."));
  t.hang_up();
  ASSERT_TRUE(t.wait_for_exit());
  EXPECT_EQ(0, t.exit_status());
}

// A crash signal still gives the terminal back, and then ends the program
// as the signal would have.
TEST(Crash, AbortRestoresTheTerminal) {
  TempFolder folder;
  PtyTerminal t(options_for(kQvorak, folder));
  ASSERT_TRUE(reach_main_screen(t)) << t.screen_text();
  ASSERT_TRUE(t.alternate_screen());
  t.signal(SIGABRT);
  ASSERT_TRUE(t.wait_for_exit());
  EXPECT_TRUE(t.killed_by_signal());
  EXPECT_EQ(SIGABRT, t.term_signal());
  expect_restored(t);
}

TEST(Crash, SegmentationFaultRestoresTheTerminal) {
  TempFolder folder;
  PtyTerminal::Options options = options_for(kQvorak, folder);
  options.env.push_back("ASAN_OPTIONS=handle_segv=0");  // the sanitizer build: leave the signal to the program
  PtyTerminal t(options);
  ASSERT_TRUE(t.wait_for_text("ENTER to continue..."));
  t.signal(SIGSEGV);
  ASSERT_TRUE(t.wait_for_exit());
  EXPECT_EQ(SIGSEGV, t.term_signal());
  expect_restored(t);
}

TEST(TerminalType, UnknownOneIsRefusedWithAReason) {
  TempFolder folder;
  PtyTerminal t(options_for(kQvorak, folder, 80, 25, "no-such-terminal"));
  ASSERT_TRUE(t.wait_for_exit());
  EXPECT_EQ(1, t.exit_status());
  EXPECT_NE(std::string::npos, t.screen_words().find("cannot use the terminal type 'no-such-terminal'"))
      << t.screen_text();
}

TEST(TerminalType, NoneSetIsRefusedWithAReason) {
  TempFolder folder;
  PtyTerminal t(options_for(kQvorak, folder, 80, 25, ""));
  ASSERT_TRUE(t.wait_for_exit());
  EXPECT_EQ(1, t.exit_status());
  EXPECT_NE(std::string::npos, t.screen_words().find("TERM is not set")) << t.screen_text();
}

struct CommandLineCase {
  const char* name;
  const ProgramCase* program;
  std::vector<std::string> args;
  int status;
  const char* out;  // found on standard output
  const char* err;  // found on standard error
};
void PrintTo(const CommandLineCase& c, std::ostream* os) { *os << c.name; }

class EachCommandLine : public testing::TestWithParam<CommandLineCase> {};

TEST_P(EachCommandLine, ExitStatusAndMessage) {
  const CommandLineCase& c = GetParam();
  TempFolder folder;
  PlainRun run = run_without_terminal(c.program->binary, c.args, folder.path());
  EXPECT_EQ(c.status, run.exit_status) << run.out << run.err;
  EXPECT_NE(std::string::npos, run.out.find(c.out)) << run.out;
  EXPECT_NE(std::string::npos, run.err.find(c.err)) << run.err;
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, EachCommandLine,
    testing::Values(CommandLineCase{"QvorakHelp", &kQvorak, {"--help"}, 0, "Usage: qvorak", ""},
                    CommandLineCase{"VorakHelp", &kVorak, {"--help"}, 0, "Usage: vorak", ""},
                    CommandLineCase{"QvorakVersion", &kQvorak, {"--version"}, 0, "qvorak 1.1\n", ""},
                    CommandLineCase{"VorakVersion", &kVorak, {"--version"}, 0, "vorak 1.1\n", ""},
                    CommandLineCase{"BadArgument", &kQvorak, {"-x"}, 2, "", "unknown argument '-x'"},
                    CommandLineCase{"TwoArguments", &kVorak, {"--help", "--version"}, 2, "", "Usage: vorak"},
                    CommandLineCase{"NoTerminal", &kQvorak, {}, 1, "", "needs a terminal"},
                    CommandLineCase{"NoTerminalStandard", &kVorak, {}, 1, "", "needs a terminal"}),
    [](const testing::TestParamInfo<CommandLineCase>& p) { return p.param.name; });

}  // namespace
