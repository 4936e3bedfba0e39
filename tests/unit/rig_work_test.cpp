// The rig beside the key path, against a rig link of the test's: the band
// and mode follow the radio between contacts only, as Alt-B and Alt-M would;
// the link row tells what the link read.
#include "commands/rig_work.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <vector>

#include "commands/rig_words.h"
#include "domain/settings/settings_file.h"
#include "entry/startup.h"
#include "screen/link_row.h"
#include "support/entry_fixture.h"
#include "support/log_calls.h"
#include "support/screen_text.h"
#include "support/session.h"
#include "unit/file_fixtures.h"

namespace {

// A rig link whose readings the test sets, one new version each.
class FakeRigLink : public RigLink {
 public:
  RigReading reading() const override { return reading_; }
  void set(RigReading next) {
    next.version = reading_.version + 1;
    reading_ = next;
  }
  void tune(uint64_t hertz, const std::string& mode) {
    RigReading next;
    next.state = RigLinkState::kReached;
    next.frequency_hertz = hertz;
    next.mode = mode;
    set(next);
  }
  // The same reading, asked for that long ago: a rig that stopped
  // answering in time. No new version, as from the link.
  void age(std::chrono::milliseconds age) { reading_.age = age; }
  void lose(RigProblem problem) {
    RigReading next;
    next.state = RigLinkState::kNotReached;
    next.problem = problem;
    set(next);
  }

