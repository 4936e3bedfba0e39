// Today's Field Day rules in whole sessions of the real program: a section of
// no list is logged only at a second Enter, and a call worked on FM is a dupe
// on SSB of the same band.
#include <gtest/gtest.h>

#include <string>

#include "e2e/main_screen_steps.h"
#include "e2e/pty_terminal.h"
#include "support/temp_folder.h"

namespace {

constexpr const char* kAltM = "\033m";
constexpr const char* kAltQ = "\033q";
constexpr const char* kCommandLine = " ALT   (B)and (C)lass (L)ogr (M)ode (O)per (Q)uit (R)cl (S)ect (T)zone (U)til   ";

PtyTerminal::Options options_in(const TempFolder& folder) {
  PtyTerminal::Options options;
  options.binary = QVORAK_BIN;
  options.folder = folder.path();
  return options;
}

void quit(PtyTerminal& t) {
  t.send(kAltQ);
  ASSERT_TRUE(t.wait_for_exit()) << t.screen_text();
  EXPECT_EQ(0, t.exit_status());
}

// Alt-M to `mode` (Ctrl-T blanks the field first), until the Mode field
// shows it and the entry line is back at Search.
void change_mode(PtyTerminal& t, const std::string& mode) {
  t.send(kAltM);
  t.send("\x14" + mode + "\r");
  ASSERT_TRUE(t.wait_until([&] {
    std::string shown = t.row_text(5, 20, 22);
    return shown.substr(0, shown.find(' ')) == mode && t.row_text(22, 3, 8) == "Search";
  })) << t.screen_text();
}

TEST(FieldDayRules, ASectionOfNoListIsLoggedAtTheSecondEnter) {
  TempFolder folder;
  PtyTerminal t(options_in(folder));
  reach_main_screen(t);
  t.send("w1aw\r2a\r");
  ASSERT_TRUE(t.wait_until([&] { return t.row_text(22, 34, 35) == "2A"; })) << t.screen_text();
  const int bells = t.bells();
  t.send("xx\r");
  const std::string refusal = "Section XX is no ARRL/RAC section: Enter again logs it, any other key edits";
  ASSERT_TRUE(t.wait_until([&] { return t.row_text(25, 1, static_cast<int>(refusal.size())) == refusal; }))
      << t.screen_text();
  EXPECT_TRUE(t.cell(1, 25).reverse);
  EXPECT_TRUE(t.wait_until([&] { return t.bells() > bells; }, 2000)) << "the bell sounds";
  t.settle();
  EXPECT_EQ("0", counter_of(t)) << "not logged at the first Enter";
  EXPECT_EQ("XX", t.row_text(22, 48, 49));

  t.send("\r");
  // The command line comes back on row 25 after the panel and the entry line are drawn.
  ASSERT_TRUE(t.wait_until([&] {
    return counter_of(t) == "1" && t.row_text(22, 3, 8) == "Search" && t.row_text(25) == kCommandLine;
  })) << t.screen_text();
  EXPECT_EQ("W1AW", t.row_text(17, 23, 26));
  EXPECT_EQ("XX", t.row_text(17, 41, 42));
  quit(t);
  const std::vector<uint8_t> log = folder.read("fd20CW.log");
  ASSERT_EQ(47u, log.size());
  EXPECT_EQ("XX", std::string(reinterpret_cast<const char*>(log.data()) + 32));  // SECTION at byte 32
}

TEST(FieldDayRules, AnFmContactIsADupeOnSsbOfTheSameBand) {
  TempFolder folder;
  PtyTerminal t(options_in(folder));
  reach_main_screen(t);
  change_mode(t, "FM");
  type_contact(t, "W1AW", 1);
  change_mode(t, "SSB");
  ASSERT_TRUE(t.wait_until([&] { return counter_of(t) == "0"; })) << t.screen_text();

  const int bells = t.bells();
  t.send("w1aw\r");
  ASSERT_TRUE(t.wait_until([&] { return t.row_text(22, 3, 8) == "Dupe! "; })) << t.screen_text();
  EXPECT_EQ("Worked W1AW", t.row_text(12, 34, 44));
  EXPECT_TRUE(t.wait_until([&] { return t.bells() > bells; }, 2000)) << "the bell sounds";
  // The FM contact in reverse video on row 16, with its log's band and mode.
  ASSERT_TRUE(t.wait_until([&] { return t.row_text(16, 52, 53) == "FM"; })) << t.screen_text();
  EXPECT_EQ("W1AW", t.row_text(16, 23, 26));
  EXPECT_EQ("2A", t.row_text(16, 35, 36));
  EXPECT_EQ("20", t.row_text(16, 47, 48));
  EXPECT_TRUE(t.cell(3, 16).reverse);
  EXPECT_EQ("in the", t.row_text(11, 67, 72));
  EXPECT_EQ("FM log", t.row_text(12, 67, 72));

  t.send("\r");  // back to Search, as from any dupe
  ASSERT_TRUE(t.wait_until([&] { return t.row_text(22, 3, 8) == "Search"; })) << t.screen_text();
  EXPECT_EQ("0", counter_of(t));
  type_contact(t, "K4AA", 1);  // a call of no log goes on as before
  quit(t);
  EXPECT_EQ(47u, folder.read("fd20FM.log").size());
  EXPECT_EQ(47u, folder.read("fd20SSB.log").size());
}

}  // namespace
