// The Cabrillo header: the lines in the template's order with the club's
// facts, today's header when the club gives none, the operators in lines a
// log checker reads, the bonus points in the soapbox; the score summary's
// bonus line.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "domain/rules/cabrillo_header.h"
#include "domain/rules/club_file.h"
#include "domain/rules/score_bonus.h"

namespace {

CabrilloStation fixture_station() {
  CabrilloStation station;
  station.created_by = "qvorak 1.1";
  station.call = "W9FD";
  station.section = "WI";
  station.power_multiplier = 5;
  station.claimed_score = 85;
  station.logged_operators = {"N9XX", "K9ABC", "W9FD", "K9ABC", ""};
  return station;
}

std::string read_text(const std::string& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The lines of the golden Cabrillo log before its first QSO line.
std::string golden_header(const std::string& name) {
  std::ifstream in(std::string(GOLDEN_DIR) + "/submission/" + name);
  std::string header;
  for (std::string line; std::getline(in, line) && line.compare(0, 4, "QSO:") != 0;) header += line + "\n";
  return header;
}

// The fixture folder's club file gives the header of the golden logs.
TEST(RulesCabrilloHeader, TheFixturesClubFileGivesTheGoldenHeader) {
  const ClubRead club =
      read_club(read_text(std::string(FIXTURE_DIR) + "/submission/logs/vorak.club"), "vorak.club", {});
  ASSERT_TRUE(club.ok()) << club.errors.front();
  const std::string golden = golden_header("qvorak.cab");
  ASSERT_NE("", golden);
  CabrilloStation qrp = fixture_station();
  qrp.claimed_score = 85 + 150;
  EXPECT_EQ(golden, cabrillo_header(qrp, club.facts));

  CabrilloStation standard = fixture_station();
  standard.created_by = "vorak 1.1";
  standard.power_multiplier = 2;
  standard.claimed_score = 34 + 150;
  EXPECT_EQ(golden_header("vorak.cab"), cabrillo_header(standard, club.facts));
}

// Without club facts only the station, its edition's power and the score.
TEST(RulesCabrilloHeader, WithoutClubFactsTheStationAlone) {
  EXPECT_EQ(
      "START-OF-LOG: 3.0\n"
      "CREATED-BY: qvorak 1.1\n"
      "CONTEST: ARRL-FD\n"
      "CALLSIGN: W9FD\n"
      "LOCATION: WI\n"
      "CATEGORY-POWER: QRP\n"
      "CLAIMED-SCORE: 85\n"
      "OPERATORS: K9ABC N9XX W9FD\n",
      cabrillo_header(fixture_station(), ClubFacts{}));
}

TEST(RulesCabrilloHeader, EveryKeyInTheTemplatesOrder) {
  const ClubRead club = read_club(
      "CLUB: Example Valley Amateur Radio Club\n"
      "BONUS: 100 100% emergency power\n"
      "EMAIL: fd@example.org\n"
      "OPERATORS: W9FD K9ABC N9XX/M\n"
      "SOAPBOX: Two tents, one generator\n"
      "ADDRESS: 12 Main Street\n"
      "ADDRESS: Springfield, WI 53000\n"
      "NAME: Pat Example\n"
      "CATEGORY-POWER: QRP\n"
      "CATEGORY-TRANSMITTER: TWO\n"
      "CATEGORY-STATION: PORTABLE\n"
      "CATEGORY-OPERATOR: MULTI-OP\n"
      "BONUS: 50 Web submission\n",
      "vorak.club", {});
  ASSERT_TRUE(club.ok());
  CabrilloStation station = fixture_station();
  station.logged_operators.push_back("AA1AA");
  station.claimed_score = 17 * 5 + 150;
  EXPECT_EQ(
      "START-OF-LOG: 3.0\n"
      "CREATED-BY: qvorak 1.1\n"
      "CONTEST: ARRL-FD\n"
      "CALLSIGN: W9FD\n"
      "LOCATION: WI\n"
      "CATEGORY-OPERATOR: MULTI-OP\n"
      "CATEGORY-STATION: PORTABLE\n"
      "CATEGORY-TRANSMITTER: TWO\n"
      "CATEGORY-POWER: QRP\n"
      "CLAIMED-SCORE: 235\n"
      "CLUB: Example Valley Amateur Radio Club\n"
      "NAME: Pat Example\n"
      "ADDRESS: 12 Main Street\n"
      "ADDRESS: Springfield, WI 53000\n"
      "EMAIL: fd@example.org\n"
      "OPERATORS: W9FD K9ABC N9XX/M AA1AA N9XX\n"
      "SOAPBOX: Two tents, one generator\n"
      "SOAPBOX: Bonus 100: 100% emergency power\n"
      "SOAPBOX: Bonus 50: Web submission\n"
      "SOAPBOX: Bonus points in all: 150\n",
      cabrillo_header(station, club.facts));
}

// The OPERATORS lines of a header, each ended by '|'.
std::string operator_lines(const std::vector<std::string>& logged, const ClubFacts& club = {}) {
  CabrilloStation station = fixture_station();
  station.logged_operators = logged;
  std::istringstream in(cabrillo_header(station, club));
  std::string operators;
  for (std::string line; std::getline(in, line);) {
    EXPECT_LE(line.size(), 75u) << line;
    if (line.compare(0, 11, "OPERATORS: ") == 0) operators += line + "|";
  }
  return operators;
}

TEST(RulesCabrilloHeader, ManyOperatorsGoOnLinesOfSeventyFive) {
  std::vector<std::string> twelve;
  for (int i = 0; i < 12; ++i) twelve.push_back(std::string("K9AA") + static_cast<char>('A' + i));
  EXPECT_EQ(
      "OPERATORS: K9AAA K9AAB K9AAC K9AAD K9AAE K9AAF K9AAG K9AAH K9AAI K9AAJ|"
      "OPERATORS: K9AAK K9AAL|",
      operator_lines(twelve));
  // A line of exactly 75 characters is full, not too long.
  const std::vector<std::string> full = {"K9AAA/A", "K9AAB/A", "K9AAC/A",  "K9AAD/A", "K9AAE/A",
                                         "K9AAF/A", "K9AAG/A", "K9AAH/AA", "K9AAI/A"};
  const std::string lines = operator_lines(full);
  EXPECT_EQ(
      "OPERATORS: K9AAA/A K9AAB/A K9AAC/A K9AAD/A K9AAE/A K9AAF/A K9AAG/A K9AAH/AA|"
      "OPERATORS: K9AAI/A|",
      lines);
  EXPECT_EQ(75u + 1, lines.find('|') + 1);
  EXPECT_EQ("", operator_lines({})) << "no operator: no OPERATORS line";
}

// Every key at its longest still gives lines that a log checker reads whole.
TEST(RulesCabrilloHeader, TheLongestValuesFitSeventyFiveColumns) {
  const std::string club_file =
      "CATEGORY-OPERATOR: SINGLE-OP\nCATEGORY-STATION: PORTABLE\n"
      "CATEGORY-TRANSMITTER: UNLIMITED\nCATEGORY-POWER: QRP\n"
      "CLUB: " +
      std::string(60, 'c') + "\nNAME: " + std::string(60, 'n') + "\nADDRESS: " + std::string(45, 'a') +
      "\nEMAIL: " + std::string(50, 'e') + "@" + std::string(9, 'h') + "\nOPERATORS: " + std::string(9, 'K') + "1" +
      "\nSOAPBOX: " + std::string(64, 's') + "\nBONUS: 9999 " + std::string(54, 'b') + "\n";
  const ClubRead club = read_club(club_file, "vorak.club", {});
  ASSERT_TRUE(club.ok());
  CabrilloStation station = fixture_station();
  station.claimed_score = 9999999999;
  std::istringstream in(cabrillo_header(station, club.facts));
  size_t longest = 0;
  for (std::string line; std::getline(in, line);) {
    EXPECT_LE(line.size(), 75u) << line;
    longest = std::max(longest, line.size());
  }
  EXPECT_EQ(75u, longest) << "the bonus line is the longest";
}

TEST(RulesScoreBonus, TheLineUnderTheTotal) {
  EXPECT_EQ("", score_bonus_text(0, 1725)) << "no bonus claimed: the summary as it always was";
  const std::string text = score_bonus_text(350, 2075);
  EXPECT_EQ(" Bonus Points     350  Claimed Score     2075 ", text);
  ASSERT_EQ(46u, text.size()) << "columns 33 to 78";
  // The claimed score stands right under the total, columns 71 to 77.
  EXPECT_EQ("   2075", text.substr(71 - 33, 7));
}

}  // namespace
