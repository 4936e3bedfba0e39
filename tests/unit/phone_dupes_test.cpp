// Phone is one mode for dupes: a call typed on SSB is looked up in the FM log
// of the same band as well, and on FM in the SSB log; a contact there is
// shown as the dupe it is, with the band and mode of its log. Not across
// bands; CW and DIG stay apart.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "base/text.h"
#include "commands/log_changes.h"
#include "domain/logs/program_files.h"
#include "domain/reports/sister_calls.h"
#include "entry/entry_loop.h"
#include "platform/keys.h"
#include "submission_fixture.h"
#include "support/entry_fixture.h"
#include "support/screen_text.h"
#include "support/session.h"

namespace {

using submission_test::log_bytes;
using submission_test::RecordContact;

// Without the blanks at its end.
std::string trimmed(const std::string& text) { return text.substr(0, text.find_last_not_of(' ') + 1); }
std::string padded(const std::string& text, size_t width) { return text + std::string(width - text.size(), ' '); }

// Writes the log of a band and mode holding `calls`, one a minute from 18:30.
void write_log(Session& t, const char* band, const char* mode, const std::vector<std::string>& calls) {
  std::vector<RecordContact> contacts;
  for (size_t i = 0; i < calls.size(); ++i) {
    RecordContact c;
    c.call = calls[i];
    c.minute = 30 + static_cast<int>(i);
    contacts.push_back(c);
  }
  t.folder.write(log_file_name(band, mode, LogFileKind::kLog), log_bytes(contacts));
}

// Journals a contact of `call` into the log of a band and mode, as a running
// program that logged it and never saved that log would leave it.
void journal_contact(Session& t, const char* band, const char* mode, const char* call) {
  State writer(t.platform, kQrpEdition);
  copy_text(writer.form.fields[kBandField].text, band);
  copy_text(writer.form.fields[kModeField].text, mode);
  load_current_log(writer);
  LoggedContact c{};
  copy_text(c.CALL, call);
  copy_text(c.CLASS, "3A");
  copy_text(c.SECTION, "WI");
  c.OUTHR = 19;
  c.OUTMM = 6;
  c.OUTDD = 28;
  c.OUTYY = 126;
  ASSERT_TRUE(journal_logged(writer, c));
}

// The folder of every test here: logs of 20 and 40 m in all modes.
void write_logs(Session& t) {
  write_log(t, "20", "FM", {"W1AW", "K1AR"});
  journal_contact(t, "20", "FM", "AB1C");  // in the journal only
  write_log(t, "20", "SSB", {"W2SSB"});
  write_log(t, "40", "FM", {"K4AA"});
  write_log(t, "40", "SSB", {"W4SSB"});
  write_log(t, "20", "CW", {"N5CW"});
  write_log(t, "20", "DIG", {"N5DIG", "N5CW"});
}

TEST(SisterCalls, TheOtherPhoneLogOfTheSameBandOnly) {
  const struct {
    const char* band;
    const char* mode;
    std::vector<std::string> dupes;      // found, each in the log of `sister`
    const char* sister;                  // the mode of their log
    std::vector<std::string> not_dupes;  // not found
  } cases[] = {
      {"20", "SSB", {"W1AW", "K1AR", "AB1C"}, "FM", {"W2SSB", "K4AA", "W4SSB", "N5CW", "N5DIG", "w1aw"}},
      {"20", "FM", {"W2SSB"}, "SSB", {"W1AW", "AB1C", "W4SSB", "N5CW"}},
      {"40", "SSB", {"K4AA"}, "FM", {"W1AW", "W4SSB", "W2SSB"}},
      {"40", "FM", {"W4SSB"}, "SSB", {"K4AA", "W2SSB"}},
      {"20", "CW", {}, "", {"N5DIG", "N5CW", "W1AW"}},
      {"20", "DIG", {}, "", {"N5CW", "N5DIG", "W1AW"}},
      {"17", "SSB", {}, "", {"W1AW"}},  // a band of no list reads nothing
  };
  Session t;
  write_logs(t);
  const std::vector<uint8_t> journal = t.folder.read("fd20FM.buf");
  ASSERT_FALSE(journal.empty());
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.band) + " " + c.mode);
    SisterCalls sister;
    EXPECT_TRUE(sister.load(t.platform, c.band, c.mode).empty());
    for (const std::string& call : c.dupes) {
      const std::optional<WorkedElsewhere> worked = sister.find(call);
      ASSERT_TRUE(worked.has_value()) << call;
      EXPECT_STREQ(call.c_str(), worked->contact.CALL);
      EXPECT_EQ(c.band, worked->band);
      EXPECT_EQ(c.sister, worked->mode);
    }
    for (const std::string& call : c.not_dupes) EXPECT_FALSE(sister.find(call).has_value()) << call;
    EXPECT_EQ(c.dupes.size(), sister.size());
  }
  // Read only: the journal is as it was.
  EXPECT_EQ(journal, t.folder.read("fd20FM.buf"));
}

