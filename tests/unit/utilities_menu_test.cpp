// The utilities line of Alt-U as whole sessions through run_program.
#include "commands/utilities_menu.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "domain/settings/settings_file.h"
#include "entry/startup.h"
#include "platform/keys.h"
#include "support/entry_fixture.h"
#include "support/screen_text.h"
#include "unit/file_fixtures.h"

namespace {

constexpr const char* kCommandLine = " ALT   (B)and (C)lass (L)ogr (M)ode (O)per (Q)uit (R)cl (S)ect (T)zone (U)til   ";
constexpr const char* kUtilitiesLine = " Utilities:  (B)ackup  (P)rint  (S)core  (X)port  \xDB";
constexpr uint8_t kAltN = 49;  // its scan code is the byte of "1", which the Call field takes

// The test double, which also notes row 25 at every pause.
class WatchedPlatform : public ScriptedPlatform {
 public:
  using ScriptedPlatform::ScriptedPlatform;
  void pause_ms(int milliseconds) override {
    rows_at_pauses.push_back(row_bytes(console(), 25, 1, 80));
    ScriptedPlatform::pause_ms(milliseconds);
  }
  std::vector<std::string> rows_at_pauses;
};

// A session whose script starts with the banner's key.
struct Program {
  Program() : platform(folder.path()), state(platform, kQrpEdition) { platform.enter(); }
  WatchedPlatform& script() { return platform; }
  Flow run() { return run_program(state); }
  std::string text(int row, int first, int last) { return row_bytes(platform.console(), row, first, last); }
  std::string attrs(int row, int first, int last) { return row_attributes(platform.console(), row, first, last); }
  std::string call_cells() { return text(22, 16, 26); }
  int bells() { return platform.console().bells(); }
  std::string rows(int first, int last) {
    std::string out;
    for (int row = first; row <= last; ++row) out += text(row, 1, 80) + attrs(row, 1, 80) + "\n";
    return out;
  }

