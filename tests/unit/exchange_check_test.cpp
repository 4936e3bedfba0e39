// The exchange checked at Enter: a class or a section of no list is not
// taken at the first Enter (row 25 says why), a second Enter on the same text
// takes it all the same, any other key goes on editing. The entry line's
// fields, for a new contact and for an edit, and the station's own class and
// section (Alt-C, Alt-S).
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "domain/settings/settings_file.h"
#include "entry/entry_loop.h"
#include "entry/startup.h"
#include "platform/keys.h"
#include "support/entry_fixture.h"
#include "support/screen_text.h"
#include "support/session.h"

namespace {

constexpr const char* kCommandLine = " ALT   (B)and (C)lass (L)ogr (M)ode (O)per (Q)uit (R)cl (S)ect (T)zone (U)til   ";

std::string whole_row(std::string text) {
  text.resize(80, ' ');
  return text;
}

std::string section_refusal(const std::string& section) {
  return whole_row("Section " + section + " is no ARRL/RAC section: Enter again logs it, any other key edits");
}
std::string class_refusal(const std::string& klass) {
  return whole_row("Class " + klass + " is no Field Day class: Enter again logs it, any other key edits");
}

// What the screen and the state show at one moment of a session.
struct Moment {
  std::string row25, attrs25, status;
  int16_t current_field = 0;
  int contacts = 0;
  int bells = 0;
  int cursor_column = 0, cursor_row = 0;
};

// A session on the main screen with a log of `contacts`, the entry loop
// about to start.
struct Entry {
  explicit Entry(int contacts = 0) {
    fill_log(session, contacts);
    save_and_reload(session);
    show_main_screen(session);
  }
  ScriptedPlatform& keys(const std::string& bytes) { return session.platform.keys(bytes); }
  // Notes the moment once the keys so far are taken.
  void look(Moment& m) {
    session.platform.then([this, &m] {
      const Console& con = session.console();
      m.row25 = row_bytes(con, 25);
      m.attrs25 = row_attributes(con, 25);
      m.status = row_bytes(con, 22, 3, 8);
      m.current_field = session.state.form.current_field;
      m.contacts = session.state.list.counted();
      m.bells = con.bells();
      m.cursor_column = con.cursor_column();
      m.cursor_row = con.cursor_row();
    });
  }
  Flow run() { return run_entry_loop(session.state); }
  Session session;
};

TEST(ExchangeCheck, UnknownSectionOfANewContactIsLoggedAtTheSecondEnter) {
  Entry e;
  Moment first, second, next;
  e.keys("w1aw\r2a\rxx\r");
  e.look(first);
  e.keys("\r");
  e.look(second);
  e.keys("k1a\r2a\rxx\r");  // the next contact: a first Enter again
  e.look(next);
  e.run();

  EXPECT_EQ(section_refusal("XX"), first.row25);
  EXPECT_EQ(std::string(80, 'R'), first.attrs25);
  EXPECT_EQ(kEntrySectionField, first.current_field);
  EXPECT_EQ(0, first.contacts);
  EXPECT_EQ(1, first.bells);
  EXPECT_EQ(48, first.cursor_column);  // back on the Section field's first cell
  EXPECT_EQ(22, first.cursor_row);
  EXPECT_EQ("1     ", first.status);  // the serial number stays

  EXPECT_EQ(kCommandLine, second.row25);
  EXPECT_EQ(1, second.contacts);
  EXPECT_EQ("Search", second.status);
  ASSERT_NE(nullptr, e.session.state.list.newest);
  EXPECT_STREQ("W1AW", e.session.state.list.oldest->CALL);
  EXPECT_STREQ("XX", e.session.state.list.oldest->SECTION);

  EXPECT_EQ(section_refusal("XX"), next.row25);
  EXPECT_EQ(1, next.contacts);
}

// Every section of the list, and DX, is logged at its first Enter, typed
// in lower case as an operator types it; row 25 keeps the command line.
TEST(ExchangeCheck, EverySectionOfTheListIsLoggedAtTheFirstEnter) {
  const std::string listed =
      "ab ak al ar az bc co ct de eb ema eny epa ewa ga gh ia id il in ks ky la lax mb mdc me mi mn mo ms mt nb nc nd "
      "ne nfl nh nl nli nm nnj nny ns ntx nv oh ok one onn ons or org pac pe pr qc ri sb sc scv sd sdg sf sfl sjv sk "
      "snj stx sv ter tn ut va vi vt wcf wi wma wny wpa wtx wv wwa wy dx";
  Entry e;
  std::vector<std::string> rows;
  std::istringstream in(listed);
  int typed = 0;
  for (std::string section; in >> section; ++typed) {
    e.keys("k" + std::to_string(typed) + "a\r2a\r" + section + "\r");
    e.session.platform.then([&] { rows.push_back(row_bytes(e.session.console(), 25)); });
  }
  e.run();
  ASSERT_EQ(86, typed);
  EXPECT_EQ(86, e.session.state.list.counted());
  EXPECT_EQ(0, e.session.console().bells());
  for (const std::string& row : rows) EXPECT_EQ(kCommandLine, row);
  std::istringstream again(listed);
  std::string section;
  for (const LoggedContact* c = e.session.state.list.oldest; c != nullptr && again >> section; c = c->newer) {
    for (char& ch : section) ch = static_cast<char>(ch - 'a' + 'A');
    EXPECT_EQ(section, c->SECTION);
  }
}

// Texts near a section are refused at the first Enter with their name on
// row 25, in reverse video, and nothing is logged.
TEST(ExchangeCheck, NearMissesOfASectionAreRefusedAtTheFirstEnter) {
  const struct {
    const char* typed;
    const char* shown;
    const char* why;
  } cases[] = {
      {"xx", "XX", "no section"},     {"12", "12", "a serial number"},      {"ctx", "CTX", "CT and one more"},
      {"em", "EM", "EMA cut short"},  {"emaa", "EMAA", "EMA and one more"}, {"on", "ON", "the old Ontario"},
      {"pq", "PQ", "the old Quebec"}, {"d", "D", "DX cut short"},           {"dxa", "DXA", "DX and one more"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    Entry e;
    Moment first;
    e.keys(std::string("w1aw\r2a\r") + c.typed + "\r");
    e.look(first);
    e.run();
    EXPECT_EQ(section_refusal(c.shown), first.row25);
    EXPECT_EQ(std::string(80, 'R'), first.attrs25);
    EXPECT_EQ(kEntrySectionField, first.current_field);
    EXPECT_EQ(0, first.contacts);
  }
}

// Classes of 1 to 99 transmitters and a letter A to F go on to the Section
// at the first Enter; others stay in the Class field.
TEST(ExchangeCheck, ClassesAreCheckedAtTheFirstEnter) {
  const struct {
    const char* typed;
    bool taken;
  } cases[] = {
      {"1a", true},  {"2b", true},   {"9c", true},    {"10d", true},  {"42e", true},  {"99f", true},
      {"1g", false}, {"0a", false},  {"00a", false},  {"01a", false}, {"a", false},   {"2", false},
      {"a2", false}, {"2aa", false}, {"100a", false}, {"22", false},  {"2a1", false}, {"599", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    Entry e;
    Moment first;
    e.keys(std::string("w1aw\r") + c.typed + "\r");
    e.look(first);
    e.run();
    std::string shown = c.typed;
    for (char& ch : shown)
      if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
    EXPECT_EQ(c.taken ? std::string(kCommandLine) : class_refusal(shown), first.row25);
    EXPECT_EQ(c.taken ? kEntrySectionField : kEntryClassField, first.current_field);
    EXPECT_EQ(c.taken ? 0 : 1, first.bells);
  }
}

TEST(ExchangeCheck, ClassOfNoListIsTakenAtTheSecondEnter) {
  struct Case {
    const char* typed;  // after the call
    const char* klass;  // as refused and logged
    const char* note;
  } cases[] = {
      {"2z\r", "2Z", "a letter past F"},
      {"0a\r", "0A", "no transmitter"},
      {"100a\t", "100A", "more than 99, finished with Tab"},
      {" \r", "599", "the blank key's signal report"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.note);
    Entry e;
    Moment first, second;
    e.keys(std::string("w1aw\r") + c.typed);
    e.look(first);
    e.keys("\r");
    e.look(second);
    e.keys("ct\r");
    e.run();
    EXPECT_EQ(class_refusal(c.klass), first.row25);
    EXPECT_EQ(kEntryClassField, first.current_field);
    EXPECT_EQ(34, first.cursor_column);
    EXPECT_EQ(1, first.bells);
    EXPECT_EQ(kCommandLine, second.row25);
    EXPECT_EQ(kEntrySectionField, second.current_field);
    ASSERT_EQ(1, e.session.state.list.counted());
    EXPECT_STREQ(c.klass, e.session.state.list.newest->CLASS);
    EXPECT_STREQ("CT", e.session.state.list.newest->SECTION);
  }
}

// After a refusal the field is edited as before: a text changed into
// another of no list is a first Enter again, one that fits is taken at once.
TEST(ExchangeCheck, AnyOtherKeyGoesOnEditing) {
  Entry e;
  Moment other, fits;
  e.keys("w1aw\r2a\rxx\r\x1byy\r");
  e.look(other);
  e.keys(
      "\x1b"
      "ct\r");
  e.look(fits);
  e.run();
  EXPECT_EQ(section_refusal("YY"), other.row25);
  EXPECT_EQ(0, other.contacts);
  EXPECT_EQ(2, other.bells);
  EXPECT_EQ(kCommandLine, fits.row25);
  ASSERT_EQ(1, e.session.state.list.counted());
  EXPECT_STREQ("CT", e.session.state.list.newest->SECTION);
}

// Shift-Tab and an abandoned entry forget the refused text: the next Enter
// on it is a first one.
TEST(ExchangeCheck, LeavingTheFieldForgetsTheRefusedText) {
  Entry e;
  Moment back, again, abandoned, fresh;
  e.keys("w1aw\r2a\rxx\r").extended(scan::kShiftTab);
  e.look(back);
  e.keys("\r\r");  // the class again, then the section XX still in its cells
  e.look(again);
  e.keys("\x1b\x1b");  // Esc clears the section, Esc again abandons the entry
  e.look(abandoned);
  e.keys("k1a\r2a\rxx\r");
  e.look(fresh);
  e.run();
  EXPECT_EQ(kCommandLine, back.row25);
  EXPECT_EQ(kEntryClassField, back.current_field);
  EXPECT_EQ(section_refusal("XX"), again.row25);
  EXPECT_EQ(0, again.contacts);
  EXPECT_EQ(kCommandLine, abandoned.row25);
  EXPECT_EQ(kCallField, abandoned.current_field);
  EXPECT_EQ(section_refusal("XX"), fresh.row25);
  EXPECT_EQ(0, fresh.contacts);
}

// An edit of a logged contact checks its new class and section the same
// way; the contact keeps its old texts until the edit is finished.
TEST(ExchangeCheck, EditOfALoggedContactIsCheckedToo) {
  Entry e(3);
  LoggedContact* second = e.session.state.list.oldest->newer;
  Moment klass, section, done;
  std::string class_then, section_then;
  e.keys(
      "n2q\re\r\x1b"
      "2z\r");
  e.look(klass);
  e.keys("\r\x1bzz\r");
  e.look(section);
  e.session.platform.then([&] {
    class_then = second->CLASS;
    section_then = second->SECTION;
  });
  e.keys("\r");
  e.look(done);
  e.run();
  EXPECT_EQ(class_refusal("2Z"), klass.row25);
  EXPECT_EQ(kEntryClassField, klass.current_field);
  EXPECT_EQ(section_refusal("ZZ"), section.row25);
  EXPECT_EQ(kEntrySectionField, section.current_field);
  EXPECT_EQ("2A", class_then);
  EXPECT_EQ("CT", section_then);
  EXPECT_EQ(kCommandLine, done.row25);
  EXPECT_EQ("Search", done.status);
  EXPECT_STREQ("2Z", second->CLASS);
  EXPECT_STREQ("ZZ", second->SECTION);
  EXPECT_EQ(3, e.session.state.list.counted());
  EXPECT_EQ(0, e.session.state.switches.editing_logged);
}

// A session whose script starts with the banner's key.
struct Program {
  Program() { session.platform.enter(); }
  ScriptedPlatform& script() { return session.platform; }
  Flow run() { return run_program(session.state); }
  SettingsRecord settings() {
    SettingsRecord p{};
    std::vector<uint8_t> bytes = session.folder.read("vorak.cfg");
    EXPECT_EQ(119u, bytes.size());
    decode_settings(bytes.data(), bytes.size(), p);
    return p;
  }
  void look(Moment& m) {
    session.platform.then([this, &m] {
      const Console& con = session.console();
      m.row25 = row_bytes(con, 25);
      m.attrs25 = row_attributes(con, 25);
      m.status = row_bytes(con, 22, 3, 8);
      m.current_field = session.state.form.current_field;
      m.bells = con.bells();
      m.cursor_column = con.cursor_column();
      m.cursor_row = con.cursor_row();
    });
  }
  Session session;
};

std::string station_refusal(const std::string& what) {
  return whole_row(what + ": Enter again keeps it, any other key edits");
}

TEST(ExchangeCheck, StationsOwnSectionAndClassAreCheckedAtEnter) {
  struct Case {
    char key;
    int16_t field;
    int column, row;
    const char* refused;
    const char* refusal;
  } cases[] = {
      {'s', kSectionField, 70, 3, "ZZQ", "Section ZZQ is no ARRL/RAC section"},
      {'c', kClassField, 42, 3, "2Z", "Class 2Z is no Field Day class"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.refused);
    Program e;
    Moment first, second;
    std::string kept;
    e.script().alt(c.key).key(27).keys(std::string(c.refused) + "\r");
    e.look(first);
    e.script().then([&] { kept = e.session.state.form.fields[c.field].text; });
    e.script().keys("\r");
    e.look(second);
    e.script().alt('q');
    EXPECT_EQ(Flow::kQuit, e.run());
    EXPECT_EQ(station_refusal(c.refusal), first.row25);
    EXPECT_EQ(std::string(80, 'R'), first.attrs25);
    EXPECT_EQ(c.field, first.current_field);
    EXPECT_EQ(c.column, first.cursor_column);
    EXPECT_EQ(c.row, first.cursor_row);
    EXPECT_EQ(1, first.bells);
    EXPECT_EQ(c.field == kSectionField ? "NFL" : "1E", kept);  // not taken yet
    EXPECT_EQ(kCommandLine, second.row25);
    EXPECT_EQ("Search", second.status);
    EXPECT_STREQ(c.refused, e.session.state.form.fields[c.field].text);
    const SettingsRecord p = e.settings();
    EXPECT_STREQ(c.refused, c.field == kSectionField ? p.PSECT : p.PCLAS);
  }
}

TEST(ExchangeCheck, StationTextThatFitsIsTakenAtOnceAfterARefusal) {
  Program e;
  Moment taken;
  e.script().alt('s').key(27).keys("zzq\r\x1bwma\r");
  e.look(taken);
  e.script().alt('q');
  e.run();
  EXPECT_EQ(kCommandLine, taken.row25);
  EXPECT_EQ("Search", taken.status);
  EXPECT_STREQ("WMA", e.settings().PSECT);
}

// A quit or the end of the input while a refused text waits for its second
// Enter never saves that text: the station keeps the one it had.
TEST(ExchangeCheck, QuitWhileARefusedStationTextWaitsKeepsTheOldOne) {
  for (const uint8_t quit_key : {uint8_t{3}, uint8_t{26}}) {
    Program e;
    e.script().alt('s').key(27).keys("zzq\r").key(quit_key);
    EXPECT_EQ(Flow::kQuit, e.run());
    EXPECT_STREQ("NFL", e.session.state.form.fields[kSectionField].text);
    EXPECT_STREQ("NFL", e.settings().PSECT);
  }
}

}  // namespace
