// The contact entry loop as whole sessions: keys in, screen cells and the
// log in memory out.
#include "entry/entry_loop.h"

#include <gtest/gtest.h>

#include <string>

#include "entry/startup.h"
#include "platform/keys.h"
#include "support/entry_fixture.h"
#include "support/screen_text.h"
#include "support/session.h"

namespace {

// A session on the main screen with a log of `contacts`, the entry loop
// about to start.
struct Entry {
  // The log is filled and reloaded before the screen is drawn, so the panel and the counter show
  // these contacts from the start.
  explicit Entry(int contacts = 0) {
    fill_log(session, contacts);
    save_and_reload(session);
    show_main_screen(session);
  }
  // Keys are queued, not handled, until run() is called. The platform is returned so that waits,
  // extended keys and snapshots can be chained in the order they should happen.
  ScriptedPlatform& keys(const std::string& bytes) { return session.platform.keys(bytes); }
  // The action runs inside run(), once the keys queued before it are used up. Tests therefore copy
  // the screen into locals there and compare them after run() returns.
  ScriptedPlatform& at(std::function<void()> action) { return session.platform.then(std::move(action)); }
  // Returns kStop when the script runs out and kQuit when a quit key ended the loop.
  Flow run() { return run_entry_loop(session.state); }

  const Console& con() { return session.console(); }
  // Columns are screen columns counted from 1 and both ends are included, so 3 to 8 gives six
  // cells.
  std::string text(int row, int first, int last) { return row_bytes(session.console(), row, first, last); }
  std::string attrs(int row, int first, int last) { return row_attributes(session.console(), row, first, last); }
  std::string status() { return text(22, 3, 8); }
  std::string call_cells() { return text(22, 16, 26); }
  std::string panel_call(int row) { return text(row, 23, 32); }
  const FormField& field(int16_t index) { return session.state.form.fields[index]; }
  int bells() { return session.console().bells(); }