// A load forgets the sister log read before; one that cannot be read is
// named, its calls are not found, and the operator is told on row 25.
TEST(SisterCalls, ALoadReplacesWhatWasReadAndNamesALogThatCannotBeRead) {
  Session t;
  write_logs(t);
  SisterCalls sister;
  sister.load(t.platform, "20", "SSB");
  ASSERT_TRUE(sister.find("W1AW").has_value());
  EXPECT_TRUE(sister.load(t.platform, "20", "CW").empty());
  EXPECT_FALSE(sister.find("W1AW").has_value());

  t.folder.write("fd40FM.buf", std::vector<uint8_t>(40, 0xEE));  // no journal of that log
  EXPECT_TRUE(sister.load(t.platform, "40", "SSB").empty());
  EXPECT_TRUE(sister.find("K4AA").has_value());  // the log is read; the damaged journal is left out

  ASSERT_EQ(0, ::unlink(t.folder.file("fd40FM.log").c_str()));
  ASSERT_EQ(0, ::mkdir(t.folder.file("fd40FM.log").c_str(), 0755));
  const std::vector<std::string> trouble = sister.load(t.platform, "40", "SSB");
  ASSERT_EQ(1u, trouble.size());
  EXPECT_EQ("fd40FM.log: Is a directory: its phone dupes are not seen", trouble[0]);
  EXPECT_EQ(0u, sister.size());

  copy_text(t.state.form.fields[kBandField].text, "40");
  copy_text(t.state.form.fields[kModeField].text, "SSB");
  load_current_log(t.state);
  EXPECT_EQ(trouble[0], trimmed(row_bytes(t.console(), 25)));
}

// The screen of an entry loop on one band and mode.
struct PhoneEntry {
  PhoneEntry(const char* band, const char* mode) {
    write_logs(session);
    copy_text(session.state.form.fields[kBandField].text, band);
    copy_text(session.state.form.fields[kModeField].text, mode);
    load_current_log(session.state);
    show_main_screen(session);
  }
  ScriptedPlatform& keys(const std::string& bytes) { return session.platform.keys(bytes); }
  std::string text(int row, int first, int last) { return row_bytes(session.console(), row, first, last); }
  std::string attrs(int row, int first, int last) { return row_attributes(session.console(), row, first, last); }
  Flow run() { return run_entry_loop(session.state); }
  Session session;
};

std::string line_of(int first, int last, std::initializer_list<std::pair<int, std::string>> texts) {
  std::string line(static_cast<size_t>(last - first + 1), ' ');
  for (const auto& [column, text] : texts) line.replace(static_cast<size_t>(column - first), text.size(), text);
  return line;
}

