// The score summary: the table in place of the panel, cell by cell, for both
// editions; the count of the current log; sums past 16 bits.
#include "reports/score.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "screen/primitives.h"
#include "support/screen_text.h"
#include "support/session.h"
#include "text.h"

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

const char kZeroCw[] = "0     0     0     0     0     0     0     0       2     5         0";

struct ExampleCase {
  const Edition* edition;
  int power;
  const char *name, *cw, *ssb, *fm, *dig, *total;
};

class ScoreExample : public ::testing::TestWithParam<ExampleCase> {};

// 120 CW contacts on 20 m (the current log, not saved yet), 30 CW on 40 m
// and 45 SSB on 20 m from the settings.
TEST_P(ScoreExample, TableCellByCell) {
  const ExampleCase& c = GetParam();
  Session t(*c.edition);
  State& s = t.state;
  s.EFILE.CTX[kBand40][kCw] = 30;
  s.EFILE.CTX[kBand20][kSsb] = 45;
  s.EFILE.POWER = 7;  // whatever the file brought
  s.K = 120;
  MSG2SCR(s, std::string(80, 'x').c_str(), 15, 1, 25);
  MSG2SCR(s, "Last 8 Contacts", 15, 33, 8);
  const std::string row9 = row_text(t.console(), 9), row18 = row_text(t.console(), 18);

  SCORE(s);

  EXPECT_EQ(120, s.EFILE.CTX[kBand20][kCw]);
  EXPECT_EQ(c.power, s.EFILE.POWER);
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
    ::testing::Values(ExampleCase{&QRP_EDITION, 5, "qrp",
                                  "0     0     30    120   0     0     0     150     2     5      1500",
                                  "0     0     0     45    0     0     0     45      1     5       225",
                                  "0     0     0     0     0     0     0     0       1     5         0",
                                  "0     0     0     0     0     0     0     0       2     5         0", "   1725"},
                      ExampleCase{&STANDARD_EDITION, 2, "standard",
                                  "0     0     30    120   0     0     0     150     2     2       600",
                                  "0     0     0     45    0     0     0     45      1     2        90",
                                  "0     0     0     0     0     0     0     0       1     2         0",
                                  "0     0     0     0     0     0     0     0       2     2         0", "    690"}),
    [](const ::testing::TestParamInfo<ExampleCase>& param_info) { return std::string(param_info.param.name); });

TEST(Score, NoContactsAnywhereShowsZeros) {
  Session t;
  SCORE(t.state);
  expect_row(t.console(), 12, mode_row("CW", kZeroCw));
  expect_row(t.console(), 15, mode_row("DIG", kZeroCw));
  expect_row(t.console(), 17, total_row("      0"));
  for (int b = 0; b < kBandCount; ++b)
    for (int m = 0; m < kModeCount; ++m) EXPECT_EQ(0, t.state.EFILE.CTX[b][m]);
}

// 5000 DIG contacts in the QRP edition earn 50000 points, past what 16 bits
// hold: the points column widens to the panel's edge.
TEST(Score, ModePast16BitsIsScoredRight) {
  Session t;
  t.state.EFILE.CTX[kBand160][kDig] = 5000;
  SCORE(t.state);
  expect_row(t.console(), 15, mode_row("DIG", "5000  0     0     0     0     0     0     5000    2     5      50000"));
  expect_row(t.console(), 17, total_row("  50000"));
}

// With five-digit counts a line would be longer than the panel is wide: it
// gives up blanks of its widest gaps, keeps every digit, and the row below
// keeps its own text.
TEST(Score, LineTooLongForThePanelNarrowsItsGaps) {
  Session t;
  t.state.EFILE.CTX[kBand160][kCw] = 10000;
  SCORE(t.state);
  expect_row(t.console(), 12, mode_row("CW", "10000  0     0     0     0     0     0     10000    2    5    100000"));
  expect_row(t.console(), 13, mode_row("SSB", "0     0     0     0     0     0     0     0       1     5         0"));
  expect_row(t.console(), 17, total_row(" 100000"));
}

// A Band or Mode field that names no entry of its table stores no count: the
// settings' counts are scored as they are.
TEST(Score, UnknownBandStoresNoCount) {
  Session t;
  State& s = t.state;
  copy_text(s.FIELD[F_BAND].STRBUF, "6");
  s.EFILE.CTX[kBand20][kCw] = 3;
  s.K = 50;
  SCORE(s);
  EXPECT_EQ(3, s.EFILE.CTX[kBand20][kCw]);
  expect_row(t.console(), 17, total_row("     30"));
}

// The count goes to the cell of the current band and mode, wherever it is.
TEST(Score, CountOfTheCurrentLogGoesToItsCell) {
  Session t(STANDARD_EDITION);
  State& s = t.state;
  copy_text(s.FIELD[F_BAND].STRBUF, "02");
  copy_text(s.FIELD[F_MODE].STRBUF, "FM");
  s.K = 12;
  SCORE(s);
  EXPECT_EQ(12, s.EFILE.CTX[6][2]);
  expect_row(t.console(), 14, mode_row("FM", "0     0     0     0     0     0     12    12      1     2        24"));
  expect_row(t.console(), 17, total_row("     24"));
}

}  // namespace