  Session session;
};

// The text must not be longer than width: the subtraction is unsigned and would wrap to a huge
// length.
std::string pad(const std::string& text, size_t width) { return text + std::string(width - text.size(), ' '); }

// Columns first to last of a row: blanks with texts at their columns.
std::string line_of(int first, int last, std::initializer_list<std::pair<int, std::string>> texts) {
  std::string line(static_cast<size_t>(last - first + 1), ' ');
  // With first = 3, a text for column 13 goes to offset 10. Each text must fit inside the line, or
  // replace would lengthen it and the comparison would fail on size.
  for (const auto& [column, text] : texts) line.replace(static_cast<size_t>(column - first), text.size(), text);
  return line;
}

// A contact's row on the panel, columns 3 to 76.
std::string panel_row(const char* date, const char* time, const char* call, const char* class_text, const char* section,
                      const char* logger, const char* op) {
  // Band and mode are fixed at 20 and CW, which every contact in these tests shares. Cells not
  // named stay blank, so leftovers from an earlier row are caught too.
  return line_of(3, 76,
                 {{3, date},
                  {13, time},
                  {23, call},
                  {35, class_text},
                  {41, section},
                  {47, "20"},
                  {52, "CW"},
                  {57, "L "},
                  {59, logger},
                  {68, "O "},
                  {70, op}});
}

// The three value areas of the entry line.
std::string entry_values(Entry& e) { return e.text(22, 16, 26) + "|" + e.text(22, 34, 38) + "|" + e.text(22, 48, 52); }
// Blanks for the Call, Class and Section areas, 11, 5 and 5 cells wide, in the form entry_values
// returns.
const std::string kBlankEntry = std::string(11, ' ') + "|     |     ";

TEST(EntryLoop, NewCallGetsTheNextSerialNumber) {
  // With 56 contacts logged, the status area must offer 57 as the next number.
  Entry e(56);
  std::string status, status_attrs, call, call_attrs;
  int cursor_column = 0;
  // This snapshot falls between the Enter of the Call field and the first key of the Class field,
  // while the serial number is still on show.
  e.keys("w1xyz\r").then([&] {
    status = e.status();
    status_attrs = e.attrs(22, 3, 8);
    call = e.call_cells();
    call_attrs = e.attrs(22, 16, 20);
    cursor_column = e.con().cursor_column();
  });
  e.keys("2a\rct\r");
  EXPECT_EQ(Flow::kStop, e.run());
  EXPECT_EQ("57    ", status);
  EXPECT_EQ("YY....", status_attrs);
  EXPECT_EQ(pad("W1XYZ", 11), call);
  EXPECT_EQ("BBBBB", call_attrs);
  // Column 34 is the first cell of the Class area, so the cursor has already moved on to that
  // field.
  EXPECT_EQ(34, cursor_column);

  // Logged: the counter, the panel's last row, a blank entry line.
  const State& s = e.session.state;
  EXPECT_EQ(57, s.list.counted());
  EXPECT_EQ("57", e.text(5, 71, 72));
  ASSERT_NE(nullptr, s.list.newest);
  EXPECT_STREQ("W1XYZ", s.list.newest->CALL);
  EXPECT_STREQ("2A", s.list.newest->CLASS);
  EXPECT_STREQ("CT", s.list.newest->SECTION);
  EXPECT_STREQ("N0CAL", s.list.newest->LOGGER);
  EXPECT_STREQ("N0CAL", s.list.newest->OPERATOR);
  // Row 17 is the bottom of the panel, where the newest contact appears.
  EXPECT_EQ(pad("W1XYZ", 10), e.panel_call(17));
  EXPECT_EQ("Search", e.status());
  EXPECT_EQ(std::string(11, ' '), e.call_cells());
  EXPECT_EQ("    ", e.text(22, 34, 37));
  EXPECT_EQ("    ", e.text(22, 48, 51));
  EXPECT_EQ(kCallField, s.form.current_field);
  for (int16_t i = kCallField; i <= kEntrySectionField; ++i) EXPECT_EQ(kEntryReady, s.form.fields[i].entry_state);
}

TEST(EntryLoop, LowerCaseCallsAreSearchedAndLoggedInUpperCase) {
  Entry e(3);
  std::string status;
  e.keys("n2q\r").then([&] { status = e.status(); });  // N2Q is in the log
  // This Enter dismisses the worked contact; it does not finish a field. Without it the k of k4aa
  // would be taken as the dismissing key.
  e.keys("\r");
  e.keys("k4aa\r2a\rnfl\rk4aa\r").then([&] { status += "|" + e.status(); });
  e.run();
  EXPECT_EQ("Dupe! |Dupe! ", status);
  EXPECT_EQ("N1Q N2Q N3Q K4AA", list_calls(e.session.state));
}

TEST(EntryLoop, ContactIsStampedWhenTheSectionFieldIsFinished) {
  Entry e;
  // The waits add up to 95 seconds, so a stamp taken when the call was entered would read 18:00:00
  // and not 18:01:35.
  e.keys("w1aw\r").wait_seconds(75);
  e.keys("1e\r").wait_seconds(20);
  e.keys("ct\r");
  e.run();
  const LoggedContact& c = *e.session.state.list.newest;
  // 14:00:00 local (Eastern daylight time) is 18:00:00 UTC; 95 seconds on.
  EXPECT_EQ(18, c.OUTHR);
  EXPECT_EQ(1, c.OUTMN);
  EXPECT_EQ(35, c.OUTSE);
  EXPECT_EQ(6, c.OUTMM);
  EXPECT_EQ(27, c.OUTDD);
  EXPECT_EQ(126, c.OUTYY);
  EXPECT_EQ(line_of(3, 20, {{3, "06-27-26"}, {13, "18:01:35"}}), e.text(17, 3, 20));
}

TEST(EntryLoop, LoggingRunsAClockPassAtOnce) {
  Entry e;
  // The clock moves on before the section is typed, and the snapshot follows its Enter directly,
  // so the display has to be refreshed as part of logging.
  e.keys("w1aw\r1e\r").wait_seconds(4);
  std::string clock;
  e.keys("ct\r").then([&] { clock = e.text(22, 61, 68); });
  e.run();
  EXPECT_EQ("18:00:04", clock);
}

// The display of a worked call, cell by cell.
TEST(EntryLoop, WorkedCallIsShownWithItsContact) {
  Entry e(10);
  int bells = -1;
  bool cursor = true;
  // The display is checked inside the action because the Enter queued below dismisses it before
  // run() returns.
  e.keys("n3q\r").then([&] {
    bells = e.bells();
    cursor = e.con().cursor_visible();
    EXPECT_EQ("", compare_with_golden(e.con(), "entry_worked"));
    const Console& con = e.con();
    EXPECT_EQ("Dupe! ", e.status());
    EXPECT_EQ("BBBBBB", e.attrs(22, 3, 8));
    EXPECT_EQ(std::string(11, ' '), e.call_cells());
    for (int row : {9, 15, 17}) EXPECT_EQ(std::string(76, ' '), row_bytes(con, row, 3, 78)) << row;
    EXPECT_EQ("Worked N3Q", e.text(12, 34, 43));
    // The label "Worked " takes the seven ordinary cells and the call the three bright ones.
    EXPECT_EQ(".......BBB", e.attrs(12, 34, 43));
    EXPECT_EQ("\xD5\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xB8", e.text(10, 66, 76));
    EXPECT_EQ("\xB3(E)dit   \xB3", e.text(11, 66, 76));
    EXPECT_EQ("\xB3(D)elete \xB3", e.text(12, 66, 76));
    EXPECT_EQ("\xB3         \xB3", e.text(13, 66, 76));
    // The literal is split around ENTER because a hex escape takes in every hex digit that
    // follows: \xCD joined to the E would be read as one longer escape.
    EXPECT_EQ(
        "\xD4\xCD\xCD"
        "ENTER"
        "\xCD\xCD\xBE",
        e.text(14, 66, 76));
    EXPECT_EQ("..B........", e.attrs(11, 66, 76));
    EXPECT_EQ("..B........", e.attrs(12, 66, 76));
    EXPECT_EQ("...kkkkk...", e.attrs(14, 66, 76));
    EXPECT_EQ(line_of(3, 76,
                      {{3, "06-27-26"},
                       {13, "17:02:00"},
                       {23, "N3Q"},
                       {35, "2A"},
                       {41, "CT"},
                       {47, "20"},
                       {52, "CW"},
                       {57, "L-"},
                       {59, "LOGS"},
                       {68, "O-"},
                       {70, "OPS"}}),
              e.text(16, 3, 76));
    EXPECT_EQ(std::string(74, 'R'), e.attrs(16, 3, 76));
    EXPECT_EQ(" ", e.text(16, 77, 77));
  });
  e.keys("\r");
  e.run();
  EXPECT_EQ(1, bells);
  // The cursor is hidden while the program waits for a choice; the next test checks that it comes
  // back.
  EXPECT_FALSE(cursor);
}

TEST(EntryLoop, AnyOtherKeyDismissesTheWorkedContact) {
  Entry e(20);
  // Starts the panel scrolled away from the newest contacts, so the checks below can see that
  // dismissing brings it back to the end.
  e.session.state.panel.skipped = 5;
  std::string status, call, row17, row10;
  bool cursor = false;
  e.keys("n3q\r").extended(scan::kUp).then([&] {
    status = e.status();
    call = e.call_cells();
    row17 = e.panel_call(17);
    row10 = e.panel_call(10);
    cursor = e.con().cursor_visible();
  });
  e.run();
  EXPECT_EQ("Search", status);
  EXPECT_EQ(std::string(11, ' '), call);
  EXPECT_EQ(pad("N20Q", 10), row17);
  // The panel has eight rows, 10 to 17, so with N20Q at the bottom the top row holds N13Q.
  EXPECT_EQ(pad("N13Q", 10), row10);
  EXPECT_EQ(0, e.session.state.panel.skipped);
  EXPECT_TRUE(cursor);
  EXPECT_EQ(20, e.session.state.list.counted());
  // The arrow's scan code was taken with it, not typed into the Call field.
  EXPECT_STREQ("N3Q", e.field(kCallField).text);
  EXPECT_EQ(std::string(11, ' '), e.call_cells());
}

TEST(EntryLoop, DeletesTheWorkedContact) {
  // The choice is taken in either case of the letter.
  for (char key : {'D', 'd'}) {
    Entry e(10);
    std::string counter, row17, row10;
    e.keys("n10q\r").key(static_cast<uint8_t>(key)).then([&] {
      counter = e.text(5, 71, 75);
      row17 = e.panel_call(17);
      row10 = e.panel_call(10);
    });
    e.run();
    // The blanks matter: the counter went from 10 to 9, and the old second digit must be wiped.
    EXPECT_EQ("9    ", counter);
    EXPECT_EQ(9, e.session.state.list.counted());
    EXPECT_EQ(pad("N9Q", 10), row17);
    // Nine contacts remain and eight fit on the panel, so N2Q moves up to the top row.
    EXPECT_EQ(pad("N2Q", 10), row10);
    EXPECT_EQ("N1Q N2Q N3Q N4Q N5Q N6Q N7Q N8Q N9Q", list_calls(e.session.state));
    EXPECT_EQ(9, e.session.platform.blocks_in_use());
  }
}

TEST(EntryLoop, EditPlacesTheContactOnThePanel) {
  // The expected skipped is the number of contacts, less the index from 0, less 4: N5Q of 20 gives
  // 20 - 4 - 4 = 12, which puts N8Q on row 17 and N5Q on row 14. Near the end it turns negative,
  // as 20 - 19 - 4 = -3 for N20Q, and the newest contact stays on row 17.
  struct Case {
    int contacts;
    const char* typed;
    std::string call;
    int16_t skipped;
    int row;
    const char* top;  // the call on row 10
  } cases[] = {
      {20, "n5q", "N5Q", 12, 14, "N1Q"},     // the 5th of 20
      {20, "n20q", "N20Q", -3, 17, "N13Q"},  // the newest
      {10, "n9q", "N9Q", -2, 16, "N3Q"},
  };
  for (const Case& c : cases) {
    Entry e(c.contacts);
    std::string marked, attrs, top, status, status_attrs, line, line_attrs;
    e.keys(std::string(c.typed) + "\re").then([&] {
      marked = e.text(c.row, 23, 26);
      attrs = e.attrs(c.row, 23, 26);
      top = e.panel_call(10);
      status = e.status();
      status_attrs = e.attrs(22, 3, 8);
      line = entry_values(e);
      line_attrs = e.attrs(22, 16, 26) + e.attrs(22, 34, 38) + e.attrs(22, 48, 52);
    });
    e.run();
    const std::string& call = c.call;
    SCOPED_TRACE(call);
    EXPECT_EQ(c.skipped, e.session.state.panel.skipped);
    EXPECT_EQ(pad(call, 4), marked);
    // The red covers just the letters of the call; for N5Q the fourth cell is ordinary.
    EXPECT_EQ(std::string(call.size(), 'R') + std::string(4 - call.size(), '.'), attrs);
    EXPECT_EQ(pad(c.top, 10), top);
    EXPECT_EQ("Edit  ", status);
    EXPECT_EQ("BBBBBB", status_attrs);
    EXPECT_EQ(pad(call, 11) + "|2A   |CT   ", line);
    // The three areas are 11 + 5 + 5 = 21 cells; values loaded for an edit start in the ordinary
    // attribute.
    EXPECT_EQ(std::string(21, '.'), line_attrs);
    EXPECT_EQ(1, e.session.state.switches.editing_logged);
  }
}

TEST(EntryLoop, EditingTheClassOnlyKeepsEverythingElse) {
  Entry e(20);
  LoggedContact* fifth = e.session.state.list.oldest->newer->newer->newer->newer;
  // A copy and not a pointer, as the edit changes the contact in place.
  const LoggedContact before = *fifth;
  std::string typed_attrs;
  // The first Enter accepts the call unchanged. The class is typed without Escape, and the result
  // is 1B, so typing replaces the loaded value instead of adding to it.
  e.keys("n5q\re\r1b").then([&] { typed_attrs = e.attrs(22, 34, 35); });
  std::string panel, panel_attrs, status;
  e.keys("\r\r").then([&] {
    panel = e.text(14, 3, 76);
    panel_attrs = e.attrs(14, 23, 26);
    status = e.status();
  });
  e.run();
  EXPECT_EQ("BB", typed_attrs);
  EXPECT_STREQ("N5Q", fifth->CALL);
  EXPECT_STREQ("1B", fifth->CLASS);
  EXPECT_STREQ("CT", fifth->SECTION);
  EXPECT_STREQ(before.LOGGER, fifth->LOGGER);
  EXPECT_STREQ(before.OPERATOR, fifth->OPERATOR);
  EXPECT_EQ(before.OUTMN, fifth->OUTMN);
  EXPECT_EQ(before.OUTHR, fifth->OUTHR);
  // The edited contact is the same node in the same position, not a new one linked in.
  EXPECT_EQ(fifth, e.session.state.list.oldest->newer->newer->newer->newer);
  EXPECT_EQ(20, e.session.state.list.counted());
  EXPECT_EQ(panel_row("06-27-26", "17:04:00", "N5Q", "1B", "CT", "LOGS", "OPS"), panel);
  EXPECT_EQ("BBB.", panel_attrs);
  // Finishing an edit leaves the panel where the edit had placed it, whereas dismissing a worked
  // contact returns it to 0.
  EXPECT_EQ(12, e.session.state.panel.skipped);
  EXPECT_EQ("Search", status);
  EXPECT_EQ(0, e.session.state.switches.editing_logged);
  EXPECT_EQ(7, e.con().text_attr());
}

TEST(EntryLoop, EditingTheCallRenamesTheContact) {
  Entry e(5);
  // Escape empties the Call field before the new call is typed; the three Enters then finish Call,
  // Class and Section.
  e.keys("n2q\re\x1bw9zz\r\r\r");
  e.run();
  EXPECT_EQ("N1Q W9ZZ N3Q N4Q N5Q", list_calls(e.session.state));
}

TEST(EntryLoop, EditIntoALoggedCallIsRefused) {
  Entry e(10);
  std::string row14, row14_attrs, line, line_attrs;
  bool cursor = true;
  int bells_at_refusal = 0;
  // N7Q is already logged, so renaming N2Q to it would leave two contacts with the same call.
  e.keys("n2q\re\x1bn7q\r").then([&] {
    row14 = e.text(14, 3, 78);
    row14_attrs = e.attrs(14, 15, 61);
    line = e.text(22, 3, 26);
    line_attrs = e.attrs(22, 3, 26);
    cursor = e.con().cursor_visible();
    bells_at_refusal = e.bells();
  });
  std::string after_line, after_attrs, marked, marked_attrs;
  bool cursor_after = false;
  e.keys("x").then([&] {
    after_line = e.text(22, 3, 26);
    after_attrs = e.attrs(22, 10, 14);
    marked = e.panel_call(14);  // N7Q is the 7th of 10: skipped = 10 - 6 - 4 = 0
    marked_attrs = e.attrs(14, 23, 25);
    cursor_after = e.con().cursor_visible();
  });
  e.run();
  // The message starts at column 15 and is 43 characters long, so after a blank the refused call
  // stands in columns 59 to 61. The blanks on both sides show that the contact's row was cleared
  // first.
  EXPECT_EQ(std::string(12, ' ') + "Edit Aborted .. attempted to duplicate call" + " N7Q" + std::string(17, ' '),
            row14);
  EXPECT_EQ(std::string(43, '.') + ".BBB", row14_attrs);
  // The entry line names the contact being edited, N2Q, while row 14 names the call it collided
  // with.
  EXPECT_EQ("ABORT  EDIT: N2Q       ", line.substr(0, 23));
  EXPECT_EQ("BBBBBB.BBBBB.kkk", line_attrs.substr(0, 16));  // column 8 is still bright from "Edit  "
  EXPECT_FALSE(cursor);
  EXPECT_EQ(2, bells_at_refusal);  // the worked call, then the refusal
  // The x that dismissed the refusal is used up by it and does not appear in the Call area.
  EXPECT_EQ("Search Call:" + std::string(12, ' '), after_line);
  EXPECT_EQ(".....", after_attrs);
  EXPECT_EQ(pad("N7Q", 10), marked);
  // The panel ends up marking the contact that already holds the call, not the one that was being
  // edited.
  EXPECT_EQ("RRR", marked_attrs);
  EXPECT_TRUE(cursor_after);
  EXPECT_EQ(0, e.session.state.panel.skipped);
  EXPECT_EQ("N1Q N2Q N3Q N4Q N5Q N6Q N7Q N8Q N9Q N10Q", list_calls(e.session.state));
  EXPECT_EQ(0, e.session.state.switches.editing_logged);
  EXPECT_EQ(kEntryReady, e.field(kCallField).entry_state);
  EXPECT_EQ(7, e.con().text_attr());
  EXPECT_EQ("Search", e.status());  // the next prompt
}

TEST(EntryLoop, ShiftTabFromTheClassFieldSearchesTheCallAgain) {
  Entry e(2);
  std::string status, call_attrs;
  // Shift-Tab leaves the class unfinished and goes back to the Call field, where the status
  // returns to Search and the call loses its bright attribute.
  e.keys("w1aw\r2a").extended(scan::kShiftTab).then([&] {
    status = e.status();
    call_attrs = e.attrs(22, 16, 19);
  });
  std::string second;
  // Enter alone is enough, since the call is still in its field. The search runs again and offers
  // 3, as two contacts are logged.
  e.keys("\r").then([&] { second = e.status(); });
  e.run();
  EXPECT_EQ("Search", status);
  EXPECT_EQ("....", call_attrs);
  EXPECT_EQ("3     ", second);
  EXPECT_EQ(kEntryClassField, e.session.state.form.current_field);
}

TEST(EntryLoop, ShiftTabFromTheClassFieldKeepsAnEditGoing) {
  Entry e(3);
  std::string status;
  // Going back from the Class field must not turn the edit into a new entry, or the call typed
  // next would be appended and N1Q would stay.
  e.keys("n1q\re\r").extended(scan::kShiftTab).then([&] { status = e.status(); });
  e.keys("\x1bk9x\r\r\r");
  e.run();
  EXPECT_EQ("Edit  ", status);
  EXPECT_EQ("K9X N2Q N3Q", list_calls(e.session.state));
  // Still three, so the contact was renamed and none was added.
  EXPECT_EQ(3, e.session.state.list.counted());
}

TEST(EntryLoop, ShiftTabFromTheSectionFieldGoesBackToTheClass) {
  Entry e;
  int cursor_column = 0;
  e.keys("w1aw\r2a\rc").extended(scan::kShiftTab).then([&] { cursor_column = e.con().cursor_column(); });
  // The second Escape removes the c left in the Section field, so the result is CT and not CCT.
  // Each Escape ends its own literal because 3, a and c are hex digits and would be drawn into
  // \x1b.
  e.keys(
      "\x1b"
      "3a\r\x1b"
      "ct\r");
  e.run();
  EXPECT_EQ(34, cursor_column);
  ASSERT_EQ(1, e.session.state.list.counted());
  EXPECT_STREQ("3A", e.session.state.list.newest->CLASS);
  EXPECT_STREQ("CT", e.session.state.list.newest->SECTION);
}

TEST(EntryLoop, EmptySectionFieldEndsAnEdit) {
  Entry e(4);
  e.keys(
      "n2q\re\r\x1b"
      "9z\r\x1b\r");  // a new class, then the Section field emptied
  std::string status, line;
  e.at([&] {
    status = e.status();
    line = entry_values(e);
  });
  e.keys("w1aw\r1e\rct\r");
  e.run();
  // The new class 9Z was finished with Enter, yet the contact keeps 2A: field values reach it when
  // the Section field is finished, not one by one.
  EXPECT_STREQ("2A", e.session.state.list.oldest->newer->CLASS);
  EXPECT_EQ("Search", status);
  EXPECT_EQ(kBlankEntry, line);
  // W1AW is appended as a new contact, which shows that the edit of N2Q was really over.
  EXPECT_EQ("N1Q N2Q N3Q N4Q W1AW", list_calls(e.session.state));
  EXPECT_EQ(5, e.session.state.list.counted());
  EXPECT_EQ(0, e.session.state.switches.editing_logged);
}

TEST(EntryLoop, EmptyCallFieldEndsAnEdit) {
  Entry e(3);
  std::string line;
  // Escape empties the field and Enter then finishes it empty, which ends the edit.
  e.keys("n3q\re\x1b\r").then([&] { line = entry_values(e); });
  e.run();
  EXPECT_EQ(kBlankEntry, line);
  EXPECT_EQ("N1Q N2Q N3Q", list_calls(e.session.state));
  EXPECT_EQ(0, e.session.state.switches.editing_logged);
  EXPECT_EQ(7, e.con().text_attr());
}

TEST(EntryLoop, EmptyClassFieldEndsAnEdit) {
  Entry e(3);
  // The first Escape empties the Class field and the second, in the now empty field, ends the
  // edit.
  e.keys("n3q\re\r\x1b\x1b");
  e.keys("k1a\r2b\ril\r");
  e.run();
  EXPECT_EQ("N1Q N2Q N3Q K1A", list_calls(e.session.state));
  EXPECT_STREQ("2A", e.session.state.list.oldest->newer->newer->CLASS);
}

TEST(EntryLoop, EmptyCallAsksForTheBellAtTheNextPrompt) {
  Entry e;
  int bells_before = -1, bells_after = -1;
  e.keys("w1").then([&] { bells_before = e.bells(); });
  // Leaving the Call field empty rings once at the next prompt, and the request is cleared
  // afterwards, so it does not ring again at later prompts.
  e.keys("\x1b\r").then([&] { bells_after = e.bells(); });
  e.run();
  EXPECT_EQ(0, bells_before);
  EXPECT_EQ(1, bells_after);
  EXPECT_EQ(0, e.session.state.switches.bell_at_search);
}

TEST(EntryLoop, EmptyClassAbandonsTheEntryWithoutTheBell) {
  Entry e;
  std::string status, line;
  e.keys("w1aw\r\x1b").then([&] {
    status = e.status();
    line = entry_values(e);
  });
  e.run();
  EXPECT_EQ("Search", status);
  EXPECT_EQ(kBlankEntry, line);
  EXPECT_EQ(0, e.bells());
  EXPECT_EQ(0, e.session.state.list.counted());

  // A second session starts with a bell count of 0, so the Enter case is measured apart from the
  // Escape case above.
  Entry f;
  int bells = 0;
  f.keys("w1aw\r\r").then([&] { bells = f.bells(); });  // Enter in the empty Class field
  f.run();
  // Escape in the empty Class field leaves silently, while Enter there asks for the bell.
  EXPECT_EQ(1, bells);
}

TEST(EntryLoop, EmptySectionAbandonsANewContact) {
  Entry e;
  // The last Enter finishes an empty Section field, so W1AW is dropped and K2B becomes the first
  // contact.
  e.keys("w1aw\r1e\r\r");
  e.keys("k2b\r3a\rwma\r");
  e.run();
  EXPECT_EQ("K2B", list_calls(e.session.state));
  EXPECT_EQ(1, e.session.state.list.counted());
}

TEST(EntryLoop, OutOfMemoryKeepsTheCountAndShowsTheMessage) {
  Entry e(2);
  // The limit comes after the fixture has built its two contacts, which need blocks of their own.
  e.session.platform.limit_blocks(0);
  std::string message, message_attrs, counter;
  e.keys("w1aw\r1e\rct\r").then([&] {
    message = e.text(22, 16, 25);
    message_attrs = e.attrs(22, 16, 25);
    counter = e.text(5, 71, 73);
  });
  std::string after;
  e.keys("k").then([&] { after = e.call_cells(); });
  e.run();
  EXPECT_EQ("out of mem", message);
  EXPECT_EQ(std::string(10, 'R'), message_attrs);
  // The counter must not move on, since nothing was added to the list.
  EXPECT_EQ("2  ", counter);
  EXPECT_EQ(2, e.session.state.list.counted());
  EXPECT_EQ("N1Q N2Q", list_calls(e.session.state));
  EXPECT_EQ(pad("K", 11), after);  // the next key clears it and is typed
}

TEST(EntryLoop, QuitKeysEndTheLoopFromEveryField) {
  // Ctrl-Z in the Call field, Ctrl-X in Class, Ctrl-C in Section, and Ctrl-Z again in the Call
  // field during an edit.
  const char* sessions[] = {"\x1a", "w1aw\r\x18", "w1aw\r1e\r\x03", "n1q\re\x1a"};
  for (const char* keys : sessions) {
    // Each session starts afresh, and the one logged contact is the N1Q that the last script
    // edits.
    Entry e(1);
    e.keys(keys);
    EXPECT_EQ(Flow::kQuit, e.run()) << keys;
  }
}

// The contact goes to the journal; the log file stays as it was.
TEST(EntryLoop, TheLogIsNotWrittenWhenAContactIsLogged) {
  Entry e(2);
  // The bytes are copied before the loop runs, to be compared with the file afterwards.
  const std::vector<uint8_t> log = e.session.folder.read("fd20CW.log");
  e.keys("w1aw\r1e\rct\r");
  e.run();
  // Without this check the unchanged file would prove nothing, as it would also match if no
  // contact had been logged.
  EXPECT_EQ(3, e.session.state.list.counted());
  EXPECT_EQ(log, e.session.folder.read("fd20CW.log"));
  EXPECT_TRUE(e.session.folder.exists("fd20CW.buf"));
}

// A contact that is no longer in the log when its edit goes on (a command
// changed the log) ends the edit instead of writing through a stale pointer.
TEST(EntryLoop, EditOfAContactThatLeftTheLogEnds) {
  Entry e(3);
  // The list is released while the edit is under way, so the contact it began with no longer
  // exists when the next Enter is handled.
  e.keys("n2q\re").then([&] { release_list(e.session.state.list); });
  e.keys("\r");
  std::string line;
  e.at([&] { line = entry_values(e); });
  e.run();
  EXPECT_EQ(kBlankEntry, line);
  EXPECT_EQ(0, e.session.state.switches.editing_logged);
  // The loop goes back to a new search instead of moving on to the Class field.
  EXPECT_EQ(kCallField, e.session.state.form.current_field);
}

// From the banner to a logged contact, through start-up.
TEST(EntryLoop, FirstContactOfAFreshStart) {
  Session t;
  // Key 13 is Enter, which gets past the start-up screen; the keys after it are typed into the
  // entry line.
  t.platform.key(13).keys("k1abc\r3a\rsfl\r");
  std::string counter, row17, status;
  t.platform.then([&] {
    counter = row_bytes(t.console(), 5, 71, 72);
    row17 = row_bytes(t.console(), 17, 3, 76);
    status = row_bytes(t.console(), 22, 3, 8);
  });
  // Runs the whole program and not just the entry loop, so the main screen here comes from
  // start-up itself and not from the Entry fixture.
  EXPECT_EQ(Flow::kStop, run_program(t.state));
  EXPECT_EQ("1 ", counter);
  // No wait is scripted, so the stamp is the session's starting time, and the logger and operator
  // are the N0CAL defaults.
  EXPECT_EQ(panel_row("06-27-26", "18:00:00", "K1ABC", "3A", "SFL", "N0CAL", "N0CAL"), row17);
  EXPECT_EQ("Search", status);
}

}  // namespace
