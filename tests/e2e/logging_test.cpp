// Whole sessions of the real program in a pseudo-terminal: contacts logged
// with real keystrokes, duplicates, the files that survive a restart, band
// changes, the terminal closing under the program, and the utilities.
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <string>

#include "e2e/pty_terminal.h"
#include "support/temp_folder.h"

namespace {

constexpr const char* kAltB = "\033b";
constexpr const char* kAltQ = "\033q";
constexpr const char* kAltU = "\033u";

PtyTerminal::Options options_in(const TempFolder& folder, const char* binary = QVORAK_BIN) {
  PtyTerminal::Options options;
  options.binary = binary;
  options.folder = folder.path();
  return options;
}

// Past the banner to the main screen with its counter drawn.
void reach_main_screen(PtyTerminal& t) {
  ASSERT_TRUE(t.wait_for_text("ENTER to continue...")) << t.screen_text();
  t.send("\r");
  ASSERT_TRUE(t.wait_for_text("Last 8 Contacts")) << t.screen_text();
  ASSERT_TRUE(t.wait_until([&] { return t.row_text(5, 71, 71) != " "; })) << t.screen_text();
}

std::string counter(const PtyTerminal& t) {
  std::string text = t.row_text(5, 71, 75);
  return text.substr(0, text.find(' '));
}

// Types a contact and waits until the counter shows `count`.
void log_contact(PtyTerminal& t, const std::string& call, const std::string& cls, const std::string& section,
                 int count) {
  t.send(call + "\r");
  ASSERT_TRUE(t.wait_until([&] { return t.row_text(22, 34, 34) == " " && t.cell(3, 22).bold; }))
      << "no serial number for " << call << "\n"
      << t.screen_text();
  t.send(cls + "\r" + section + "\r");
  ASSERT_TRUE(t.wait_until([&] { return counter(t) == std::to_string(count); })) << t.screen_text();
  ASSERT_TRUE(t.wait_until([&] { return t.row_text(22, 3, 8) == "Search"; })) << t.screen_text();
}

void quit(PtyTerminal& t) {
  t.send(kAltQ);
  ASSERT_TRUE(t.wait_for_exit()) << t.screen_text();
  EXPECT_EQ(0, t.exit_status());
}

TEST(Logging, ThreeContactsADuplicateAndItsDeletion) {
  TempFolder folder;
  PtyTerminal t(options_in(folder));
  reach_main_screen(t);
  log_contact(t, "k4aa", "2a", "ct", 1);
  log_contact(t, "W1AW", "1B", "GA", 2);
  log_contact(t, "ab1c", "3f", "wi", 3);
  EXPECT_EQ("K4AA", t.row_text(15, 23, 26));
  EXPECT_EQ("W1AW", t.row_text(16, 23, 26));
  EXPECT_EQ("AB1C", t.row_text(17, 23, 26));
  EXPECT_EQ("3F", t.row_text(17, 35, 36));
  EXPECT_TRUE(t.cell(23, 17).bold) << "the call is bright";
  EXPECT_FALSE(t.cell(35, 17).bold);
  EXPECT_TRUE(t.cell(71, 5).bold) << "the counter is bright";

  const int bells = t.bells();
  t.send("w1aw\r");
  ASSERT_TRUE(t.wait_until([&] { return t.row_text(22, 3, 8) == "Dupe! "; })) << t.screen_text();
  EXPECT_EQ("Worked W1AW", t.row_text(12, 34, 44));
  EXPECT_TRUE(t.cell(3, 22).bold);
  EXPECT_TRUE(t.wait_until([&] { return t.bells() > bells; }, 2000)) << "the bell sounds";
  // The earlier contact in reverse video on row 16, the choice box beside.
  EXPECT_EQ("W1AW", t.row_text(16, 23, 26));
  EXPECT_TRUE(t.cell(3, 16).reverse);
  EXPECT_TRUE(t.cell(76, 16).reverse);
  EXPECT_EQ("(E)dit", t.row_text(11, 67, 72));
  EXPECT_TRUE(t.cell(68, 11).bold);
  EXPECT_TRUE(t.cell(69, 14).blink) << "ENTER blinks";

  t.send("d");
  ASSERT_TRUE(t.wait_until([&] { return counter(t) == "2"; })) << t.screen_text();
  ASSERT_TRUE(t.wait_until([&] { return t.row_text(17, 23, 26) == "AB1C"; })) << t.screen_text();
  EXPECT_EQ("K4AA", t.row_text(16, 23, 26));
  EXPECT_EQ(std::string(76, ' '), t.row_text(15, 3, 78));
  EXPECT_FALSE(t.cell(3, 16).reverse);
  quit(t);
}

TEST(Logging, ARestartInTheSameFolderShowsTheSameLog) {
  TempFolder folder;
  {
    PtyTerminal t(options_in(folder));
    reach_main_screen(t);
    t.send("\0331");  // Alt-1: the station's call
    t.send("w9xyz\r");
    ASSERT_TRUE(t.wait_until([&] { return t.row_text(3, 12, 16) == "W9XYZ"; })) << t.screen_text();
    log_contact(t, "K4AA", "2A", "CT", 1);
    log_contact(t, "W1AW", "1B", "GA", 2);
    quit(t);
  }
  EXPECT_EQ(2u * 47, folder.read("fd20CW.log").size());
  EXPECT_EQ(119u, folder.read("vorak.cfg").size());
  PtyTerminal t(options_in(folder, VORAK_BIN));
  reach_main_screen(t);
  ASSERT_TRUE(t.wait_until([&] { return t.row_text(17, 23, 26) == "W1AW"; })) << t.screen_text();
  EXPECT_EQ("2", counter(t));
  EXPECT_EQ("W9XYZ", t.row_text(3, 12, 16));
  EXPECT_EQ("K4AA", t.row_text(16, 23, 26));
  quit(t);
}

TEST(Logging, BandChangeAndBack) {
  TempFolder folder;
  PtyTerminal t(options_in(folder));
  reach_main_screen(t);
  log_contact(t, "K4AA", "2A", "CT", 1);
  t.send(kAltB);
  t.send("15\r");
  // Band 15 has no contacts: its counter is 0 and the panel empty.
  ASSERT_TRUE(t.wait_until([&] {
    return t.row_text(5, 9, 10) == "15" && counter(t) == "0" && t.row_text(17, 3, 78) == std::string(76, ' ') &&
           t.row_text(22, 3, 8) == "Search";
  })) << t.screen_text();
  EXPECT_TRUE(folder.exists("fd20CW.log"));
  log_contact(t, "N5XX", "1A", "STX", 1);
  t.send(kAltB);
  t.send("17\r");  // no band: the pick list
  ASSERT_TRUE(t.wait_until([&] { return t.row_text(5, 3, 7) == "│160│"; })) << t.screen_text();
  t.send("20\r");
  ASSERT_TRUE(t.wait_until([&] { return t.row_text(5, 9, 10) == "20" && t.row_text(17, 23, 26) == "K4AA"; }))
      << t.screen_text();
  EXPECT_EQ("1", counter(t));
  EXPECT_NE("│160│", t.row_text(5, 3, 7)) << "the list is gone";
  EXPECT_EQ(47u, folder.read("fd15CW.log").size());
  quit(t);
}

TEST(Logging, TheTerminalClosingUnderTheProgramLeavesTheLogSaved) {
  TempFolder folder;
  PtyTerminal t(options_in(folder));
  reach_main_screen(t);
  log_contact(t, "K4AA", "2A", "CT", 1);
  log_contact(t, "W1AW", "1B", "GA", 2);
  t.hang_up();
  ASSERT_TRUE(t.wait_for_exit());
  EXPECT_EQ(2u * 47, folder.read("fd20CW.log").size());
  EXPECT_TRUE(folder.exists("vorak.cfg"));
  EXPECT_FALSE(folder.exists("fd20CW.buf")) << "the saved log ends the journal";
}

TEST(Logging, SigtermSavesTheLog) {
  TempFolder folder;
  PtyTerminal t(options_in(folder));
  reach_main_screen(t);
  log_contact(t, "K4AA", "2A", "CT", 1);
  t.signal(SIGTERM);
  ASSERT_TRUE(t.wait_for_exit());
  EXPECT_EQ(47u, folder.read("fd20CW.log").size());
}

TEST(Utilities, BackupPrintScoreAndExport) {
  TempFolder folder;
  PtyTerminal::Options options = options_in(folder);
  options.env.push_back("VORAK_PRINTER=" + folder.file("printout.txt"));
  PtyTerminal t(options);
  reach_main_screen(t);
  log_contact(t, "K4AA", "2A", "CT", 1);
  log_contact(t, "W1AW", "1B", "GA", 2);

  t.send(kAltU);
  ASSERT_TRUE(t.wait_for_text("Utilities:  (B)ackup")) << t.screen_text();
  EXPECT_TRUE(t.cell(51, 25).blink);
  t.send("b");
  ASSERT_TRUE(t.wait_for_text("(T)zone")) << t.screen_text();
  EXPECT_EQ(2u * 47, folder.read("fd20CW.log").size());
  EXPECT_EQ(folder.read("fd20CW.log"), folder.read("fd20CW.bak"));
  EXPECT_TRUE(folder.exists("vorak.cfg"));

  t.send(kAltU);
  ASSERT_TRUE(t.wait_for_text("Utilities:")) << t.screen_text();
  t.send("s");
  // 2 CW contacts x 2 points x 5
  ASSERT_TRUE(t.wait_until([&] { return t.row_text(17).find("Total Score       20") != std::string::npos; }))
      << t.screen_text();
  EXPECT_TRUE(t.cell(71, 17).reverse);
  EXPECT_TRUE(t.cell(23, 17).blink) << "NOT blinks";
  t.send(" ");
  ASSERT_TRUE(t.wait_for_text("Last 8 Contacts")) << t.screen_text();
  ASSERT_TRUE(t.wait_until([&] { return t.row_text(17, 23, 26) == "W1AW"; })) << t.screen_text();

  t.send("AB");
  t.send(kAltU);
  ASSERT_TRUE(t.wait_for_text("Utilities:")) << t.screen_text();
  t.send("x");
  ASSERT_TRUE(t.wait_for_text("(T)zone")) << t.screen_text();
  const std::string exported = read_file_text(folder.file("fd20CW.asc"));
  EXPECT_NE(std::string::npos, exported.find("\"N0CAL\",\"N0CAL\","));
  EXPECT_NE(std::string::npos, exported.find("\"W1AW\",\"1B\",\"GA\"\r\n"));
  EXPECT_EQ(std::string(10, ' '), t.row_text(22, 16, 25)) << "the Call field is blank after the export";

  t.send(kAltU);
  ASSERT_TRUE(t.wait_for_text("Utilities:")) << t.screen_text();
  t.send("p");
  ASSERT_TRUE(t.wait_for_text("(T)zone", 15000)) << t.screen_text();  // after the 4.5 s pause
  const std::string printed = read_file_text(folder.file("printout.txt"));
  EXPECT_NE(std::string::npos, printed.find("      Station: N0CAL\r\n"));
  EXPECT_NE(std::string::npos, printed.find("K4AA"));
  EXPECT_NE(std::string::npos, printed.find("Page    1"));
  EXPECT_EQ('\f', printed.back());
  quit(t);
}

// A printer that cannot be opened, or that would be one of the program's own
// files, says so until a key and prints nothing; the Call field and its
// cursor stay, so the next letter follows the call.
struct UnfitPrinter {
  const char* what;
  const char* printer;  // VORAK_PRINTER, "LINK" for a link elsewhere to the log; empty for the spooler
  const char* path;     // PATH; empty for the usual one
};

void PrintTo(const UnfitPrinter& printer, std::ostream* out) { *out << printer.what; }

class EachUnfitPrinter : public testing::TestWithParam<UnfitPrinter> {};

TEST_P(EachUnfitPrinter, SaysPrinterNotReadyAndLeavesTheCallAndTheFiles) {
  const UnfitPrinter& c = GetParam();
  TempFolder folder, elsewhere;
  PtyTerminal::Options options = options_in(folder);
  std::string printer = c.printer;
  if (printer == "LINK") {
    printer = elsewhere.file("printer");
    ASSERT_EQ(0, symlink(folder.file("fd20CW.log").c_str(), printer.c_str()));
  }
  if (!printer.empty()) options.env.push_back("VORAK_PRINTER=" + printer);
  if (*c.path != '\0') options.env.push_back(std::string("PATH=") + c.path);
  {
    PtyTerminal first(options);
    reach_main_screen(first);
    log_contact(first, "K4AA", "2A", "CT", 1);
    quit(first);
  }
  const std::vector<uint8_t> log = folder.read("fd20CW.log");
  const std::vector<uint8_t> settings = folder.read("vorak.cfg");
  ASSERT_EQ(47u, log.size());

  PtyTerminal t(options);
  reach_main_screen(t);
  t.send("AB");
  ASSERT_TRUE(t.wait_until([&] { return t.row_text(22, 16, 17) == "AB"; })) << t.screen_text();
  t.send(kAltU);
  ASSERT_TRUE(t.wait_for_text("Utilities:")) << t.screen_text();
  t.send("p");
  ASSERT_TRUE(t.wait_for_text("PRINTER NOT READY!")) << t.screen_text();
  EXPECT_TRUE(t.cell(1, 25).reverse);
  t.send(" ");  // taken by the message
  ASSERT_TRUE(t.wait_for_text("(T)zone")) << t.screen_text();
  t.send("C");
  ASSERT_TRUE(t.wait_until([&] { return t.row_text(22, 16, 19) == "ABC "; })) << t.screen_text();
  EXPECT_EQ(log, folder.read("fd20CW.log"));
  EXPECT_EQ(settings, folder.read("vorak.cfg"));
  EXPECT_FALSE(folder.exists("no"));
  quit(t);
}

INSTANTIATE_TEST_SUITE_P(Printers, EachUnfitPrinter,
                         testing::Values(UnfitPrinter{"NoFolderForTheFile", "no/such/folder/printout.txt", ""},
                                         UnfitPrinter{"NoSpoolerOnThePath", "", "/nonexistent-folder"},
                                         UnfitPrinter{"TheLog", "fd20CW.log", ""},
                                         UnfitPrinter{"TheLogByAnotherPath", "./fd20CW.log", ""},
                                         UnfitPrinter{"ALinkToTheLog", "LINK", ""},
                                         UnfitPrinter{"TheSettings", "vorak.cfg", ""}),
                         [](const testing::TestParamInfo<UnfitPrinter>& param) { return param.param.what; });

// A printout follows what the printer file held before, as on paper.
TEST(Utilities, PrintoutFollowsTheOneBeforeInThePrinterFile) {
  const std::string earlier = "an earlier printout\r\n\f";
  TempFolder folder;
  folder.write_text("printout.txt", earlier);
  PtyTerminal::Options options = options_in(folder);
  options.env.push_back("VORAK_PRINTER=printout.txt");
  PtyTerminal t(options);
  reach_main_screen(t);
  log_contact(t, "K4AA", "2A", "CT", 1);
  t.send(kAltU);
  ASSERT_TRUE(t.wait_for_text("Utilities:")) << t.screen_text();
  t.send("p");
  ASSERT_TRUE(t.wait_for_text("(T)zone", 15000)) << t.screen_text();  // after the 4.5 s pause
  quit(t);
  const std::string printed = read_file_text(folder.file("printout.txt"));
  ASSERT_EQ(0u, printed.rfind(earlier, 0)) << printed;
  EXPECT_EQ(earlier.size(), printed.find("\r\n                                     FIELD DAY")) << printed;
  EXPECT_NE(std::string::npos, printed.find("K4AA", earlier.size()));
  EXPECT_EQ('\f', printed.back());
}

}  // namespace