// The display of a call worked on FM while SSB is in use, cell by cell: as
// a dupe of the log in use, with the band and mode of its log on row 16 and
// that log named in the box; any key, E and D included, goes back to Search.
TEST(PhoneDupes, AnFmContactIsShownAsADupeOnSsb) {
  PhoneEntry e("20", "SSB");
  int bells = -1;
  e.keys("w1aw\r").then([&] {
    bells = e.session.console().bells();
    EXPECT_EQ("Dupe! ", e.text(22, 3, 8));
    EXPECT_EQ("BBBBBB", e.attrs(22, 3, 8));
    EXPECT_EQ(std::string(11, ' '), e.text(22, 16, 26));
    EXPECT_EQ("Worked W1AW", e.text(12, 34, 44));
    EXPECT_EQ(".......BBBB", e.attrs(12, 34, 44));
    EXPECT_EQ("\xD5\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xB8", e.text(10, 66, 76));
    EXPECT_EQ("\xB3in the   \xB3", e.text(11, 66, 76));
    EXPECT_EQ(
        "\xB3"
        "FM log   \xB3",
        e.text(12, 66, 76));
    EXPECT_EQ("...........", e.attrs(11, 66, 76));
    EXPECT_EQ("...........", e.attrs(12, 66, 76));
    EXPECT_EQ("...kkkkk...", e.attrs(14, 66, 76));
    EXPECT_EQ(line_of(3, 76,
                      {{3, "06-27-26"},
                       {13, "18:30:00"},
                       {23, "W1AW"},
                       {35, "1D"},
                       {41, "NH"},
                       {47, "20"},
                       {52, "FM"},
                       {57, "L-"},
                       {59, "N0LG"},
                       {68, "O-"},
                       {70, "N0OP"}}),
              e.text(16, 3, 76));
    EXPECT_EQ(std::string(74, 'R'), e.attrs(16, 3, 76));
  });
  std::string status_after_e, row12_after_e;
  e.keys("e").then([&] {
    status_after_e = e.text(22, 3, 8);
    row12_after_e = e.text(12, 3, 78);
  });
  // A dupe of the journal only, dismissed with D; then a call of the 40 m
  // FM log is new here.
  std::string journal_dupe, other_band;
  e.keys("ab1c\r").then([&] { journal_dupe = e.text(16, 23, 26) + " " + e.text(16, 47, 53); });
  e.keys("d");
  e.keys("k4aa\r").then([&] { other_band = e.text(22, 3, 8); });
  const std::vector<uint8_t> fm_log = e.session.folder.read("fd20FM.log");
  const std::vector<uint8_t> fm_journal = e.session.folder.read("fd20FM.buf");
  e.run();
  EXPECT_EQ(1, bells);
  EXPECT_EQ("Search", status_after_e);
  EXPECT_EQ(std::string(76, ' '), row12_after_e);  // the panel of the log in use: W2SSB on row 17 alone
  EXPECT_EQ("AB1C 20   FM", journal_dupe);
  EXPECT_EQ("2     ", other_band);                         // the serial number of a new contact, after W2SSB
  EXPECT_EQ(1, e.session.state.list.counted());            // W2SSB alone: nothing logged here
  EXPECT_EQ(fm_log, e.session.folder.read("fd20FM.log"));  // nothing edited or deleted there
  EXPECT_EQ(fm_journal, e.session.folder.read("fd20FM.buf"));
}

// At the GOTA station the worked display says whose log the earlier
// contact is in, for a dupe of the log in use and of its sister log alike;
// at the main station with no hub, row 13 stays blank as ever.
TEST(PhoneDupes, TheWorkedDisplayOfTheGotaStationSaysSo) {
  const struct {
    const char* gota_call;
    const char* typed;
    const char* words;
  } kCases[] = {
      {"", "w2ssb\r", ""},
      {"", "w1aw\r", ""},
      {"W9GTA", "w2ssb\r", "logged by GOTA W9GTA"},
      {"W9GTA", "w1aw\r", "logged by GOTA W9GTA"},
      {"KD9ABC/9", "w1aw\r", "logged by GOTA KD9ABC/9"},
  };
  for (const auto& c : kCases) {
    PhoneEntry e("20", "SSB");
    e.session.state.gota_call = c.gota_call;
    std::string dupe, row13, attributes;
    e.keys(c.typed).then([&] {
      dupe = e.text(22, 3, 8);
      row13 = e.text(13, 34, 65);
      attributes = e.attrs(13, 34, 65);
    });
    e.keys("\r");
    e.run();
    EXPECT_EQ("Dupe! ", dupe) << c.typed;
    EXPECT_EQ(line_of(34, 65, {{34, c.words}}), row13) << c.gota_call << " " << c.typed;
    EXPECT_EQ(std::string(32, '.'), attributes) << c.gota_call << " " << c.typed;
  }
}

