// The score summary: the table in place of the panel, cell by cell, for both
// editions; the count of the current log; sums past 16 bits.
#include "domain/reports/score.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "base/text.h"
#include "commands/log_changes.h"
#include "commands/score_screen.h"
#include "domain/logs/journal.h"
#include "domain/logs/log_saving.h"
#include "screen/primitives.h"
#include "support/held_contacts.h"
#include "support/least_club_file.h"
#include "support/screen_text.h"
#include "support/session.h"
#include "unit/file_fixtures.h"
#include "unit/submission_fixture.h"

namespace {

constexpr int kBand160 = 0, kBand40 = 2, kBand20 = 3;
constexpr int kCw = 0, kSsb = 1, kDig = 3;

// One expected panel row, columns 3 to 78: characters and attribute letters.
struct Row {
  std::string chars = std::string(76, ' ');
  std::string attrs = std::string(76, '.');
  Row& put(int column, const std::string& text, char attr) {
    chars.replace(column - 3, text.size(), text);
    attrs.replace(column - 3, text.size(), std::string(text.size(), attr));
    return *this;
  }
};

void expect_row(const Console& console, int row, const Row& want) {
  EXPECT_EQ(want.chars, row_text(console, row, 3, 78)) << "row " << row;
  EXPECT_EQ(want.attrs, row_attributes(console, row, 3, 78)) << "row " << row;
}

Row heading() {
  return Row().put(3, "        160   80    40    20    15    10    02    Tc      Mx    Px    Score", 'B');
}

Row mode_row(const char* label, const std::string& line) { return Row().put(3, label, 'B').put(11, line, '.'); }

Row total_row(const std::string& total) {
  return Row()
      .put(6, "*** Bonus points NOT included in total score ***", '.')
      .put(23, "NOT", 'k')
      .put(58, "Total Score", 'B')
      .put(71, total, 'R');
}

// A log of `count` contacts in the folder.
void write_log(Session& t, const std::string& band, const std::string& mode, int count) {
  t.folder.write("fd" + band + mode + ".log", log_bytes(count));
}

const char kZeroCw[] = "0     0     0     0     0     0     0     0       2     5         0";

struct ExampleCase {
  const Edition* edition;
  int power;
  const char *name, *cw, *ssb, *fm, *dig, *total;
};

class ScoreExample : public ::testing::TestWithParam<ExampleCase> {};

// 120 CW contacts on 20 m (the current log), 30 CW on 40 m and 45 SSB on
// 20 m, as their files hold them.
TEST_P(ScoreExample, TableCellByCell) {
  const ExampleCase& c = GetParam();
  Session t(*c.edition);
  State& s = t.state;
  write_log(t, "20", "CW", 120);
  write_log(t, "40", "CW", 30);
  write_log(t, "20", "SSB", 45);
  s.settings.record.POWER = 7;  // whatever the file brought
  hold_contacts(s.list, 120);
  write_text(s.console, std::string(80, 'x').c_str(), 15, 1, 25);
  write_text(s.console, "Last 8 Contacts", 15, 33, 8);
  const std::string row9 = row_text(t.console(), 9), row18 = row_text(t.console(), 18);

  draw_score(s);

  EXPECT_EQ(120, s.settings.record.CTX[kBand20][kCw]);
  EXPECT_EQ(c.power, s.settings.record.POWER);
  expect_row(t.console(), 10, heading());
  expect_row(t.console(), 11, Row());
  expect_row(t.console(), 12, mode_row("CW", c.cw));
  expect_row(t.console(), 13, mode_row("SSB", c.ssb));
  expect_row(t.console(), 14, mode_row("FM", c.fm));
  expect_row(t.console(), 15, mode_row("DIG", c.dig));
  expect_row(t.console(), 16, Row());
  expect_row(t.console(), 17, total_row(c.total));

  EXPECT_EQ("Composite Score", row_text(t.console(), 8, 33, 47));
  EXPECT_EQ(std::string(15, 'B'), row_attributes(t.console(), 8, 33, 47));
  EXPECT_EQ(std::string(79, ' '), row_text(t.console(), 25, 1, 79));
  EXPECT_EQ(std::string(79, '.'), row_attributes(t.console(), 25, 1, 79));
  EXPECT_EQ("x", row_text(t.console(), 25, 80, 80));
  EXPECT_EQ(row9, row_text(t.console(), 9));
  EXPECT_EQ(row18, row_text(t.console(), 18));
}

INSTANTIATE_TEST_SUITE_P(
    Editions, ScoreExample,
    ::testing::Values(ExampleCase{&kQrpEdition, 5, "qrp",
                                  "0     0     30    120   0     0     0     150     2     5      1500",
                                  "0     0     0     45    0     0     0     45      1     5       225",
                                  "0     0     0     0     0     0     0     0       1     5         0",
                                  "0     0     0     0     0     0     0     0       2     5         0", "   1725"},
                      ExampleCase{&kStandardEdition, 2, "standard",
                                  "0     0     30    120   0     0     0     150     2     2       600",
                                  "0     0     0     45    0     0     0     45      1     2        90",
                                  "0     0     0     0     0     0     0     0       1     2         0",
                                  "0     0     0     0     0     0     0     0       2     2         0", "    690"}),
    [](const ::testing::TestParamInfo<ExampleCase>& param_info) { return std::string(param_info.param.name); });

// Once a band from 6 m up has a contact, every band has its column, from
// column 7, under a heading of every band; the total row is as before.
TEST(Score, EveryBandOnceOneFromSixMetresUpHasContacts) {
  Session t(kQrpEdition);
  write_log(t, "20", "CW", 120);
  write_log(t, "06", "CW", 3);
  write_log(t, "SAT", "FM", 1);
  write_log(t, "1G2", "DIG", 12);
  hold_contacts(t.state.list, 120);
  draw_score(t.state);
  const auto every_band_row = [](const char* label, const std::string& line) {
    return Row().put(3, label, 'B').put(7, line, '.');
  };
  expect_row(t.console(), 10,
             Row().put(3, "    160 80  40  20  15  10  02  06  222 432 902 1G2 SAT Tc    Mx Px   Score", 'B'));
  expect_row(t.console(), 11, Row());
  expect_row(t.console(), 12,
             every_band_row("CW", "0   0   0   120 0   0   0   3   0   0   0   0   0   123   2  5     1230"));
  expect_row(t.console(), 13,
             every_band_row("SSB", "0   0   0   0   0   0   0   0   0   0   0   0   0   0     1  5        0"));
  expect_row(t.console(), 14,
             every_band_row("FM", "0   0   0   0   0   0   0   0   0   0   0   0   1   1     1  5        5"));
  expect_row(t.console(), 15,
             every_band_row("DIG", "0   0   0   0   0   0   0   0   0   0   0   12  0   12    2  5      120"));
  expect_row(t.console(), 16, Row());
  expect_row(t.console(), 17, total_row("   1355"));
}

TEST(Score, NoContactsAnywhereShowsZeros) {
  Session t;
  draw_score(t.state);
  expect_row(t.console(), 12, mode_row("CW", kZeroCw));
  expect_row(t.console(), 15, mode_row("DIG", kZeroCw));
  expect_row(t.console(), 17, total_row("      0"));
  for (int b = 0; b < kStoredBandCount; ++b)
    for (int m = 0; m < kModeCount; ++m) EXPECT_EQ(0, t.state.settings.record.CTX[b][m]);
}

// 5000 DIG contacts in the QRP edition earn 50000 points, past what 16 bits
// hold: the points column widens to the panel's edge.
TEST(Score, ModePast16BitsIsScoredRight) {
  Session t;
  write_log(t, "160", "DIG", 5000);
  draw_score(t.state);
  expect_row(t.console(), 15, mode_row("DIG", "5000  0     0     0     0     0     0     5000    2     5      50000"));
  expect_row(t.console(), 17, total_row("  50000"));
}

// With five-digit counts a line would be longer than the panel is wide: it
// gives up blanks of its widest gaps, keeps every digit, and the row below
// keeps its own text.
TEST(Score, LineTooLongForThePanelNarrowsItsGaps) {
  Session t;
  write_log(t, "160", "CW", 10000);
  draw_score(t.state);
  expect_row(t.console(), 12, mode_row("CW", "10000  0     0     0     0     0     0     10000    2    5    100000"));
  expect_row(t.console(), 13, mode_row("SSB", "0     0     0     0     0     0     0     0       1     5         0"));
  expect_row(t.console(), 17, total_row(" 100000"));
}

// A Band or Mode field that names no entry of its table stores no count; the
// logs are scored as their files hold them.
TEST(Score, UnknownBandStoresNoCount) {
  Session t;
  State& s = t.state;
  copy_text(s.form.fields[kBandField].text, "6");
  s.settings.record.CTX[kBand20][kCw] = 3;
  write_log(t, "20", "CW", 3);
  hold_contacts(s.list, 50);
  draw_score(s);
  EXPECT_EQ(3, s.settings.record.CTX[kBand20][kCw]);
  expect_row(t.console(), 17, total_row("     30"));
}

// The count goes to the cell of the current band and mode, wherever it is.
TEST(Score, CountOfTheCurrentLogGoesToItsCell) {
  Session t(kStandardEdition);
  State& s = t.state;
  copy_text(s.form.fields[kBandField].text, "02");
  copy_text(s.form.fields[kModeField].text, "FM");
  write_log(t, "02", "FM", 12);
  hold_contacts(s.list, 12);
  draw_score(s);
  EXPECT_EQ(12, s.settings.record.CTX[6][2]);
  expect_row(t.console(), 14, mode_row("FM", "0     0     0     0     0     0     12    12      1     2        24"));
  expect_row(t.console(), 17, total_row("     24"));
}

// The summary counts what the files hold, each log's journal replayed, as a
// submission counts it: not the counts the settings recorded at the last save.
TEST(Score, CountsTheJournaledContactsOfEveryLog) {
  Session t;
  State& s = t.state;
  {
    // A run on 40 CW that logged three and deleted one since its log of two
    // was saved, then crashed.
    Session run;
    copy_text(run.state.form.fields[kBandField].text, "40");
    run.folder.write("fd40CW.log", log_bytes(2));
    load_current_log(run.state);
    for (int n = 3; n <= 5; ++n) {
      log_contact(run.state, numbered_contact(n));
      ASSERT_TRUE(journal_logged(run.state, *run.state.list.newest));
    }
    ASSERT_TRUE(run.state.own_journal.journal_deleted(run.state, 0));
    for (const char* name : {"fd40CW.log", "fd40CW.buf"}) t.folder.write(name, run.folder.read(name));
  }
  s.settings.record.CTX[kBand40][kCw] = 2;  // as that log was last saved
  draw_score(s);
  expect_row(t.console(), 12, mode_row("CW", "0     0     4     0     0     0     0     4       2     5        40"));
  expect_row(t.console(), 17, total_row("     40"));
  EXPECT_EQ(2, s.settings.record.CTX[kBand40][kCw]);
}

// A log that cannot be read counts as the settings recorded it, and row 25
// says which log that is.
TEST(Score, LogThatCannotBeReadCountsAsTheSettingsSay) {
  Session t;
  State& s = t.state;
  write_log(t, "40", "SSB", 3);
  t.platform.set_fault([](const std::string& op, const std::string& name) {
    return op == "read" && name == "fd40SSB.log" ? EACCES : 0;
  });
  s.settings.record.CTX[kBand40][kSsb] = 12;
  draw_score(s);
  expect_row(t.console(), 13, mode_row("SSB", "0     0     12    0     0     0     0     12      1     5        60"));
  EXPECT_EQ("fd40SSB.log: Permission denied; counted as the settings recorded it",
            row_text(t.console(), 25).substr(0, 67));
  EXPECT_EQ(std::string(80, 'R'), row_attributes(t.console(), 25));
}

// The bonus points of the club file stand after the total, on the panel's
// bottom border at columns 33 to 78, with the score claimed under the total;
// the table above and the rest of the border stay as they are.
TEST(Score, BonusPointsOfTheClubFileAfterTheTotal) {
  Session t;
  State& s = t.state;
  write_log(t, "20", "CW", 120);
  write_log(t, "40", "CW", 30);
  write_log(t, "20", "SSB", 45);
  t.folder.write_text("vorak.club", std::string(kLeastClubFile) +
                                        "BONUS: 100 100% emergency power\n"
                                        "BONUS: 50 Public location\n");
  write_text(s.console, std::string(80, '=').c_str(), kNormal, 1, 18);
  hold_contacts(s.list, 120);

  draw_score(s);

  expect_row(t.console(), 12, mode_row("CW", "0     0     30    120   0     0     0     150     2     5      1500"));
  expect_row(t.console(), 13, mode_row("SSB", "0     0     0     45    0     0     0     45      1     5       225"));
  expect_row(t.console(), 17, total_row("   1725"));
  EXPECT_EQ(std::string(32, '=') + " Bonus Points     150  Claimed Score     1875 ==", row_text(t.console(), 18));
  EXPECT_EQ(std::string(32, '.') + std::string(46, 'B') + "..", row_attributes(t.console(), 18));
  EXPECT_EQ(std::string(79, ' '), row_text(t.console(), 25, 1, 79)) << "no problem to tell";
}

// The summary takes only the bonus points of the club file: one without
// the keys that a Cabrillo log needs still claims them; a file with a bad
// line claims none, and row 25 names the file and the line.
TEST(Score, BonusPointsOfAClubFileWithTrouble) {
  {
    Session t;
    t.folder.write_text("vorak.club", "BONUS: 100 100% emergency power\n");
    draw_score(t.state);
    EXPECT_EQ(" Bonus Points     100  Claimed Score      100 ", row_text(t.console(), 18, 33, 78));
  }
  {
    Session t;
    t.folder.write_text("vorak.club", "BONUS: 100 100% emergency power\nBONUS: lots\n");
    const std::string row18 = row_text(t.console(), 18);
    draw_score(t.state);
    EXPECT_EQ(row18, row_text(t.console(), 18)) << "no bonus line";
    EXPECT_EQ("Bonus points left out: vorak.club: line 2: BONUS lots: points from 1 to 9999,",
              row_text(t.console(), 25).substr(0, 77));
  }
}

// Phone is one mode: a call worked on SSB and on FM of one band counts once,
// in the row of the log of the first contact in time; on another band it
// counts again. A repeat in one log counts once.
TEST(Score, PhoneCountsACallOncePerBand) {
  using submission_test::RecordContact;
  Session t;
  auto contact = [](const char* call, int hour) {
    RecordContact c;
    c.call = call;
    c.hour = hour;
    return c;
  };
  t.folder.write("fd20FM.log", submission_test::log_bytes({contact("K1AR", 18), contact("N5XX", 19)}));
  t.folder.write("fd20SSB.log", submission_test::log_bytes({contact("K1AR", 20), contact("W7ZZZ", 19)}));
  t.folder.write("fd40SSB.log", submission_test::log_bytes({contact("K1AR", 21), contact("K1AR", 22)}));
  draw_score(t.state);
  expect_row(t.console(), 13, mode_row("SSB", "0     0     1     1     0     0     0     2       1     5        10"));
  expect_row(t.console(), 14, mode_row("FM", "0     0     0     2     0     0     0     2       1     5        10"));
  expect_row(t.console(), 17, total_row("     20"));
}

}  // namespace
