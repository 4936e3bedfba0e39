// The field editor, driven by keys and read back from the screen cells.
#include "screen/field_editor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/text.h"
#include "commands/commands.h"
#include "platform/keys.h"
#include "screen/primitives.h"
#include "support/entry_fixture.h"
#include "support/screen_text.h"
#include "support/session.h"

namespace {

// One field put up for editing as its callers do it: the value area as the
// text window, the cursor on its first cell, the text `shown` in the cells.
struct Edit {
  explicit Edit(int16_t field, const char* shown = "", int attribute = 7) : index(field) {
    State& s = session.state;
    s.form.current_field = field;
    const FormField& f = s.form.fields[field];
    write_text(s.console, shown, 7, f.value_column, f.value_row);
    session.console().window(f.value_column, f.value_row, f.value_last_column, f.value_last_row);
    session.console().textattr(static_cast<uint8_t>(attribute));
  }
  ScriptedPlatform& keys(const std::string& bytes) { return session.platform.keys(bytes); }
  Flow run() { return run_field_editor(session.state, kAltCommands); }
  const FormField& field() const { return session.state.form.fields[index]; }
  // The value area's characters and attribute letters.
  std::string cells() {
    return row_bytes(session.console(), field().value_row, field().value_column, field().value_last_column);
  }
  std::string attrs() {
    return row_attributes(session.console(), field().value_row, field().value_column, field().value_last_column);
  }
  // The cursor's cell in the field, 1 for the first.
  int cursor() { return session.console().cursor_column() - field().value_column + 1; }
  std::string label(int length) {
    return row_bytes(session.console(), field().label_row, field().label_column, field().label_column + length - 1);
  }

