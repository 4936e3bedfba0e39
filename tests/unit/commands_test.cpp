// The ALT commands as whole sessions through run_program: keys in, screen cells and
// files out.
#include "commands/commands.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <string>
#include <vector>

#include "domain/settings/settings_file.h"
#include "entry/startup.h"
#include "platform/keys.h"
#include "support/entry_fixture.h"
#include "support/log_calls.h"
#include "support/screen_text.h"
#include "support/session.h"
#include "support/stopped_platform.h"
#include "unit/file_fixtures.h"

namespace {

constexpr const char* kCommandLine = " ALT   (B)and (C)lass (L)ogr (M)ode (O)per (Q)uit (R)cl (S)ect (T)zone (U)til   ";
constexpr int kBand20 = 3, kBand15 = 4, kCW = 0;  // indexes of CTX

// A session whose script starts with the banner's key.
struct Program {
  Program() { session.platform.enter(); }
  ScriptedPlatform& script() { return session.platform; }
  Flow run() { return run_program(session.state); }
  std::string text(int row, int first, int last) { return row_bytes(session.console(), row, first, last); }
  std::string attrs(int row, int first, int last) { return row_attributes(session.console(), row, first, last); }
  // Lets one clock pass run, so the clock is drawn before the screen is looked at.
  ScriptedPlatform& settle() {
    return session.platform.then([] {});
  }
  std::string call_cells() { return text(22, 16, 26); }
  std::string status() { return text(22, 3, 8); }
  // Rows first to last, whole, characters then attribute letters.
  std::string rows(int first, int last) {
    std::string out;
    for (int row = first; row <= last; ++row) out += text(row, 1, 80) + attrs(row, 1, 80) + "\n";
    return out;
  }
  SettingsRecord settings() {
    SettingsRecord p{};
    std::vector<uint8_t> bytes = session.folder.read("vorak.cfg");
    EXPECT_EQ(119u, bytes.size());
    decode_settings(bytes.data(), bytes.size(), p);
    return p;
  }
  Session session;
};

std::string pad(const std::string& text, size_t width) { return text + std::string(width - text.size(), ' '); }

TEST(Commands, AltKeysOutsideTheCallFieldOnlySoundTheBell) {
  for (char key : std::string("bclmoqrstu1")) {
    Program e;
    std::string before, after;
    int bells_before = 0, bells_after = 0;
    int16_t n_after = 0;
    e.script().keys("w1aw\r");
    e.settle().then([&] {
      before = e.rows(1, 25);
      bells_before = e.session.console().bells();
    });
    e.script().alt(key).then([&] {
      after = e.rows(1, 25);
      bells_after = e.session.console().bells();
      n_after = e.session.state.form.current_field;
    });
    e.script().keys("2a");
    EXPECT_EQ(Flow::kStop, e.run());
    SCOPED_TRACE(std::string("Alt-") + key);
    EXPECT_EQ(1, bells_after - bells_before);
    EXPECT_EQ(before, after);
    EXPECT_EQ(kEntryClassField, n_after);
    EXPECT_EQ("2A   ", e.text(22, 34, 38));  // the Class field's edit went on
    EXPECT_FALSE(e.session.folder.exists("vorak.cfg"));
  }
}

TEST(Commands, BandChangeWritesTheOldLogAndReadsTheNewOne) {
  struct Case {
    int new_records;  // in fd15CW.log; -1: no such file
    const char* counter;
    const char* row17;  // the call on the panel's last row
    const char* row10;
  } cases[] = {{10, "10   ", "N10", "N3"}, {-1, "0    ", "", ""}};
  for (const Case& c : cases) {
    Program e;
    e.session.folder.write("fd20CW.log", log_bytes(3));
    if (c.new_records >= 0) e.session.folder.write("fd15CW.log", log_bytes(c.new_records));
    std::string band, band_attrs, counter, row17, row10, panel;
    e.script().keys("w1aw\r1e\rct\r").extended(scan::kHome).alt('b').keys("15\r").then([&] {
      band = e.text(5, 9, 12);
      band_attrs = e.attrs(5, 9, 10);
      counter = e.text(5, 71, 75);
      row17 = e.text(17, 23, 32);
      row10 = e.text(10, 23, 32);
      panel = e.text(10, 3, 78) + e.text(17, 3, 78);
    });
    EXPECT_EQ(Flow::kStop, e.run());
    SCOPED_TRACE(c.new_records);
    // The log left, as the list held it; the settings name the new log, once
    // it is loaded, and keep the count of the log left.
    EXPECT_EQ("N1 N2 N3 W1AW", log_file_calls(e.session.folder.read("fd20CW.log")));
    const SettingsRecord p = e.settings();
    EXPECT_STREQ("15", p.PBAND);
    EXPECT_EQ(4, p.CTX[kBand20][kCW]);
    EXPECT_EQ(c.new_records < 0 ? 0 : c.new_records, p.CTX[kBand15][kCW]);
    // The new band and its log.
    EXPECT_EQ("15  ", band);
    EXPECT_EQ("BB", band_attrs);
    EXPECT_STREQ("15", e.session.state.form.fields[kBandField].text);
    EXPECT_EQ(c.new_records < 0 ? 0 : c.new_records, e.session.state.list.counted());
    EXPECT_EQ(c.counter, counter);
    EXPECT_EQ(pad(c.row17, 10), row17);
    EXPECT_EQ(pad(c.row10, 10), row10);
    if (c.new_records < 0) {
      EXPECT_EQ(std::string(152, ' '), panel);
    } else {
      EXPECT_EQ(0, e.session.state.panel.skipped);  // Home had left it at 4 - 8
    }
    EXPECT_EQ(c.new_records >= 0, e.session.folder.exists("fd15CW.log"));  // a read creates nothing
    EXPECT_EQ(kCallField, e.session.state.form.current_field);
  }
}

// The panel keys work during the choice and show the log being left; a new
// log without contacts leaves the panel empty all the same.
TEST(Commands, EmptyNewLogEmptiesThePanel) {
  Program e;
  e.session.folder.write("fd20CW.log", log_bytes(3));
  std::string during;
  e.script().alt('b').extended(scan::kEnd).then([&] { during = e.text(17, 23, 32); });
  e.script().keys("15\r");
  EXPECT_EQ(Flow::kStop, e.run());
  EXPECT_EQ(pad("N3", 10), during);
  for (int row = 10; row <= 17; ++row) EXPECT_EQ(std::string(76, ' '), e.text(row, 3, 78)) << row;
}

TEST(Commands, BandChangeWithoutContactsWritesOnlyTheSettings) {
  Program e;
  e.script().alt('b').keys("15\r");
  e.run();
  EXPECT_EQ(0, e.settings().CTX[kBand20][kCW]);
  EXPECT_FALSE(e.session.folder.exists("fd20CW.log"));
  EXPECT_FALSE(e.session.folder.exists("fd15CW.log"));
}

// In overwrite mode "15" over "160" leaves the 0 standing.
// Ctrl-A first: an editing key keeps the old text, so typing over its
// first two cells leaves its tail.
TEST(Commands, OverwriteOf160With15AfterAnEditingKeyLeavesARefused150) {
  Program e;
  std::string band, top;
  int bells = 0;
  e.script()
      .alt('b')
      .keys("160\r")
      .alt('b')
      .keys(
          "\x01"
          "15\r")
      .then([&] {
        band = e.text(5, 9, 12);
        top = e.text(4, 3, 7);
        bells = e.session.console().bells();
      });
  EXPECT_EQ(Flow::kStop, e.run());
  EXPECT_EQ("150 ", band);
  EXPECT_STREQ("160", e.session.state.form.fields[kBandField].text);  // the refused value is never taken
  EXPECT_EQ("\xDA\xC4\xC4\xC4\xBF", top);                             // the band list
  EXPECT_EQ(1, bells);
  EXPECT_STREQ("160", e.settings().PBAND);  // saved as the change from 160 began
}

// A pick list as drawn: a box of single lines around the names, three wide.
std::vector<std::string> pick_list(std::initializer_list<const char*> names) {
  std::vector<std::string> rows{"\xDA\xC4\xC4\xC4\xBF"};
  for (const char* name : names) rows.push_back("\xB3" + pad(name, 3) + "\xB3");
  rows.push_back("\xC0\xC4\xC4\xC4\xD9");
  return rows;
}

TEST(Commands, PickListOnRefusalAndTheScreenUnderItAfter) {
  struct Case {
    char key;
    const char* refused;
    const char* accepted;
    int column;  // of the list
    int field_column;
    std::vector<std::string> list;
  } cases[] = {
      {'b', "17\r", "20\r", 3, 9,
       pick_list({"160", "80", "40", "20", "15", "10", "02", "06", "222", "432", "902", "1G2", "SAT"})},
      {'m', "xx\r", "cw\r", 14, 20, pick_list({"CW", "SSB", "FM", "DIG"})},
  };
  for (const Case& c : cases) {
    Program e;
    const int last_row = 4 + static_cast<int>(c.list.size()) - 1;
    std::string before, restored;
    std::vector<std::string> drawn, drawn_attrs, beside;
    int bells = 0, cursor_column = 0, cursor_row = 0;
    e.script().then([&] { before = e.rows(4, last_row); });
    e.script().alt(c.key).keys(c.refused).then([&] {
      for (int row = 4; row <= last_row; ++row) {
        drawn.push_back(e.text(row, c.column, c.column + 4));
        drawn_attrs.push_back(e.attrs(row, c.column, c.column + 4));
        beside.push_back(e.text(row, c.column - 1, c.column - 1) + e.text(row, c.column + 5, c.column + 5));
      }
      bells = e.session.console().bells();
      cursor_column = e.session.console().cursor_column();
      cursor_row = e.session.console().cursor_row();
    });
    e.script().keys(c.accepted).then([&] { restored = e.rows(4, last_row); });
    EXPECT_EQ(Flow::kStop, e.run());
    SCOPED_TRACE(std::string("Alt-") + c.key);
    EXPECT_EQ(c.list, drawn);
    EXPECT_EQ(std::vector<std::string>(c.list.size(), "....."), drawn_attrs);
    for (int row = 4; row <= last_row; ++row)  // the cells beside the list are the main screen's
      EXPECT_EQ(e.text(row, c.column - 1, c.column - 1) + e.text(row, c.column + 5, c.column + 5),
                beside[static_cast<size_t>(row - 4)])
          << row;
    EXPECT_EQ(1, bells);
    EXPECT_EQ(c.field_column, cursor_column);
    EXPECT_EQ(5, cursor_row);
    EXPECT_EQ(before, restored);
  }
}

TEST(Commands, StationFieldCommandsEditTheirField) {
  struct Case {
    char key;
    int16_t field;
    int column, row;
    const char* typed;
    const char* value;
  } cases[] = {
      {'1', kStationField, 12, 3, "w1aw", "W1AW"},    {'c', kClassField, 42, 3, "3a", "3A"},
      {'s', kSectionField, 70, 3, "wma", "WMA"},      {'l', kLoggerField, 33, 5, "w9xyz", "W9XYZ"},
      {'o', kOperatorField, 52, 5, "k1abc", "K1ABC"},
  };
  for (const Case& c : cases) {
    Program e;
    int cursor_column = 0, cursor_row = 0;
    int16_t n = 0;
    std::string cells, cell_attrs, status;
    bool saved_early = true;
    e.script().alt(c.key).then([&] {
      cursor_column = e.session.console().cursor_column();
      cursor_row = e.session.console().cursor_row();
      n = e.session.state.form.current_field;
    });
    const std::string value = c.value;
    e.script().key(27).keys(std::string(c.typed) + "\r").then([&] {
      cells = e.text(c.row, c.column, c.column + static_cast<int>(value.size()));
      cell_attrs = e.attrs(c.row, c.column, c.column + static_cast<int>(value.size()) - 1);
      status = e.status();
      saved_early = e.session.folder.exists("vorak.cfg");
    });
    e.script().alt('q');
    EXPECT_EQ(Flow::kQuit, e.run());
    SCOPED_TRACE(std::string("Alt-") + c.key);
    EXPECT_EQ(c.column, cursor_column);
    EXPECT_EQ(c.row, cursor_row);
    EXPECT_EQ(c.field, n);
    EXPECT_EQ(value + " ", cells);
    EXPECT_EQ(std::string(value.size(), 'B'), cell_attrs);
    EXPECT_EQ("Search", status);  // back at the start of the entry loop
    EXPECT_FALSE(saved_early);
    EXPECT_STREQ(c.value, e.session.state.form.fields[c.field].text);
    std::vector<uint8_t> cfg = e.session.folder.read("vorak.cfg");
    const size_t offsets[] = {0, 11, 16, 21, 25, 29, 37};
    ASSERT_EQ(119u, cfg.size());
    EXPECT_STREQ(c.value, reinterpret_cast<const char*>(cfg.data() + offsets[c.field]));
  }
}

// The new logger reaches vorak.cfg at the next save of the settings, not before.
TEST(Commands, NewLoggerIsSavedWithTheNextSave) {
  struct Case {
    const char* note;
    std::string keys;
  } cases[] = {
      {"band change", alt_key('b') + "20\r"},
      {"mode change", alt_key('m') + "cw\r"},
      {"backup", alt_key('u') + "b"},
      {"quit", alt_key('q')},
  };
  for (const Case& c : cases) {
    Program e;
    e.session.folder.write("fd20CW.log", log_bytes(1));
    bool saved_early = true;
    std::string logger;
    e.script().alt('l').key(27).keys("w9xyz\r").then([&] {
      saved_early = e.session.folder.exists("vorak.cfg");
      logger = e.text(5, 33, 40);
    });
    e.script().keys(c.keys);
    e.run();
    SCOPED_TRACE(c.note);
    EXPECT_FALSE(saved_early);
    EXPECT_EQ("W9XYZ   ", logger);
    EXPECT_STREQ("W9XYZ", e.settings().PLOGR);
  }
}

TEST(Commands, EmptiedLoggerFieldIsRefusedAndTheEditGoesOn) {
  Program e;
  int bells = -1;
  std::string logger;
  int16_t n = 0;
  e.script().alt('l').key(27).enter().then([&] {
    bells = e.session.console().bells();
    n = e.session.state.form.current_field;
  });
  e.script().keys("ab\r").then([&] { logger = e.text(5, 33, 40); });
  e.run();
  EXPECT_EQ(1, bells);
  EXPECT_EQ(kLoggerField, n);
  EXPECT_EQ("AB      ", logger);
  EXPECT_STREQ("AB", e.session.state.form.fields[kLoggerField].text);
}

// The station data are never saved empty: an emptied field keeps its value
// until a new one is typed, whatever ends the program meanwhile.
TEST(Commands, QuitFromAnEmptiedStationFieldKeepsItsValue) {
  const char* cases[] = {"\x1b\r", "\x1b\x1b", "\x19\x19\r"};
  for (const char* keys : cases) {
    Program e;
    e.script().alt('l').keys(keys).key(3);  // Ctrl-C quits from inside the Logger field
    EXPECT_EQ(Flow::kQuit, e.run());
    EXPECT_STREQ("N0CAL", e.session.state.form.fields[kLoggerField].text);
    EXPECT_STREQ("N0CAL", e.settings().PLOGR);
  }
}

TEST(Commands, RecallBeforeAnyCallWritesNothing) {
  Program e;
  std::string before, after;
  int cursor_column = 0;
  e.settle().then([&] { before = e.rows(1, 25); });
  e.script().alt('r').then([&] {
    after = e.rows(1, 25);
    cursor_column = e.session.console().cursor_column();
  });
  std::string status;
  e.script().keys("w1aw\r").then([&] { status = e.status(); });
  e.run();
  EXPECT_EQ(before, after);
  EXPECT_EQ(16, cursor_column);
  EXPECT_EQ(0, e.session.console().bells());
  EXPECT_EQ("1     ", status);  // the edit went on: a new call, serial number 1
}

TEST(Commands, RecallBringsBackTheLoggedCall) {
  Program e;
  std::string call, call_attrs, status;
  int cursor_column = 0;
  e.script().keys("w1aw\r1e\rct\r").alt('r').then([&] {
    call = e.call_cells();
    call_attrs = e.attrs(22, 16, 19);
    cursor_column = e.session.console().cursor_column();
  });
  e.script().enter().then([&] { status = e.status(); });
  e.run();
  EXPECT_EQ(pad("W1AW", 11), call);
  EXPECT_EQ("....", call_attrs);
  EXPECT_EQ(16, cursor_column);
  EXPECT_EQ("Dupe! ", status);  // searched again with Enter
}

// Recall during an edit of a logged contact: the edit stays an edit, also
// after a command restarts the entry loop.
TEST(Commands, RecallDuringAnEditKeepsTheEdit) {
  Program e;
  e.session.folder.write("fd20CW.log", log_bytes(3));
  std::string status;
  e.script().keys("n2\re").alt('r').alt('l').keys("\r").then([&] { status = e.status(); });
  e.script().key(27).keys("w9w\r\r\r");
  EXPECT_EQ(Flow::kStop, e.run());
  EXPECT_EQ("Edit  ", status);
  EXPECT_EQ("N1 W9W N3", list_calls(e.session.state));
  EXPECT_EQ(3, e.session.state.list.counted());
  EXPECT_EQ(0, e.session.state.switches.editing_logged);
}

// Recall keeps only what it overwrites: cells beyond the recalled call stay.
TEST(Commands, RecallLeavesTheCellsBeyondTheCall) {
  Program e;
  std::string call;
  e.script().keys("k1a\r\r").keys("w1xyz").alt('r').then([&] { call = e.call_cells(); });
  e.run();
  EXPECT_EQ(pad("K1AYZ", 11), call);
}

TEST(Commands, QuitKeysSaveAndLeaveAPlainScreen) {
  for (const std::string& keys : {alt_key('q'), std::string("\x03"), std::string("\x18"), std::string("\x1a")}) {
    Program e;
    e.session.folder.write("fd20CW.log", log_bytes(2));
    e.script().keys("w1aw\r1e\rct\r").keys(keys);
    EXPECT_EQ(Flow::kQuit, e.run());
    SCOPED_TRACE(static_cast<int>(keys.back()));
    for (int row = 1; row <= 25; ++row) {
      EXPECT_EQ(std::string(80, ' '), e.text(row, 1, 80)) << row;
      EXPECT_EQ(std::string(80, '.'), e.attrs(row, 1, 80)) << row;
    }
    EXPECT_TRUE(e.session.console().cursor_visible());
    EXPECT_EQ(CursorShape::kUnderline, e.session.console().cursor_shape());
    EXPECT_EQ(0, e.session.state.switches.overwrite);
    EXPECT_EQ(1, e.session.console().cursor_column());
    EXPECT_EQ(1, e.session.console().cursor_row());
    EXPECT_EQ("N1 N2 W1AW", log_file_calls(e.session.folder.read("fd20CW.log")));
    EXPECT_EQ(3, e.settings().CTX[kBand20][kCW]);
  }
}

TEST(Commands, CtrlZWhileTheBandListIsShownQuits) {
  Program e;
  e.session.folder.write("fd20CW.log", log_bytes(2));
  std::string top;
  e.script().keys("w1aw\r1e\rct\r").alt('b').keys("17\r").then([&] { top = e.text(4, 3, 7); });
  e.script().key(26);
  EXPECT_EQ(Flow::kQuit, e.run());
  EXPECT_EQ("\xDA\xC4\xC4\xC4\xBF", top);
  EXPECT_EQ("N1 N2 W1AW", log_file_calls(e.session.folder.read("fd20CW.log")));
  EXPECT_EQ(3, e.settings().CTX[kBand20][kCW]);
  EXPECT_EQ(std::string(80, ' '), e.text(4, 1, 80));
  EXPECT_EQ(CursorShape::kUnderline, e.session.console().cursor_shape());
}

// A refused band or mode is never taken: a quit key, or the terminal going
// away or the system stopping the program, while its pick list is shown saves
// the band, the mode and the count of the log in use, and the next start
// opens that log.
TEST(Commands, QuitOrStopDuringAChoiceSavesTheBandAndModeInUse) {
  struct Choice {
    const char* note;
    char alt;
    const char* refused;
    int list_column;
  } choices[] = {{"band", 'b', "17", 3}, {"mode", 'm', "AM", 14}};
  struct End {
    const char* note;
    std::string keys;
    StopReason reason;
    Flow flow;
  } ends[] = {{"Ctrl-Z", "\x1a", StopReason::kScriptEnded, Flow::kQuit},
              {"Ctrl-C", "\x03", StopReason::kScriptEnded, Flow::kQuit},
              {"hangup", "", StopReason::kHangup, Flow::kStop},
              {"terminate", "", StopReason::kTerminate, Flow::kStop}};
  for (const Choice& c : choices) {
    for (const End& end : ends) {
      SCOPED_TRACE(std::string(c.note) + ", " + end.note);
      StoppedSession t(end.reason);
      t.folder.write("fd20CW.log", log_bytes(2));
      std::string list_top;
      t.platform.enter().keys("w1aw\r1e\rct\r").alt(c.alt).keys(std::string(c.refused) + "\r").then([&] {
        list_top = row_bytes(t.platform.console(), 4, c.list_column, c.list_column + 4);
      });
      t.platform.keys(end.keys);
      EXPECT_EQ(end.flow, run_program(t.state));
      EXPECT_EQ("\xDA\xC4\xC4\xC4\xBF", list_top);
      SettingsRecord p{};
      const std::vector<uint8_t> bytes = t.folder.read("vorak.cfg");
      ASSERT_EQ(119u, bytes.size());
      decode_settings(bytes.data(), bytes.size(), p);
      EXPECT_STREQ("20", p.PBAND);
      EXPECT_STREQ("CW", p.PMODE);
      EXPECT_EQ(3, p.CTX[kBand20][kCW]);
      EXPECT_EQ("N1 N2 W1AW", log_file_calls(t.folder.read("fd20CW.log")));
      Session next;
      for (const char* name : {"vorak.cfg", "fd20CW.log"}) next.folder.write(name, t.folder.read(name));
      next.platform.enter();
      run_program(next.state);
      EXPECT_STREQ("20", next.state.form.fields[kBandField].text);
      EXPECT_STREQ("CW", next.state.form.fields[kModeField].text);
      EXPECT_EQ(3, next.state.list.counted());
    }
  }
}

TEST(Commands, QuitAfterTheLastContactWasDeletedWritesNoLog) {
  Program e;
  e.session.folder.write("fd20CW.log", log_bytes(1));
  int16_t k = -1;
  e.script().keys("n1\rd").then([&] { k = e.session.state.list.counted(); });
  e.script().alt('q');
  EXPECT_EQ(Flow::kQuit, e.run());
  EXPECT_EQ(0, k);
  EXPECT_EQ(log_bytes(1), e.session.folder.read("fd20CW.log"));
  EXPECT_EQ(0, e.settings().CTX[kBand20][kCW]);
}

// A band change whose saves fail stays on the old band and its log, with
// both files as they were, and the edit of the Call field goes on.
TEST(Commands, BandChangeThatCannotSaveStaysOnTheOldLog) {
  struct Case {
    const char* note;
    const char* folder;       // a folder in the way of a temporary file
    const char* faulty_name;  // or a write that fails
    const char* message;
  } cases[] = {
      {"log temporary", "fd40SSB.log.tmp", nullptr, "unable to open out file fd40SSB.log: Is a directory"},
      {"log write", nullptr, "fd40SSB.log", "unable to open out file fd40SSB.log: No space left on device"},
      {"settings temporary", "vorak.cfg.tmp", nullptr, "File error vorak.cfg: Is a directory"},
  };
  for (const Case& c : cases) {
    Program e;
    const std::vector<uint8_t> old_settings = hex_fixture("vorak.cfg.hex");  // 40 SSB
    e.session.folder.write("vorak.cfg", old_settings);
    e.session.folder.write("fd40SSB.log", log_bytes(3));
    e.session.folder.write("fd15SSB.log", log_bytes(7));
    if (c.folder != nullptr) {
      ASSERT_EQ(0, mkdir(e.session.folder.file(c.folder).c_str(), 0755));
    }
    if (c.faulty_name != nullptr) {
      const std::string name = c.faulty_name;
      e.script().set_fault([name](const std::string& op, const std::string& file) {
        return op == "write" && file == name ? ENOSPC : 0;
      });
    }
    std::string message, message_attrs, line_after, band, call;
    e.script().keys("w1aw\r1e\rct\r").alt('b').then([&] {
      message = e.text(25, 1, 80);
      message_attrs = e.attrs(25, 1, 80);
    });
    e.script().key('z').then([&] { line_after = e.text(25, 1, 80); });
    e.script().keys("k1a").then([&] {
      band = e.text(5, 9, 12);
      call = e.call_cells();
    });
    EXPECT_EQ(Flow::kStop, e.run());
    SCOPED_TRACE(c.note);
    EXPECT_EQ(pad(c.message, 80), message);
    EXPECT_EQ(std::string(80, 'R'), message_attrs);
    EXPECT_EQ(kCommandLine, line_after);
    EXPECT_EQ("40  ", band);
    EXPECT_EQ(pad("K1A", 11), call);  // the message's key was taken; the edit went on
    EXPECT_STREQ("40", e.session.state.form.fields[kBandField].text);
    EXPECT_EQ(4, e.session.state.list.counted());
    EXPECT_EQ("N1 N2 N3 W1AW", list_calls(e.session.state));
    EXPECT_EQ(old_settings, e.session.folder.read("vorak.cfg"));
    EXPECT_EQ(log_bytes(3), e.session.folder.read("fd40SSB.log"));
  }
}

// The settings that name the new log cannot be written: the change is made
// all the same (the log left is saved), and the operator reads why.
TEST(Commands, BandChangeWhoseLastSettingsSaveFailsSaysSo) {
  Program e;
  e.session.folder.write("fd20CW.log", log_bytes(3));
  int settings_writes = 0;
  e.script().set_fault([&](const std::string& op, const std::string& name) {
    return op == "write" && name == "vorak.cfg" && ++settings_writes == 2 ? ENOSPC : 0;
  });
  std::string message;
  e.script().alt('b').keys("15\r").then([&] { message = e.text(25, 1, 80); });
  EXPECT_EQ(Flow::kStop, e.run());
  EXPECT_EQ(pad("File error vorak.cfg: No space left on device", 80), message);
  EXPECT_STREQ("15", e.session.state.form.fields[kBandField].text);
  EXPECT_STREQ("20", e.settings().PBAND);  // as the change began
  EXPECT_EQ("N1 N2 N3", log_file_calls(e.session.folder.read("fd20CW.log")));
}

// A band change in the middle of editing a logged contact: the contact
// belongs to the log that was left, so the edit ends with it, even when
// the new log holds a contact of the same call.
TEST(Commands, BandChangeDuringAnEditEndsTheEdit) {
  Program e;
  e.session.folder.write("fd20CW.log", log_bytes(3));
  e.session.folder.write("fd15CW.log", log_bytes(5));
  std::string status, line;
  e.script().keys("n2\re").alt('b').keys("15\r").then([&] {
    status = e.status();
    line = e.text(22, 16, 26) + "|" + e.text(22, 34, 38) + "|" + e.text(22, 48, 52);
  });
  e.script().keys("w1aw\r1e\rct\r");
  EXPECT_EQ(Flow::kStop, e.run());
  EXPECT_EQ("Search", status);
  EXPECT_EQ(std::string(11, ' ') + "|     |     ", line);
  EXPECT_EQ(0, e.session.state.switches.editing_logged);
  EXPECT_EQ("N1 N2 N3 N4 N5 W1AW", list_calls(e.session.state));
  EXPECT_EQ(6, e.session.state.list.counted());
  EXPECT_EQ("N1 N2 N3", log_file_calls(e.session.folder.read("fd20CW.log")));
  EXPECT_EQ(7, e.session.console().text_attr());
}

// A command that restarts the entry loop goes back round the loop, and
// recall goes on with the edit it came from: the program's stack is as deep
// at the 200th command as at the first.
TEST(Commands, RepeatedCommandsDoNotDeepenTheStack) {
  struct Case {
    const char* note;
    std::string round;
    std::string last;
  } cases[] = {
      {"Alt-L", alt_key('l') + "\r", ""},
      {"Alt-R", alt_key('r'), "\r"},
  };
  for (const Case& c : cases) {
    Program e;
    std::vector<uintptr_t> frames;
    for (int i = 0; i < 200; ++i)
      e.script().keys(c.round).then([&] { frames.push_back(reinterpret_cast<uintptr_t>(__builtin_frame_address(0))); });
    e.script().keys(c.last);
    EXPECT_EQ(Flow::kStop, e.run());
    SCOPED_TRACE(c.note);
    ASSERT_EQ(200u, frames.size());
    EXPECT_EQ(frames.front(), frames.back());
    EXPECT_STREQ("N0CAL", e.session.state.form.fields[kLoggerField].text);
  }
}

}  // namespace