// The sister log is read again whenever the log in use changes: a contact
// just logged on SSB is a dupe on FM after Alt-M, and after Alt-B the calls
// of the new band's sister log count, those of the old band's no more.
TEST(PhoneDupes, ABandOrModeChangeReadsTheNewSisterLog) {
  PhoneEntry e("20", "SSB");
  std::string on_fm, on_fm_mode, on_40_new, on_40_dupe, on_40_cw;
  e.keys("k9new\r2a\rct\r");
  e.session.platform.alt('m').key(27).keys("fm\r");
  e.keys("k9new\r").then([&] {
    on_fm = e.text(22, 3, 8);
    on_fm_mode = e.text(16, 23, 27) + e.text(16, 47, 54);
  });
  e.keys("\r");
  e.session.platform.alt('b').key(27).keys("40\r");
  e.keys("w2ssb\r").then([&] { on_40_new = e.text(22, 3, 8); });
  e.keys("\x1b\x1b");  // abandoned at the Class field
  e.keys("w4ssb\r").then([&] { on_40_dupe = e.text(22, 3, 8) + " " + e.text(16, 47, 54); });
  e.keys("\r");
  e.session.platform.alt('m').key(27).keys("cw\r");
  e.keys("k4aa\r").then([&] { on_40_cw = e.text(22, 3, 8); });
  e.run();
  EXPECT_EQ("Dupe! ", on_fm);
  EXPECT_EQ("K9NEW20   SSB", on_fm_mode);
  EXPECT_EQ("2     ", on_40_new);  // on 40 m FM W2SSB (of 20 m SSB) is new, after K4AA
  EXPECT_EQ("Dupe!  40   SSB", on_40_dupe);
  EXPECT_EQ("1     ", on_40_cw);  // K4AA of 40 m FM is no dupe on CW
}

// A call in the sister log twice is shown with its earliest contact there,
// the one that makes the new one a dupe; on the new bands as on the first.
TEST(PhoneDupes, TheEarliestContactOfTheSisterLogIsShown) {
  const struct {
    const char* band;
    const char* mode;    // in use
    const char* sister;  // holds the calls, one a minute from 18:30
    std::vector<std::string> calls;
    const char* typed;
  } cases[] = {
      {"20", "SSB", "FM", {"W1AW", "K1AR", "W1AW"}, "W1AW"},
      {"15", "FM", "SSB", {"K2AA", "W2AA", "W2AA"}, "W2AA"},
      {"SAT", "FM", "SSB", {"K5SAT", "K5SAT"}, "K5SAT"},
      {"06", "SSB", "FM", {"N6XX", "K1AR", "K6YY", "N6XX"}, "N6XX"},
  };
  for (const auto& c : cases) {
    PhoneEntry e(c.band, c.mode);
    write_log(e.session, c.band, c.sister, c.calls);
    load_current_log(e.session.state);
    size_t first = 0;
    while (c.calls[first] != c.typed) ++first;
    char earliest[16];
    std::snprintf(earliest, sizeof earliest, "18:%02d:00", 30 + static_cast<int>(first));
    std::string shown;
    e.keys(std::string(c.typed) + "\r").then([&] {
      shown = e.text(22, 3, 8) + e.text(16, 13, 20) + " " + trimmed(e.text(16, 23, 34)) + " " + e.text(16, 47, 55);
    });
    e.run();
    EXPECT_EQ("Dupe! " + std::string(earliest) + " " + c.typed + " " + padded(c.band, 5) + padded(c.sister, 4), shown)
        << c.band << " " << c.mode;
  }
}

}  // namespace