  TempFolder folder;
  WatchedPlatform platform;
  State state;
};

std::string pad(const std::string& text, size_t width) { return text + std::string(width - text.size(), ' '); }

// The command line's attribute letters.
std::string command_line_attrs() {
  std::string attrs(80, '.');
  attrs.replace(1, 3, "BBB");
  for (int column : {9, 16, 24, 31, 38, 45, 52, 58, 65, 73}) attrs[static_cast<size_t>(column - 1)] = 'B';
  return attrs;
}

TEST(UtilitiesMenu, TheUtilitiesLine) {
  Program e;
  std::string line, line_attrs;
  bool cursor = true;
  e.script().alt('u').then([&] {
    line = e.text(25, 1, 80);
    line_attrs = e.attrs(25, 1, 80);
    cursor = e.platform.console().cursor_visible();
  });
  e.run();
  std::string attrs(80, '.');
  for (int column : {15, 25, 34, 43}) attrs[static_cast<size_t>(column - 1)] = 'B';
  attrs[50] = 'k';
  EXPECT_EQ(pad(kUtilitiesLine, 80), line);
  EXPECT_EQ(attrs, line_attrs);
  EXPECT_FALSE(cursor);
}

// A key that names no utility: the bell, and the command line is back. An
// extended key is taken whole, so its scan code is never typed.
TEST(UtilitiesMenu, OtherKeysSoundTheBell) {
  const std::string keys[] = {"Q", "q", "\r", extended_key(kAltN), extended_key(scan::kUp)};
  for (const std::string& key : keys) {
    Program e;
    int bells = -1;
    std::string line, line_attrs, call;
    bool cursor = false;
    e.script().alt('u').keys(key).then([&] {
      bells = e.bells();
      line = e.text(25, 1, 80);
      line_attrs = e.attrs(25, 1, 80);
      cursor = e.platform.console().cursor_visible();
      call = e.call_cells();
    });
    e.script().keys("k1");
    EXPECT_EQ(Flow::kStop, e.run());
    SCOPED_TRACE(static_cast<int>(key.back()));
    EXPECT_EQ(1, bells);
    EXPECT_EQ(kCommandLine, line);
    EXPECT_EQ(command_line_attrs(), line_attrs);
    EXPECT_TRUE(cursor);
    EXPECT_EQ(std::string(11, ' '), call);
    EXPECT_EQ(pad("K1", 11), e.call_cells());  // the edit of the Call field went on
  }
}

TEST(UtilitiesMenu, BackupWritesTheLogItsCopyAndTheSettings) {
  struct Case {
    int on_disk;  // records of fd20CW.log before; -1 for none
    bool typed;   // one contact logged in the session
    int count;
  } cases[] = {{11, true, 12}, {-1, false, 0}};
  for (const Case& c : cases) {
    Program e;
    if (c.on_disk >= 0) e.folder.write("fd20CW.log", log_bytes(c.on_disk));
    if (c.typed) e.script().keys("w1aw\r1e\rct\r");
    std::string line;
    e.script().alt('u').key(c.typed ? 'B' : 'b').then([&] { line = e.text(25, 1, 80); });
    EXPECT_EQ(Flow::kStop, e.run());
    SCOPED_TRACE(c.count);
    EXPECT_EQ(kCommandLine, line);
    const std::vector<uint8_t> cfg = e.folder.read("vorak.cfg");
    ASSERT_EQ(119u, cfg.size());
    SettingsRecord p{};
    decode_settings(cfg.data(), cfg.size(), p);
    EXPECT_EQ(c.count, p.CTX[3][0]);
    if (c.count == 0) {
      EXPECT_FALSE(e.folder.exists("fd20CW.log"));
      EXPECT_FALSE(e.folder.exists("fd20CW.bak"));
      continue;
    }
    const std::vector<uint8_t> log = e.folder.read("fd20CW.log");
    EXPECT_EQ(static_cast<size_t>(c.count) * kRecordSize, log.size());
    EXPECT_EQ(log, e.folder.read("fd20CW.bak"));
    LoggedContact last;
    decode_contact(log.data() + log.size() - kRecordSize, last);
    EXPECT_STREQ("W1AW", last.CALL);
  }
}

// S and s show the same summary; the next key, whatever it is, brings the
// panel back as it was and is not typed.
TEST(UtilitiesMenu, ScoreUntilAKeyThenThePanel) {
  Program e;
  e.folder.write("fd20CW.log", log_bytes(10));
  std::string panel, upper, lower, after_upper, after_lower, title_attrs, line, call;
  e.script().then([] {}).then([&] { panel = e.rows(8, 18); });
  e.script().alt('u').key('S').then([&] { upper = e.rows(1, 25); });
  e.script().key('z').then([&] {
    after_upper = e.rows(8, 18);
    title_attrs = e.attrs(8, 33, 47);
    line = e.text(25, 1, 80);
  });
  e.script().alt('u').key('s').then([&] { lower = e.rows(1, 25); });
  e.script().extended(kAltN).then([&] {
    after_lower = e.rows(8, 18);
    call = e.call_cells();
  });
  EXPECT_EQ(Flow::kStop, e.run());
  EXPECT_NE(std::string::npos, upper.find("Composite Score"));
  EXPECT_NE(std::string::npos, upper.find("Total Score"));
  EXPECT_EQ(upper, lower);
  EXPECT_EQ(panel, after_upper);
  EXPECT_EQ(panel, after_lower);
  EXPECT_EQ("Last 8 Contacts", e.text(8, 33, 47));
  EXPECT_EQ(std::string(15, 'B'), title_attrs);
  EXPECT_EQ(kCommandLine, line);
  EXPECT_EQ(std::string(11, ' '), call);
  EXPECT_EQ(10, e.state.list.counted());
}

// The bonus line of the summary stands on the panel's bottom border; the
// next key gives the border back whole.
TEST(UtilitiesMenu, ScoreWithBonusPointsThenTheWholePanel) {
  Program e;
  e.folder.write("fd20CW.log", log_bytes(10));
  e.folder.write_text("vorak.club", "BONUS: 100 100% emergency power\n");
  std::string panel, bonus, after;
  e.script().then([] {}).then([&] { panel = e.rows(8, 18); });
  e.script().alt('u').key('s').then([&] { bonus = e.text(18, 33, 78); });
  e.script().key('z').then([&] { after = e.rows(8, 18); });
  EXPECT_EQ(Flow::kStop, e.run());
  EXPECT_EQ(" Bonus Points     100  Claimed Score      200 ", bonus);
  EXPECT_EQ(panel, after);
}

TEST(UtilitiesMenu, ExportBlanksTheCallFieldAndTypingStartsAgain) {
  Program e;
  e.folder.write("fd20CW.log", log_bytes(2));
  std::string call, line;
  int cursor_column = 0;
  e.script().keys("ab").alt('u').key('x').then([&] {
    call = e.call_cells();
    line = e.text(25, 1, 80);
    cursor_column = e.platform.console().cursor_column();
  });
  e.script().key('c');
  EXPECT_EQ(Flow::kStop, e.run());
  EXPECT_EQ(std::string(11, ' '), call);
  EXPECT_EQ(kCommandLine, line);
  EXPECT_EQ(16, cursor_column);
  EXPECT_EQ(pad("C", 11), e.call_cells());
  EXPECT_EQ(
      "\"06/27\",\"LOG\",\"OP\",\"01:01:01\",\"N1\",\"2A\",\"NFL\"\r\n"
      "\"06/27\",\"LOG\",\"OP\",\"02:02:02\",\"N2\",\"2A\",\"NFL\"\r\n",
      read_file_text(e.folder.file("fd20CW.asc")));
}

TEST(UtilitiesMenu, ExportThatCannotBeWrittenSaysWhy) {
  Program e;
  e.folder.write("fd20CW.log", log_bytes(2));
  ASSERT_EQ(0, mkdir(e.folder.file("fd20CW.asc").c_str(), 0755));
  std::string message, message_attrs, line;
  e.script().keys("ab").alt('u').key('x').then([&] {
    message = e.text(25, 1, 80);
    message_attrs = e.attrs(25, 1, 80);
  });
  e.script().key('z').then([&] { line = e.text(25, 1, 80); });
  e.script().key('c');
  EXPECT_EQ(Flow::kStop, e.run());
  EXPECT_EQ(pad("unable to open out file fd20CW.asc: Is a directory", 80), message);
  EXPECT_EQ(std::string(80, 'R'), message_attrs);
  EXPECT_EQ(kCommandLine, line);
  EXPECT_EQ(pad("ABC", 11), e.call_cells());  // the field as it was, the cursor after AB
  EXPECT_EQ(2, e.state.list.counted());
}

// The utilities line stays 4.5 s after a printout.
TEST(UtilitiesMenu, PrintThenThePause) {
  Program e;
  e.folder.write("fd20CW.log", log_bytes(3));
  std::string line, call;
  e.script().keys("ab").alt('u').key('p').then([&] {
    line = e.text(25, 1, 80);
    call = e.call_cells();
  });
  EXPECT_EQ(Flow::kStop, e.run());
  EXPECT_EQ(4500, e.platform.paused_millis());
  EXPECT_EQ(std::vector<std::string>{pad(kUtilitiesLine, 80)}, e.platform.rows_at_pauses);
  EXPECT_EQ(kCommandLine, line);
  EXPECT_EQ(kCallField, e.state.form.current_field);
  EXPECT_NE(std::string::npos, e.platform.printed().find("N3"));
  EXPECT_EQ(std::string(11, ' '), call);
}

// A printer that cannot be opened says so as one that fails does, until the
// next key, which is taken; nothing was printed, so the Call field and its
// cursor are as they were: the next letter follows the call.
TEST(UtilitiesMenu, PrinterThatCannotBeOpenedSaysSoAndLeavesTheCall) {
  Program e;
  e.folder.write("fd20CW.log", log_bytes(3));
  e.platform.set_printer(false);
  std::string message, message_attrs, line;
  e.script().keys("ab").alt('u').key('p').then([&] {
    message = e.text(25, 1, 80);
    message_attrs = e.attrs(25, 1, 80);
  });
  e.script().key('z').then([&] { line = e.text(25, 1, 80); });
  e.script().key('c');
  EXPECT_EQ(Flow::kStop, e.run());
  EXPECT_EQ(pad("PRINTER NOT READY!", 80), message);
  EXPECT_EQ(std::string(80, 'R'), message_attrs);
  EXPECT_EQ(kCommandLine, line);
  EXPECT_EQ(0, e.platform.paused_millis());
  EXPECT_EQ("", e.platform.printed());
  EXPECT_EQ(pad("ABC", 11), e.call_cells());
  EXPECT_EQ(kCallField, e.state.form.current_field);
}

// A printout that failed says so until the next key, which is taken.
TEST(UtilitiesMenu, FailedPrintoutSaysSoUntilAKey) {
  Program e;
  e.folder.write("fd20CW.log", log_bytes(3));
  e.platform.set_printer(true, true);
  std::string message, message_attrs, line;
  e.script().keys("ab").alt('u').key('p').then([&] {
    message = e.text(25, 1, 80);
    message_attrs = e.attrs(25, 1, 80);
  });
  e.script().key('z').then([&] { line = e.text(25, 1, 80); });
  e.script().key('c');
  EXPECT_EQ(Flow::kStop, e.run());
  EXPECT_EQ(pad("PRINTER NOT READY!", 80), message);
  EXPECT_EQ(std::string(80, 'R'), message_attrs);
  EXPECT_EQ(kCommandLine, line);
  EXPECT_EQ(0, e.platform.paused_millis());
  EXPECT_EQ(pad("C", 11), e.call_cells());  // the printout blanked the field
}

}  // namespace