  Session session;
  int16_t index;
};

std::string pad(const std::string& text, size_t width) { return text + std::string(width - text.size(), ' '); }

TEST(FieldEditor, CharacterRuleByField) {
  // What one key leaves in cell 1 of an empty field; '!' marks the bell and
  // an unchanged blank cell.
  struct Case {
    int16_t field;
    const char* note;
    char letter, digit, slash, blank;
  } cases[] = {
      {kStationField, "station", 'A', '5', '!', '!'},
      {kClassField, "station class", 'A', '5', '!', '!'},
      {kSectionField, "station section", 'A', '!', '!', '!'},
      {kBandField, "band", 'A', '5', '!', '!'},
      {kModeField, "mode", 'A', '!', '!', '!'},
      {kLoggerField, "logger", 'A', '5', '!', '!'},
      {kOperatorField, "operator", 'A', '5', '!', '!'},
      {kCallField, "call", 'A', '5', '/', '!'},
      {kEntryClassField, "entry class", 'A', '5', '!', '5'},
      {kEntrySectionField, "entry section", 'A', '5', '!', '!'},
  };
  for (const Case& c : cases) {
    const std::pair<char, char> keys[] = {{'a', c.letter}, {'5', c.digit}, {'/', c.slash}, {' ', c.blank}};
    for (const auto& [key, want] : keys) {
      Edit e(c.field);
      e.keys(std::string(1, key));
      EXPECT_EQ(Flow::kStop, e.run());
      const bool refused = want == '!';
      SCOPED_TRACE(std::string(c.note) + " key '" + key + "'");
      EXPECT_EQ(refused ? 1 : 0, e.session.console().bells());
      EXPECT_EQ(refused ? ' ' : want, e.cells()[0]);
    }
  }
}

TEST(FieldEditor, NoByteFrom128UpIsALetterOrDigit) {
  for (int byte : {0x80, 0xC1, 0xE1, 0xFF}) {
    Edit e(kCallField);
    e.session.platform.key(static_cast<uint8_t>(byte));
    e.run();
    EXPECT_EQ(1, e.session.console().bells()) << byte;
    EXPECT_EQ(std::string(11, ' '), e.cells());
  }
}

TEST(FieldEditor, LowerCaseIsTypedAndReadBackInUpperCase) {
  Edit e(kCallField);
  e.keys("ab\r");
  EXPECT_EQ(Flow::kDone, e.run());
  EXPECT_EQ(pad("AB", 11), e.cells());
  EXPECT_STREQ("AB", e.field().text);
  EXPECT_EQ(kEntryReady, e.field().entry_state);
}

TEST(FieldEditor, TypedTextTakesTheCurrentAttribute) {
  Edit e(kCallField, "", 15);
  e.keys("k1\r");
  e.run();
  EXPECT_EQ("BB.........", e.attrs());
}

TEST(FieldEditor, ReadBackStopsAtTheFirstBlank) {
  Edit e(kCallField, "AB CD");
  e.keys("\r");
  e.run();
  EXPECT_STREQ("AB", e.field().text);
  EXPECT_EQ('A', e.field().cells[0]);
  EXPECT_EQ(7, e.field().cells[1]);
  EXPECT_EQ('C', e.field().cells[6]);
}

TEST(FieldEditor, TheLastCellStaysBlank) {
  Edit e(kEntryClassField);
  e.keys("ABCDE");
  e.run();
  EXPECT_EQ("ABCD ", e.cells());
  EXPECT_EQ(0, e.session.console().bells());  // dropped without the bell
  EXPECT_EQ(5, e.cursor());

  Edit call(kCallField);
  call.keys("W1AWXYZ/1234\r");
  call.run();
  EXPECT_STREQ("W1AWXYZ/12", call.field().text);
}

TEST(FieldEditor, CtrlFGoesToTheLastCellWhereNothingIsTyped) {
  Edit e(kCallField);
  int after_ctrl_f = 0, after_letter = 0;
  e.keys("\x06").then([&] { after_ctrl_f = e.cursor(); });
  e.keys("K").then([&] { after_letter = e.cursor(); });
  e.session.platform.extended(scan::kLeft);
  e.run();
  EXPECT_EQ(11, after_ctrl_f);
  EXPECT_EQ(11, after_letter);
  EXPECT_EQ(std::string(11, ' '), e.cells());
  EXPECT_EQ(0, e.session.console().bells());
  EXPECT_EQ(10, e.cursor());
}

TEST(FieldEditor, InsertAndOverwrite) {
  struct Case {
    int16_t sw1;
    const char* shown;
    const char* keys;
    const char* want;
    int cursor;
    const char* note;
  } cases[] = {
      {0, "2A", "1", "12A  ", 2, "insert before the text"},
      {0, "ABCD", "1", "1ABC ", 2, "insert pushes the fourth character out"},
      {0, "ABC", "\x06\x13Z", "ABCZ ", 5, "insert in the last typable cell moves nothing"},
      {1, "2A", "3", "3A   ", 2, "overwrite"},
      {1, "160", "15", "150  ", 3, "overwrite keeps the third character"},
  };
  for (const Case& c : cases) {
    Edit e(kEntryClassField, c.shown);
    e.session.state.switches.overwrite = c.sw1;
    e.keys(c.keys);
    e.run();
    EXPECT_EQ(c.want, e.cells()) << c.note;
    EXPECT_EQ(c.cursor, e.cursor()) << c.note;
  }
}

TEST(FieldEditor, InsMovesCharactersWithTheirAttributes) {
  Edit e(kCallField, "", 15);
  write_text(e.session.state.console, "AB", 7, 16, 22);
  e.session.state.switches.overwrite = 0;
  e.keys("Z");
  e.run();
  EXPECT_EQ(pad("ZAB", 11), e.cells());
  EXPECT_EQ("B..........", e.attrs());
}

TEST(FieldEditor, InsTogglesTheModeAndTheCursorShape) {
  Edit e(kCallField);
  CursorShape first{}, second{};
  int16_t sw1_first = -1;
  e.session.platform.extended(scan::kIns).then([&] {
    first = e.session.console().cursor_shape();
    sw1_first = e.session.state.switches.overwrite;
  });
  e.session.platform.extended(scan::kIns).then([&] { second = e.session.console().cursor_shape(); });
  e.run();
  EXPECT_EQ(0, sw1_first);
  EXPECT_EQ(CursorShape::kUnderline, first);
  EXPECT_EQ(CursorShape::kBlock, second);
  EXPECT_EQ(1, e.session.state.switches.overwrite);
}

TEST(FieldEditor, RemovingAndMovingKeys) {
  const std::string right = extended_key(scan::kRight), left = extended_key(scan::kLeft);
  const std::string del = extended_key(scan::kDel);
  struct Case {
    const char* shown;
    std::string keys;
    const char* want;
    int cursor;
    const char* note;
  } cases[] = {
      {"ABC", "\x08", "ABC        ", 1, "Backspace on cell 1 does nothing"},
      {"ABC", right + right + "\x08", "AC         ", 2, "Backspace removes the character before the cursor"},
      {"ABC", right + del, "AC         ", 2, "Del removes the character under the cursor"},
      {"ABC", right + "\x07", "AC         ", 2, "Ctrl-G is Del"},
      {"ABCD", right + "\x14", "A          ", 2, "Ctrl-T blanks to the end of the field"},
      {"ABC", right + right + "\x01", "ABC        ", 1, "Ctrl-A goes to cell 1"},
      {"ABC", "\x04\x04\x13", "ABC        ", 2, "Ctrl-D and Ctrl-S are the arrows"},
      {"ABC", left, "ABC        ", 1, "left arrow at cell 1 does nothing"},
      {"", std::string(12, '\x04'), "           ", 10, "right arrow stops at cell w - 1"},
      {"ABC", "\x06\x08", "ABC        ", 10, "Backspace on the last cell takes a blank"},
      {"ABC", extended_key(scan::kShiftTab) + "X", "XBC        ", 2, "Shift-Tab in the Call field goes to cell 1"},
  };
  for (const Case& c : cases) {
    Edit e(kCallField, c.shown);
    e.keys(c.keys);
    e.run();
    EXPECT_EQ(c.want, e.cells()) << c.note;
    EXPECT_EQ(c.cursor, e.cursor()) << c.note;
    EXPECT_EQ(0, e.session.console().bells()) << c.note;
  }
}

TEST(FieldEditor, CtrlTBlanksInTheCurrentAttribute) {
  Edit e(kCallField, "W1AW", 15);
  e.keys("\x04\x14");
  e.run();
  EXPECT_EQ(pad("W", 11), e.cells());
  EXPECT_EQ(".BBBBBBBBBB", e.attrs());
}

TEST(FieldEditor, EscClearsThenFinishesTheEmptyCallField) {
  Edit e(kCallField, "W1AW");
  std::string cleared;
  int cursor = 0;
  e.keys("\x1b").then([&] {
    cleared = e.cells();
    cursor = e.cursor();
  });
  e.keys("\x1b");
  EXPECT_EQ(Flow::kDone, e.run());
  EXPECT_EQ(std::string(11, ' '), cleared);
  EXPECT_EQ(1, cursor);
  EXPECT_STREQ("", e.field().text);
  EXPECT_EQ(kEntryEmpty, e.field().entry_state);
  EXPECT_EQ(1, e.session.state.switches.bell_at_search);
}

TEST(FieldEditor, FirstEscKeepsTheTextInStrbuf) {
  Edit e(kCallField, "W1AW");
  std::string kept;
  e.keys("\x19").then([&] { kept = e.field().text; });  // Ctrl-Y
  e.run();
  EXPECT_EQ("W1AW", kept);
  EXPECT_EQ(kEntryReady, e.field().entry_state);
}

TEST(FieldEditor, EmptyFieldsFinished) {
  struct Case {
    int16_t field;
    const char* keys;
    Flow flow;
    int16_t statfl;
    int16_t sw2;
    int bells;
    const char* note;
  } cases[] = {
      {kCallField, "\r", Flow::kDone, kEntryEmpty, 1, 0, "Enter, Call"},
      {kCallField, "\t", Flow::kDone, kEntryEmpty, 1, 0, "Tab, Call"},
      {kEntryClassField, "\r", Flow::kDone, kEntryEmpty, 1, 0, "Enter, Class"},
      {kEntrySectionField, "\r", Flow::kDone, kEntryEmpty, 1, 0, "Enter, Section"},
      {kCallField, "\x1b", Flow::kDone, kEntryEmpty, 1, 0, "Esc, Call"},
      {kEntryClassField, "\x1b", Flow::kDone, kEntryEmpty, 0, 0, "Esc, Class: no bell asked"},
      {kEntrySectionField, "\x19", Flow::kDone, kEntryEmpty, 0, 0, "Ctrl-Y, Section"},
      {kLoggerField, "\r", Flow::kStop, kEntryReady, 0, 1, "Enter, Logger: bell, the edit goes on"},
      {kStationField, "\x1b", Flow::kStop, kEntryReady, 0, 1, "Esc, Station: bell, nothing changes"},
      {kOperatorField, "\x19", Flow::kStop, kEntryReady, 0, 1, "Ctrl-Y, Operator"},
  };
  for (const Case& c : cases) {
    Edit e(c.field);
    e.keys(c.keys);
    EXPECT_EQ(c.flow, e.run()) << c.note;
    EXPECT_EQ(c.statfl, e.field().entry_state) << c.note;
    EXPECT_EQ(c.sw2, e.session.state.switches.bell_at_search) << c.note;
    EXPECT_EQ(c.bells, e.session.console().bells()) << c.note;
  }
}

TEST(FieldEditor, EscOnAnEmptyStationFieldLeavesTheCursorAndCells) {
  Edit e(kLoggerField, "AB");
  int cursor = 0;
  std::string cells;
  e.keys("\x04\x04\x1b\x04\x1b").then([&] {
    cursor = e.cursor();
    cells = e.cells();
  });
  e.keys("\x01K7\r");
  EXPECT_EQ(Flow::kDone, e.run());
  EXPECT_EQ(2, cursor);  // not moved back as by a Backspace
  EXPECT_EQ(std::string(8, ' '), cells);
  EXPECT_EQ(1, e.session.console().bells());
  EXPECT_STREQ("K7", e.field().text);
}

TEST(FieldEditor, ShiftTabLeavesTheEntryFieldsWithoutReadBack) {
  for (int16_t field : {kEntryClassField, kEntrySectionField}) {
    Edit e(field, "2A");
    copy_text(e.session.state.form.fields[field].text, "OLD");
    e.keys("3");
    e.session.platform.extended(scan::kShiftTab);
    EXPECT_EQ(Flow::kDone, e.run());
    EXPECT_EQ(kEntryBack, e.field().entry_state);
    EXPECT_STREQ("OLD", e.field().text);
    EXPECT_EQ(0, e.session.state.switches.bell_at_search);
  }
}

TEST(FieldEditor, ClassLabelFollowsWhatIsTyped) {
  Edit e(kEntryClassField);
  write_text(e.session.state.console, "RSTrx:", 7, 27, 22);
  std::string after_2, after_a, after_5, after_first_9, after_second_9;
  e.keys("2").then([&] { after_2 = e.label(6); });
  e.keys("A").then([&] { after_a = e.label(6); });
  e.keys(
       "\x1b"
       "5")
      .then([&] { after_5 = e.label(6); });
  e.keys("9").then([&] { after_first_9 = e.label(6); });
  e.keys("9").then([&] { after_second_9 = e.label(6); });
  e.run();
  EXPECT_EQ("RSTrx:", after_2);
  EXPECT_EQ("Class:", after_a);  // a letter from cell 2 on
  EXPECT_EQ("Class:", after_5);
  EXPECT_EQ("Class:", after_first_9);  // a digit only from cell 3 on
  EXPECT_EQ("RSTrx:", after_second_9);
  EXPECT_EQ("599  ", e.cells());
}

TEST(FieldEditor, SectionLabelFollowsWhatIsTyped) {
  Edit e(kEntrySectionField);
  std::string after_digit, after_letter;
  e.keys("1").then([&] { after_digit = e.label(8); });
  e.keys("A").then([&] { after_letter = e.label(8); });
  e.run();
  EXPECT_EQ("Serial#:", after_digit);
  EXPECT_EQ("Section:", after_letter);
  EXPECT_EQ("........", row_attributes(e.session.console(), 22, 39, 46));
}

TEST(FieldEditor, LabelSwitchesEvenWhenTheFieldIsFull) {
  Edit e(kEntrySectionField, "ABCD");
  e.keys(
      "\x06"
      "7");
  e.run();
  EXPECT_EQ("Serial#:", e.label(8));
  EXPECT_EQ("ABCD ", e.cells());
}

TEST(FieldEditor, BlankInTheClassFieldGivesTheSignalReportDefault) {
  Edit e(kEntryClassField, "ABCD");
  e.keys(" ");
  e.run();
  EXPECT_EQ("RSTrx:", e.label(6));
  EXPECT_EQ("666666", row_attributes(e.session.console(), 22, 27, 32));
  EXPECT_EQ("599D ", e.cells());
  EXPECT_EQ("444..", e.attrs());
  EXPECT_EQ(4, e.cursor());
  EXPECT_EQ(0, e.session.console().bells());
}

// The panel keys on a log of `contacts`, as the panel's `skipped` each key leaves.
std::vector<int> panel_keys(int contacts, const std::vector<uint8_t>& scan_codes, std::string* row17 = nullptr) {
  Edit e(kCallField);
  fill_log(e.session, contacts);
  std::vector<int> seen;
  for (uint8_t code : scan_codes)
    e.session.platform.extended(code).then([&] { seen.push_back(e.session.state.panel.skipped); });
  if (row17 != nullptr) e.session.platform.then([&] { *row17 = row_bytes(e.session.console(), 17, 23, 26); });
  e.run();
  return seen;
}

TEST(FieldEditor, PanelKeysWithTwentyContacts) {
  using scan::kDown, scan::kEnd, scan::kHome, scan::kPgDn, scan::kPgUp, scan::kUp;
  EXPECT_EQ((std::vector<int>{8, 12, 12, 4, 0}), panel_keys(20, {kPgUp, kPgUp, kUp, kPgDn, kPgDn}));
  EXPECT_EQ((std::vector<int>{1, 2, 1, 0, 0}), panel_keys(20, {kUp, kUp, kDown, kDown, kDown}));
  EXPECT_EQ((std::vector<int>{12, 0}), panel_keys(20, {kHome, kEnd}));
  EXPECT_EQ((std::vector<int>{1, 2, 3, 12}), panel_keys(20, {kUp, kUp, kUp, kPgUp}));  // 3 is not below counted - 17
  EXPECT_EQ((std::vector<int>{8, 16, 22, 14, 6, 0}), panel_keys(30, {kPgUp, kPgUp, kPgUp, kPgDn, kPgDn, kPgDn}));
  std::string row17;
  panel_keys(20, {kPgUp, kPgUp}, &row17);
  EXPECT_EQ("N8Q ", row17);  // skipped = 12: the 8th contact at the bottom
}

TEST(FieldEditor, PanelKeysWithFiveContacts) {
  using scan::kDown, scan::kEnd, scan::kHome, scan::kPgDn, scan::kPgUp, scan::kUp;
  std::string row17;
  EXPECT_EQ((std::vector<int>{-3, -3, -3, 0}), panel_keys(5, {kHome, kDown, kUp, kEnd}, &row17));
  EXPECT_EQ("N5Q ", row17);
  EXPECT_EQ((std::vector<int>{-3, 0}), panel_keys(5, {kPgUp, kPgDn}));

  // With skipped = -3 the panel shows what it shows with skipped = 0.
  Edit e(kCallField);
  fill_log(e.session, 5);
  std::string at_zero, at_home;
  e.session.platform.extended(scan::kEnd).then([&] {
    at_zero = row_text(e.session.console(), 13) + row_text(e.session.console(), 17);
  });
  e.session.platform.extended(scan::kHome).then([&] {
    at_home = row_text(e.session.console(), 13) + row_text(e.session.console(), 17);
  });
  e.run();
  EXPECT_EQ(at_zero, at_home);
  EXPECT_NE(std::string::npos, at_home.find("N1Q"));
}

TEST(FieldEditor, CommandKeysOnlyInTheCallField) {
  for (int16_t field : {kEntryClassField, kEntrySectionField, kLoggerField}) {
    Edit e(field);
    e.session.platform.alt('b').alt('q');
    EXPECT_EQ(Flow::kStop, e.run()) << field;
    EXPECT_EQ(2, e.session.console().bells()) << field;
  }
}

TEST(FieldEditor, UnknownExtendedKeysSoundTheBell) {
  Edit e(kCallField);
  e.session.platform.extended(59).extended(scan::kAlt1 + 1);  // F1, Alt-2
  e.run();
  EXPECT_EQ(2, e.session.console().bells());
}

TEST(FieldEditor, QuitKeysEndTheEditInEveryField) {
  const std::string quit_keys[] = {"\x03", "\x18", "\x1a"};
  for (int16_t field : {kStationField, kBandField, kCallField, kEntryClassField, kEntrySectionField})
    for (const std::string& key : quit_keys) {
      Edit e(field, "AB");
      e.keys(key + "X");
      EXPECT_EQ(Flow::kQuit, e.run()) << field;
      EXPECT_EQ(1u, e.session.platform.keys_left());  // nothing read after the quit key
      EXPECT_EQ(CursorShape::kUnderline, e.session.console().cursor_shape());
    }
  Edit e(kCallField);
  e.session.platform.alt('q');
  EXPECT_EQ(Flow::kQuit, e.run());
}

TEST(FieldEditor, TimeZoneChoiceReturnsToTheEdit) {
  Edit e(kCallField, "", 15);
  e.keys("W6");
  e.session.platform.alt('t').key('p');
  std::string row25;
  bool cursor_shown = false;
  e.keys("X").then([&] {
    row25 = row_bytes(e.session.console(), 25);
    cursor_shown = e.session.console().cursor_visible();
  });
  e.keys("\r");
  EXPECT_EQ(Flow::kDone, e.run());
  EXPECT_EQ(28800, e.session.state.clock.seconds_west);
  EXPECT_EQ(" ALT   (B)and (C)lass (L)ogr (M)ode (O)per (Q)uit (R)cl (S)ect (T)zone (U)til   ", row25);
  EXPECT_TRUE(cursor_shown);
  EXPECT_STREQ("W6X", e.field().text);
  EXPECT_EQ("BBB........", e.attrs());  // typing goes on in the attribute it had
}

TEST(FieldEditor, TheClockRunsWhileTheEditorWaits) {
  Edit e(kCallField);
  std::string clock;
  e.session.platform.wait_seconds(3).then([&] { clock = row_bytes(e.session.console(), 22, 57, 68); });
  e.run();
  // 14:00:03 local on Eastern daylight time is 18:00:03 UTC, a Saturday.
  EXPECT_EQ("Sat 18:00:03", clock);
}

}  // namespace
