// The program's keys on each terminal type, sent as that type's terminfo
// entry says the terminal sends them, and what each does on the main
// screen: the panel keys, the editing keys, Shift-Tab, the function keys,
// Alt-Shift-O, stray bytes and Ctrl-Z.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "domain/contacts/contact.h"
#include "domain/logs/log_file.h"
#include "e2e/pty_terminal.h"
#include "e2e/terminfo_strings.h"
#include "support/temp_folder.h"

namespace {

constexpr int kContacts = 20;

// The call of the n-th contact of the log, 1 the oldest: W1AA to W1AT.
std::string call_of(int n) { return std::string("W1A") + static_cast<char>('A' + n - 1); }

// A log of the current band and mode (20 m, CW) with 20 contacts.
void write_log(const TempFolder& folder) {
  std::vector<uint8_t> bytes(kContacts * kRecordSize);
  for (int n = 1; n <= kContacts; ++n) {
    LoggedContact c{};
    std::snprintf(c.OPERATOR, sizeof c.OPERATOR, "N0CAL");
    std::snprintf(c.LOGGER, sizeof c.LOGGER, "N0CAL");
    std::snprintf(c.CALL, sizeof c.CALL, "%s", call_of(n).c_str());
    std::snprintf(c.CLASS, sizeof c.CLASS, "1A");
    std::snprintf(c.SECTION, sizeof c.SECTION, "CT");
    c.OUTHR = 18;
    c.OUTMN = static_cast<int8_t>(n);
    c.OUTMM = 6;
    c.OUTDD = 27;
    c.OUTYY = 126;
    encode_contact(c, bytes.data() + (n - 1) * kRecordSize);
  }
  folder.write("fd20CW.log", bytes);
}

// Whether the panel (rows 10 to 17) shows exactly the contacts first to last.
bool panel_shows(const PtyTerminal& t, int first, int last) {
  std::string panel;
  for (int row = 10; row <= 17; ++row) panel += t.row_text(row) + "\n";
  for (int n = 1; n <= kContacts; ++n)
    if ((panel.find(call_of(n)) != std::string::npos) != (n >= first && n <= last)) return false;
  return true;
}

std::string call_field(const PtyTerminal& t) { return t.row_text(22, 16, 26); }

class KeysOfTheProgram : public testing::TestWithParam<const char*> {
 protected:
  // Each form in which this terminal type sends the key.
  std::vector<std::string> forms(const std::vector<std::string>& capabilities, const std::string& otherwise) {
    return terminfo_key_forms(GetParam(), capabilities, otherwise);
  }
  std::string form(const std::vector<std::string>& capabilities, const std::string& otherwise) {
    return forms(capabilities, otherwise).front();
  }
};

TEST_P(KeysOfTheProgram, DoWhatTheyShouldOnTheMainScreen) {
  const char* term = GetParam();
  ASSERT_TRUE(terminfo_knows(term)) << "no terminfo entry for " << term;
  TempFolder folder;
  write_log(folder);
  PtyTerminal::Options options;
  options.binary = QVORAK_BIN;
  options.folder = folder.path();
  options.term = term;
  PtyTerminal t(options);
  ASSERT_TRUE(t.wait_for_text("ENTER to continue...")) << t.screen_text();
  t.send("\r");
  ASSERT_TRUE(t.wait_for_text("Last 8 Contacts")) << t.screen_text();
  ASSERT_TRUE(t.wait_until([&] { return panel_shows(t, 13, 20); })) << t.screen_text();

  // The panel keys: 20 contacts, 8 shown.
  struct PanelStep {
    const char* key;
    std::vector<std::string> capabilities;
    std::string otherwise;
    int first, last;
  };
  const PanelStep panel_steps[] = {
      {"Up", {"kcuu1"}, "\033[A", 12, 19},  {"PgUp", {"kpp"}, "\033[5~", 4, 11},
      {"Down", {"kcud1"}, "\033[B", 5, 12}, {"Home", {"khome", "kfnd"}, "\033[1~", 1, 8},
      {"PgDn", {"knp"}, "\033[6~", 9, 16},  {"End", {"kend", "kslt"}, "\033[4~", 13, 20},
  };
  for (const PanelStep& step : panel_steps) {
    t.send(form(step.capabilities, step.otherwise));
    EXPECT_TRUE(t.wait_until([&] { return panel_shows(t, step.first, step.last); }, 3000))
        << term << ", " << step.key << ": the panel should show contacts " << step.first << " to " << step.last << "\n"
        << t.screen_text();
  }

  // The editing keys in the Call field (11 cells from column 16).
  auto expect_field = [&](const char* key, const std::string& text, int cursor_column) {
    const std::string cells = text + std::string(11 - text.size(), ' ');
    EXPECT_TRUE(t.wait_until([&] { return call_field(t) == cells && t.cursor_column() == cursor_column; }, 3000))
        << term << ", " << key << ": [" << call_field(t) << "] cursor at " << t.cursor_column();
  };
  t.send("w1aw");
  expect_field("typing", "W1AW", 20);
  t.send(form({"kcub1"}, "\033[D"));
  expect_field("Left", "W1AW", 19);
  t.send(form({"kcuf1"}, "\033[C"));
  expect_field("Right", "W1AW", 20);
  for (const std::string& shift_tab : forms({"kcbt", "kcbt2"}, "\033[Z")) {
    t.send("\x06");  // Ctrl-F: to the last cell
    expect_field("Ctrl-F", "W1AW", 26);
    t.send(shift_tab);
    expect_field("Shift-Tab", "W1AW", 16);
  }
  t.send(form({"kdch1"}, "\033[3~"));
  expect_field("Del", "1AW", 16);
  // Ins toggles insert mode (the cursor's shape shows it only where the
  // terminal can change it): a letter pushes the rest right, then overwrites.
  t.send(form({"kich1"}, "\033[2~"));
  t.send("k");
  expect_field("Ins, then a letter", "K1AW", 17);
  t.send(form({"kich1"}, "\033[2~"));
  t.send(form({"kcub1"}, "\033[D"));
  t.send("n");
  expect_field("Ins again, then a letter", "N1AW", 17);
  t.send(form({"kbs"}, "\x7f"));
  expect_field("Backspace", "1AW", 16);

  // Function keys and stray bytes: the bell, and nothing else.
  std::vector<std::pair<std::string, std::string>> bell_keys;
  const char* const kFunctionKeyForms[12] = {"\033OP",   "\033OQ",   "\033OR",   "\033OS",   "\033[15~", "\033[17~",
                                             "\033[18~", "\033[19~", "\033[20~", "\033[21~", "\033[23~", "\033[24~"};
  for (int n = 1; n <= 12; ++n)
    bell_keys.push_back({"F" + std::to_string(n), form({"kf" + std::to_string(n)}, kFunctionKeyForms[n - 1])});
  bell_keys.push_back({"stray 0x83", "\x83"});
  bell_keys.push_back({"stray 0x98", "\x98"});
  bell_keys.push_back({"stray 0x9A", "\x9a"});
  for (const auto& [key, bytes] : bell_keys) {
    const int bells = t.bells();
    t.send(bytes);
    EXPECT_TRUE(t.wait_until([&] { return t.bells() == bells + 1; }, 3000)) << term << ", " << key << ": no bell";
    expect_field(key.c_str(), "1AW", 16);
  }
  EXPECT_FALSE(t.exited()) << term << ": a stray byte ended the program";

  // Alt-Shift-O (Caps Lock on): the Operator field, then back to the Call field.
  t.send("\033O");
  EXPECT_TRUE(t.wait_until([&] { return t.cursor_column() == 52 && t.cursor_row() == 5; }, 3000))
      << term << ", Alt-Shift-O: cursor at " << t.cursor_column() << "," << t.cursor_row();
  t.send("\r");
  EXPECT_TRUE(t.wait_until([&] { return t.cursor_column() == 16 && t.cursor_row() == 22; }, 3000))
      << term << ", Enter in the Operator field: cursor at " << t.cursor_column() << "," << t.cursor_row();

  // Ctrl-Z quits, saving the log first.
  t.send("\x1a");
  ASSERT_TRUE(t.wait_for_exit()) << term << ", Ctrl-Z did not quit\n" << t.screen_text();
  EXPECT_EQ(0, t.exit_status());
  EXPECT_EQ(static_cast<size_t>(kContacts * kRecordSize), folder.read("fd20CW.log").size());
  EXPECT_FALSE(t.alternate_screen());
  EXPECT_TRUE(t.cursor_visible());
}

INSTANTIATE_TEST_SUITE_P(Terminals, KeysOfTheProgram,
                         testing::Values("linux", "xterm", "xterm-256color", "screen", "screen-256color",
                                         "tmux-256color", "rxvt-unicode", "vt220"),
                         [](const testing::TestParamInfo<const char*>& p) {
                           std::string name = p.param;
                           for (char& c : name)
                             if (c == '-') c = '_';
                           return name;
                         });

}  // namespace