 private:
  RigReading reading_;
};

// The program through run_program with the rig's work beside it; the script starts
// with the banner's key.
struct RigProgram {
  explicit RigProgram(bool with_rig = true) {
    session.platform.enter();
    if (with_rig) session.state.background.push_back(&work);
  }
  ScriptedPlatform& script() { return session.platform; }
  // The dial turned while the program waits for a key.
  ScriptedPlatform& tune(uint64_t hertz, const std::string& mode) {
    return script().then([this, hertz, mode] { rig.tune(hertz, mode); });
  }
  // Band and mode as the form shows them: "40 /CW ".
  std::string band_mode() { return text(5, 9, 11) + "/" + text(5, 20, 22); }
  // Band and mode noted when the program next waits for a key.
  ScriptedPlatform& note(std::vector<std::string>& notes) {
    return script().then([this, &notes] { notes.push_back(band_mode()); });
  }
  std::string text(int row, int first, int last) { return row_bytes(session.console(), row, first, last); }
  std::string rig_cells() { return text(kLinkRow, kLinkRigColumn, 78); }
  Flow run() { return run_program(session.state); }
  SettingsRecord settings() {
    SettingsRecord p{};
    std::vector<uint8_t> bytes = session.folder.read("vorak.cfg");
    EXPECT_EQ(119u, bytes.size());
    decode_settings(bytes.data(), bytes.size(), p);
    return p;
  }
  Session session;
  FakeRigLink rig;
  RigWork work{rig};
};

std::string pad(const std::string& text, size_t width) { return text + std::string(width - text.size(), ' '); }

// The whole screen but the link row, characters and attributes.
std::string screen_without_link_row(const Console& console) {
  std::string out;
  for (int row = 1; row <= 25; ++row)
    if (row != kLinkRow) out += row_text(console, row) + "\n" + row_attributes(console, row) + "\n";
  return out;
}

TEST(RigWork, BandAndModeFollowTheRadio) {
  RigProgram e;
  std::vector<std::string> notes;
  e.script().then([] {});
  e.note(notes);  // 20 CW, the settings' defaults
  e.tune(7'025'000, "CW").then([] {});
  e.note(notes);
  e.tune(7'200'000, "LSB").then([] {});
  e.note(notes);
  e.tune(14'070'000, "PKTUSB").then([] {}).then([] {});  // band, then mode: one turn each
  e.note(notes);
  e.tune(145'500'000, "FM").then([] {}).then([] {});
  e.note(notes);
  e.script().keys("w1aw\r1e\rct\r");
  EXPECT_EQ(Flow::kStop, e.run());
  EXPECT_EQ((std::vector<std::string>{"20 /CW ", "40 /CW ", "40 /SSB", "20 /DIG", "02 /FM "}), notes);
  EXPECT_STREQ("02", e.settings().PBAND);
  EXPECT_STREQ("FM", e.settings().PMODE);
  EXPECT_EQ("W1AW", list_calls(e.session.state));  // logged in the log on screen
}

// The rig's change is Alt-B (Alt-M) with that value: the same screen, the
// same files.
TEST(RigWork, AChangeIsTheCommandWithThatValue) {
  struct Side {
    std::string screen;
    std::vector<uint8_t> old_log, new_log, settings;
  };
  const struct {
    const char* note;
    char command;          // by hand: Alt-B or Alt-M
    const char* value;     // and the value typed
    uint64_t hertz;        // by the rig
    const char* rig_mode;  // by the rig
    const char* new_log;
  } kCases[] = {
      {"band", 'b', "15\r", 21'025'000, "CW", "fd15CW.log"},
      {"mode", 'm', "SSB\r", 14'250'000, "USB", "fd20SSB.log"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.note);
    Side sides[2];
    for (int by_rig = 0; by_rig < 2; ++by_rig) {
      RigProgram e(by_rig == 1);
      e.session.folder.write("fd20CW.log", log_bytes(3));
      e.session.folder.write(c.new_log, log_bytes(5));
      e.script().keys("w1aw\r1e\rct\r");
      if (by_rig == 1)
        e.tune(c.hertz, c.rig_mode);
      else
        e.script().alt(c.command).keys(c.value);
      e.script().then([] {}).then([&] { sides[by_rig].screen = screen_without_link_row(e.session.console()); });
      EXPECT_EQ(Flow::kStop, e.run());
      sides[by_rig].old_log = e.session.folder.read("fd20CW.log");
      sides[by_rig].new_log = e.session.folder.read(c.new_log);
      sides[by_rig].settings = e.session.folder.read("vorak.cfg");
    }
    EXPECT_EQ(sides[0].screen, sides[1].screen);
    EXPECT_EQ(sides[0].old_log, sides[1].old_log);
    EXPECT_EQ(sides[0].new_log, sides[1].new_log);
    EXPECT_EQ(sides[0].settings, sides[1].settings);
    EXPECT_EQ("N1 N2 N3 W1AW", log_file_calls(sides[1].old_log));
  }
}

// While a contact is typed the change waits until it is logged or abandoned;
// the contact goes into the log that was on screen when it was typed.
TEST(RigWork, AChangeWaitsWhileAContactIsTyped) {
  RigProgram e;
  std::vector<std::string> notes;
  e.script().keys("w1a");
  e.tune(7'025'000, "CW").then([] {});
  e.note(notes);  // in the Call field
  e.script().keys("w\r");
  e.note(notes);  // in the Class field
  e.script().keys("2a\r");
  e.note(notes);  // in the Section field
  e.script().keys("ct\r").then([] {});
  e.note(notes);  // logged
  e.script().keys("k4");
  e.tune(21'025'000, "CW").then([] {});
  e.note(notes);
  e.script().keys("\x1b").then([] {});
  e.note(notes);  // abandoned with Esc
  e.script().keys("n5");
  EXPECT_EQ(Flow::kStop, e.run());
  EXPECT_EQ((std::vector<std::string>{"20 /CW ", "20 /CW ", "20 /CW ", "40 /CW ", "40 /CW ", "15 /CW "}), notes);
  EXPECT_EQ("W1AW", log_file_calls(e.session.folder.read("fd20CW.log")));
  EXPECT_EQ("N5         ", e.text(22, 16, 26));  // typing goes on after the turn
}

// A frequency outside every band of the logs changes neither band nor mode;
// the link row says so.
TEST(RigWork, OutsideEveryBandNothingChanges) {
  RigProgram e;
  std::vector<std::string> notes, rows;
  for (uint64_t hertz : {10'125'000ull, 5'330'500ull, 2'304'100'000ull, 1'799'999ull, 148'000'001ull}) {
    e.tune(hertz, "USB").then([] {}).then([&] { rows.push_back(e.rig_cells()); });
    e.note(notes);
  }
  EXPECT_EQ(Flow::kStop, e.run());
  EXPECT_EQ(std::vector<std::string>(5, "20 /CW "), notes);
  EXPECT_EQ(
      (std::vector<std::string>{pad("Rig: 10125.0 kHz SSB, no band", 37), pad("Rig: 5330.5 kHz SSB, no band", 37),
                                pad("Rig: 2304100.0 kHz SSB, no band", 37), pad("Rig: 1799.9 kHz SSB, no band", 37),
                                pad("Rig: 148000.0 kHz SSB, no band", 37)}),
      rows);
  EXPECT_FALSE(e.session.folder.exists("vorak.cfg"));  // no change was made
}

// A change that waited for a typed contact is void once the radio has left
// every band: nothing changes when the contact is logged.
TEST(RigWork, LeavingEveryBandVoidsAChangeThatWaits) {
  RigProgram e;
  std::vector<std::string> notes;
  e.script().keys("w1a");
  e.tune(14'250'000, "USB").then([] {});  // the mode waits
  e.tune(10'125'000, "USB").then([] {});
  e.script().keys("w\r2a\rct\r").then([] {}).then([] {});
  e.note(notes);
  e.tune(7'025'000, "USB").then([] {}).then([] {});  // back in a band: band and mode follow
  e.note(notes);
  EXPECT_EQ(Flow::kStop, e.run());
  EXPECT_EQ((std::vector<std::string>{"20 /CW ", "40 /SSB"}), notes);
}

// A band or mode chosen by hand while the rig says otherwise stays until the
// radio moves to another band (mode): each of the two on its own. A rig lost
// and found again on the same dial is no move; a trip outside every band
// moves the band only.
TEST(RigWork, AChoiceByHandStaysUntilTheRadioMoves) {
  RigProgram e;
  std::vector<std::string> notes;
  e.tune(7'025'000, "CW").then([] {});
  e.note(notes);
  e.script().alt('b').keys("15\r").alt('m').keys("SSB\r").then([] {});
  e.note(notes);                                    // by hand
  e.tune(7'030'000, "CW").then([] {}).then([] {});  // tuned within the band
  e.note(notes);
  e.script().then([&] { e.rig.lose(RigProblem::kRefused); }).then([] {});
  e.tune(7'030'000, "CW").then([] {}).then([] {});  // reached again
  e.note(notes);
  e.tune(14'025'000, "CW").then([] {}).then([] {});  // the band moves, the mode stays CW
  e.note(notes);
  e.tune(14'025'000, "USB").then([] {}).then([] {});  // the mode moves
  e.note(notes);
  e.script().alt('m').keys("DIG\r").then([] {});  // by hand: the rig's USB is a data mode here
  e.tune(14'070'000, "USB").then([] {}).then([] {});
  e.note(notes);
  e.tune(10'125'000, "CW").then([] {});  // out of every band: changes nothing
  e.tune(14'070'000, "USB").then([] {}).then([] {});
  e.note(notes);
  e.tune(14'070'000, "CW").then([] {}).then([] {});
  e.note(notes);
  EXPECT_EQ(Flow::kStop, e.run());
  EXPECT_EQ((std::vector<std::string>{"40 /CW ", "15 /SSB", "15 /SSB", "15 /SSB", "20 /SSB", "20 /SSB", "20 /DIG",
                                      "20 /DIG", "20 /CW "}),
            notes);
}

// The satellite band is chosen by hand and never left for the dial's band
// while it is in use (the mode still follows); left by hand, the band chosen
// stays until the radio moves, as any choice by hand.
TEST(RigWork, TheSatelliteBandStaysWhateverTheDialSays) {
  RigProgram e;
  std::vector<std::string> notes;
  e.tune(144'100'000, "CW").then([] {});
  e.note(notes);
  e.script().alt('b').keys("SAT\r").then([] {});
  e.note(notes);                                      // by hand
  e.tune(145'900'000, "FM").then([] {}).then([] {});  // the uplink on 2 m
  e.note(notes);
  e.tune(435'300'000, "USB").then([] {}).then([] {});  // another band of the dial
  e.note(notes);
  e.script().keys("k5sat\r2a\rct\r").then([] {}).then([] {});  // logged on SAT
  e.note(notes);
  e.script().alt('b').keys("15\r").then([] {}).then([] {});  // left by hand
  e.note(notes);
  e.tune(7'025'000, "CW").then([] {}).then([] {});  // the radio moves
  e.note(notes);
  EXPECT_EQ(Flow::kStop, e.run());
  EXPECT_EQ((std::vector<std::string>{"02 /CW ", "SAT/CW ", "SAT/FM ", "SAT/SSB", "SAT/SSB", "15 /SSB", "40 /CW "}),
            notes);
  EXPECT_EQ("K5SAT", log_file_calls(e.session.folder.read("fdSATSSB.log")));
}

// A change whose log cannot be saved is told once (its message takes a key,
// as after Alt-B) and not tried again until the radio moves: the program
// goes on by hand.
TEST(RigWork, AChangeThatCannotBeSavedIsNotRepeated) {
  RigProgram e;
  e.session.folder.write("fd20CW.log", log_bytes(3));
  int refusals = 0;
  e.script().set_fault([&](const std::string& op, const std::string& name) {
    if (op == "write" && name == "vorak.cfg") return ++refusals, ENOSPC;
    return 0;
  });
  std::vector<std::string> notes;
  e.tune(7'025'000, "CW").then([] {}).then([] {});
  e.script().key('z');
  e.tune(7'026'000, "CW").then([] {}).then([] {}).wait_seconds(3);  // tuned within the band
  e.note(notes);
  e.script().keys("w1aw");
  EXPECT_EQ(Flow::kStop, e.run());
  EXPECT_EQ((std::vector<std::string>{"20 /CW "}), notes);
  EXPECT_EQ(1, refusals);
  EXPECT_EQ("W1AW       ", e.text(22, 16, 26));
}

// The rig never changes the band while a logged contact is edited, not even
// with its Call field emptied for a new call; the edit goes into the log it
// began in, and the band follows once it is done.
TEST(RigWork, NoChangeWhileALoggedContactIsEdited) {
  RigProgram e;
  e.session.folder.write("fd20CW.log", log_bytes(3));
  std::vector<std::string> notes;
  e.script().keys("n2\re\x1b");  // N2 found, E edits it, Esc empties its Call field
  e.tune(7'025'000, "CW").then([] {}).then([] {});
  e.note(notes);
  e.script().keys("w9zz\r");
  e.tune(21'025'000, "CW").then([] {}).then([] {});
  e.note(notes);  // in the Class field of the edit
  e.script().keys("\r\r").then([] {}).then([] {});
  e.note(notes);  // the edit is done
  EXPECT_EQ(Flow::kStop, e.run());
  EXPECT_EQ((std::vector<std::string>{"20 /CW ", "20 /CW ", "15 /CW "}), notes);
  EXPECT_EQ("N1 W9ZZ N3", log_file_calls(e.session.folder.read("fd20CW.log")));
}

// A change that waits behind a typed contact is dropped when the radio goes
// back to where it was before the contact is logged: band or mode, the one
// that moved and came back changes nothing, the other still follows. Where
// it was is the rig's last value acted on or the band the screen shows, one
// chosen by hand; a radio gone out of every band drops the band's change too.
TEST(RigWork, AChangeWaitingBehindATypedContactIsDroppedWhenTheRadioReturns) {
  const struct {
    const char* note;
    const char* by_hand;  // a band chosen with Alt-B before the contact; "" for none
    uint64_t away_hertz;
    const char* away_mode;
    uint64_t back_hertz;
    const char* back_mode;
    const char* after;
  } kCases[] = {
      {"band away and back", "", 21'025'000, "CW", 7'030'000, "CW", "40 /CW "},
      {"mode away and back", "", 7'025'000, "USB", 7'025'000, "CW", "40 /CW "},
      {"band back, mode still away", "", 21'025'000, "USB", 7'025'000, "USB", "40 /SSB"},
      {"never back: both follow", "", 21'025'000, "USB", 21'030'000, "USB", "15 /SSB"},
      {"band away, then onto the band chosen by hand", "80", 21'025'000, "CW", 3'550'000, "CW", "80 /CW "},
      {"band away, then out of every band", "", 21'025'000, "CW", 10'125'000, "CW", "40 /CW "},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.note);
    RigProgram e;
    std::vector<std::string> notes;
    e.tune(7'025'000, "CW").then([] {});
    e.note(notes);
    if (*c.by_hand != '\0') e.script().alt('b').keys(std::string(c.by_hand) + "\r");
    e.script().keys("w1aw\r2a");
    e.tune(c.away_hertz, c.away_mode).then([] {});
    e.tune(c.back_hertz, c.back_mode).then([] {});
    e.script().keys("\rct\r").then([] {}).then([] {}).then([] {});
    e.note(notes);
    EXPECT_EQ(Flow::kStop, e.run());
    EXPECT_EQ((std::vector<std::string>{"40 /CW ", c.after}), notes);
  }
}

// A reading that the rig gave long ago (it stopped answering in time, or
// drips its answers) is told as stale, bright, and followed no more; a fresh
// answer is followed again.
TEST(RigWork, AStaleReadingIsToldAndNotFollowed) {
  using std::chrono::milliseconds;
  RigProgram e;
  std::vector<std::string> notes, rows, looks;
  auto look = [&] {
    notes.push_back(e.band_mode());
    rows.push_back(e.rig_cells());
    looks.push_back(row_attributes(e.session.console(), kLinkRow, kLinkRigColumn, 78).substr(0, 1));
  };
  e.tune(7'025'000, "CW").then([] {}).then(look);
  e.script().then([&] { e.rig.age(kRigReadingStaleAfter - milliseconds(1)); }).then(look);
  e.script().then([&] { e.rig.age(kRigReadingStaleAfter); }).then(look);
  // A new answer that was already old when it came: shown, not followed.
  e.script()
      .then([&] {
        e.rig.tune(21'025'000, "USB");
        e.rig.age(milliseconds(5000));
      })
      .then([] {})
      .then(look);
  e.script().then([&] { e.rig.age(milliseconds(200)); }).then([] {}).then([] {}).then(look);
  EXPECT_EQ(Flow::kStop, e.run());
  EXPECT_EQ((std::vector<std::string>{"40 /CW ", "40 /CW ", "40 /CW ", "40 /CW ", "15 /SSB"}), notes);
  EXPECT_EQ((std::vector<std::string>{pad("Rig: 7025.0 kHz CW", 37), pad("Rig: 7025.0 kHz CW", 37),
                                      pad("Rig: stale, was 7025.0 kHz CW", 37),
                                      pad("Rig: stale, was 21025.0 kHz SSB", 37), pad("Rig: 21025.0 kHz SSB", 37)}),
            rows);
  EXPECT_EQ((std::vector<std::string>{".", ".", "B", "B", "."}), looks);
}

TEST(RigWork, TheLinkRowTellsWhatTheLinkRead) {
  RigProgram e;
  std::vector<std::string> rows, looks;
  auto look = [&] {
    rows.push_back(e.rig_cells());
    looks.push_back(row_attributes(e.session.console(), kLinkRow, kLinkRigColumn, 78));
  };
  e.script().then([] {}).then(look);  // before the first reading
  e.tune(14'025'000, "CW").then([] {}).then(look);
  e.script().then([&] { e.rig.lose(RigProblem::kRefused); }).then(look);
  e.script().then([&] { e.rig.lose(RigProblem::kNoAnswer); }).then(look);
  EXPECT_EQ(Flow::kStop, e.run());
  EXPECT_EQ((std::vector<std::string>{pad("Rig: connecting", 37), pad("Rig: 14025.0 kHz CW", 37),
                                      pad("Rig: not reached (refused)", 37), pad("Rig: not reached (no answer)", 37)}),
            rows);
  EXPECT_EQ(std::string(37, '.'), looks[1]);
  EXPECT_EQ(std::string(37, 'B'), looks[2]);  // bright while the band and mode are by hand
  EXPECT_EQ(std::string(kLinkHubWidth, ' '), e.text(kLinkRow, kLinkHubColumn, kLinkHubColumn + kLinkHubWidth - 1));
}

TEST(RigWords, EachReadingInAFewWords) {
  auto reached = [](uint64_t hertz, const char* mode) {
    RigReading r;
    r.state = RigLinkState::kReached;
    r.frequency_hertz = hertz;
    r.mode = mode;
    return r;
  };
  auto aged = [](RigReading r, int milliseconds) {
    r.age = std::chrono::milliseconds(milliseconds);
    return r;
  };
  RigReading lost;
  lost.state = RigLinkState::kNotReached;
  lost.problem = RigProblem::kCannotOpen;
  const struct {
    RigReading reading;
    const char* words;
    bool alarm;
  } kCases[] = {
      {RigReading(), "Rig: connecting", false},
      {lost, "Rig: not reached (cannot open port)", true},
      {reached(14'025'000, "CW"), "Rig: 14025.0 kHz CW", false},
      {reached(14'025'099, "CWR"), "Rig: 14025.0 kHz CW", false},      // cut to 100 Hz
      {reached(1'800'000, "LSB"), "Rig: 1800.0 kHz SSB", false},       // the lowest edge
      {reached(1'300'000'000, "FM"), "Rig: 1300000.0 kHz FM", false},  // the highest
      {reached(14'070'000, "PKTUSB"), "Rig: 14070.0 kHz DIG", false},
      {reached(14'025'000, ""), "Rig: 14025.0 kHz", false},  // a rig that tells no mode
      {reached(14'070'000, "FAX"), "Rig: 14070.0 kHz FAX, no mode", false},
      {reached(10'125'000, "USB"), "Rig: 10125.0 kHz SSB, no band", false},
      {reached(5'330'500, "DSB"), "Rig: 5330.5 kHz DSB, no band or mode", false},
      {reached(0, ""), "Rig: 0.0 kHz, no band", false},
      {aged(reached(14'070'000, "FAX"), 3000), "Rig: stale, was 14070.0 kHz FAX", true},
      {aged(reached(50'125'000, ""), 60000), "Rig: stale, was 50125.0 kHz", true},
      {aged(reached(14'025'000, "CW"), 2999), "Rig: 14025.0 kHz CW", false},
      {aged(lost, 60000), "Rig: not reached (cannot open port)", true},
  };
  for (const auto& c : kCases) {
    const RigWords words = rig_words(c.reading);
    EXPECT_EQ(c.words, words.text);
    EXPECT_EQ(c.alarm, words.alarm) << c.words;
    EXPECT_LE(words.text.size(), static_cast<size_t>(kLinkRigWidth)) << c.words;
  }
}

}  // namespace
