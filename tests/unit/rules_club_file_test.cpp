// The club file and the command line's --set: good files read whole, every
// refusal named with its line, the keys the template requires, the power
// category against the edition.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "domain/rules/club_file.h"

namespace {

// Passes the text as a present file under the fixed name vorak.club, which is why the messages
// expected below begin with that name. Left without settings, a test sees what the file alone
// gives.
ClubRead read_text(const std::string& text, const std::vector<std::string>& settings = {}) {
  return read_club(text, "vorak.club", settings);
}

// Folds a list into one string so that a single comparison checks count, order and wording. An
// empty list gives "", which the tests use for no errors. The bar is added only once there is text
// before it, so an empty first entry leaves no trace: {"", "a"} gives "a".
std::string joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += (out.empty() ? "" : "|") + line;
  return out;
}

// Each line strays from the plain form in some way that must still be read: CR LF ends, keys in
// lower case, no blank after the colon, blanks around key and value, an indented comment, keys on
// several lines. When changing a line, keep its oddity, or the test loses that case.
const char kGoodFile[] =
    "# W9FD Field Day 2026: filled once, read by --cabrillo\r\n"
    "\r\n"
    "CATEGORY-OPERATOR: multi-op\r\n"
    "category-station:PORTABLE\r\n"
    "  CATEGORY-TRANSMITTER :  Two  \r\n"
    "CATEGORY-POWER: QRP\r\n"
    "CLUB: Example Valley Amateur Radio Club\r\n"
    "NAME: Pat Example, W9FD\r\n"
    "ADDRESS: 12 Main Street #4\r\n"
    "ADDRESS: Springfield, WI 53000\r\n"
    "EMAIL: fd@example.org\r\n"
    "   # operators at the tables\r\n"
    "OPERATORS: W9FD k9abc\r\n"
    "OPERATORS: N9XX/M\r\n"
    "SOAPBOX: Two tents, one generator: 73!\r\n"
    "BONUS: 100 100% emergency power\r\n"
    "BONUS: 50   Web submission\r\n"
    "BONUS: 200 Public location (100) and information table (100)";  // no line end on the last line

TEST(RulesClubFile, AGoodFileIsReadWhole) {
  const ClubRead read = read_text(kGoodFile);
  // The values below mean something only if the read succeeded, so this stops the test and prints
  // the errors in place of a string of false mismatches.
  ASSERT_TRUE(read.ok()) << joined(read.errors);
  const ClubFacts& f = read.facts;
  // Category values are folded to upper case, as multi-op and Two show, while free text such as
  // the club's name keeps its case.
  EXPECT_EQ("MULTI-OP", f.category_operator);
  EXPECT_EQ("PORTABLE", f.category_station);
  EXPECT_EQ("TWO", f.category_transmitter);
  EXPECT_EQ("QRP", f.category_power);
  EXPECT_EQ("Example Valley Amateur Radio Club", f.club);
  EXPECT_EQ("Pat Example, W9FD", f.name);
  EXPECT_EQ("12 Main Street #4|Springfield, WI 53000", joined(f.address)) << "a # inside a value is the value's";
  EXPECT_EQ("fd@example.org", f.email);
  // Calls are split at blanks and gathered over both OPERATORS lines in file order, with k9abc
  // raised to upper case. The slash in N9XX/M belongs to the call.
  EXPECT_EQ("W9FD|K9ABC|N9XX/M", joined(f.operators));
  EXPECT_EQ("Two tents, one generator: 73!", joined(f.soapbox)) << "a colon inside a value is the value's";
  // Must stop the test on a mismatch, since the lines below index into the vector.
  ASSERT_EQ(3u, f.bonuses.size());
  EXPECT_EQ(100, f.bonuses[0].points);
  // Only the first number is the points. The second 100, with its percent sign, stays in the
  // description.
  EXPECT_EQ("100% emergency power", f.bonuses[0].what);
  EXPECT_EQ("Web submission", f.bonuses[1].what);
  // 100 + 50 + 200 = 350. The two (100)s in the last description are text and are not added.
  EXPECT_EQ(350, f.bonus_points());
  // The file says QRP, which fits multiplier 5, and gives both required keys, so a clean read must
  // also leave no problem here.
  EXPECT_TRUE(club_problems(f, 5, "vorak.club").empty()) << joined(club_problems(f, 5, "vorak.club"));
}

TEST(RulesClubFile, TheCommandLineReplacesAKeysLines) {
  // Settings replace by key, not by line: the two address settings together displace both ADDRESS
  // lines of the file. Keys are matched in either case and with blanks around the equals sign, as
  // in the file.
  const ClubRead read = read_text(kGoodFile, {"CLUB=Other Club", "address=PO Box 1", "ADDRESS = Town, WI",
                                              "BONUS=100 Media publicity", "OPERATORS=W9FD", "EMAIL=a=b@example.org"});
  ASSERT_TRUE(read.ok()) << joined(read.errors);
  EXPECT_EQ("Other Club", read.facts.club);
  EXPECT_EQ("PO Box 1|Town, WI", joined(read.facts.address)) << "both --set lines, none of the file's";
  // 100 and not 450: the file's three bonuses, worth 350, are gone once one BONUS is set.
  EXPECT_EQ(100, read.facts.bonus_points());
  // The file names W9FD too, yet the read is good, so a setting is not held to be a repeat of the
  // file line it replaces.
  EXPECT_EQ("W9FD", joined(read.facts.operators));
  EXPECT_EQ("a=b@example.org", read.facts.email) << "the value runs from the first '='";
  EXPECT_EQ("Pat Example, W9FD", read.facts.name) << "a key not set stays the file's";

  // Without a club file the command line alone.
  const ClubRead alone = read_club(std::nullopt, "vorak.club", {"CATEGORY-OPERATOR=SINGLE-OP", "EMAIL=me@example.org"});
  ASSERT_TRUE(alone.ok()) << joined(alone.errors);
  EXPECT_EQ("SINGLE-OP", alone.facts.category_operator);
  // CATEGORY-POWER is left out here and that is no problem: only the operator category and the
  // e-mail address are demanded.
  EXPECT_TRUE(club_problems(alone.facts, 2, "vorak.club").empty());
}

TEST(RulesClubFile, EveryRefusalNamesItsLine) {
  // The key, colon and blank make 9 characters, so 192 more give 201, one past the limit. The
  // longest line taken further down is 8 + 191 + 1 = 200.
  const std::string long_line = "SOAPBOX: " + std::string(192, 'x');
  const struct {
    // A std::string and not a char pointer, because one case holds a NUL inside its 9 bytes and a
    // pointer would end the text there.
    std::string text;
    // The whole of the joined errors, so a case that drew a second message would fail. None of
    // these texts gives the required keys, and none is told so: read_club judges the lines,
    // club_problems what is absent.
    const char* error;
  } kCases[] = {
      {"CLUB Example", "vorak.club: line 1: not a line of KEY: value"},
      {"# one\nFREQUENCY: 7040",
       "vorak.club: line 2: unknown key FREQUENCY; the keys are CATEGORY-OPERATOR "
       "CATEGORY-STATION CATEGORY-TRANSMITTER CATEGORY-POWER CLUB NAME ADDRESS EMAIL "
       "OPERATORS SOAPBOX BONUS"},
      {": Example",
       "vorak.club: line 1: unknown key (none); the keys are CATEGORY-OPERATOR CATEGORY-STATION "
       "CATEGORY-TRANSMITTER CATEGORY-POWER CLUB NAME ADDRESS EMAIL OPERATORS SOAPBOX BONUS"},
      {"CLUB:   ", "vorak.club: line 1: CLUB has no value"},
      {"CLUB: One\n\nCLUB: Two", "vorak.club: line 3: CLUB given twice (first at vorak.club: line 1)"},
      {"ADDRESS: 1\nADDRESS: 2\nADDRESS: 3\nADDRESS: 4\nADDRESS: 5\nADDRESS: 6\nADDRESS: 7",
       "vorak.club: line 7: more than 6 ADDRESS lines"},
      {"CATEGORY-OPERATOR: SOLO",
       "vorak.club: line 1: CATEGORY-OPERATOR SOLO is none of SINGLE-OP, MULTI-OP or CHECKLOG"},
      {"CATEGORY-STATION: ROVER", "vorak.club: line 1: CATEGORY-STATION ROVER is none of FIXED, MOBILE or PORTABLE"},
      {"CATEGORY-TRANSMITTER: SWL",
       "vorak.club: line 1: CATEGORY-TRANSMITTER SWL is none of ONE, TWO, LIMITED or UNLIMITED"},
      {"CATEGORY-TRANSMITTER: 2",
       "vorak.club: line 1: CATEGORY-TRANSMITTER 2 is none of ONE, TWO, LIMITED or UNLIMITED"},
      {"CATEGORY-POWER: MEDIUM", "vorak.club: line 1: CATEGORY-POWER MEDIUM is none of QRP, LOW or HIGH"},
      {"CATEGORY-OPERATOR: MULTI-OPX",
       "vorak.club: line 1: CATEGORY-OPERATOR MULTI-OPX is none of SINGLE-OP, MULTI-OP or CHECKLOG"},
      {"BONUS: 100 " + std::string(56, 'b'), "vorak.club: line 1: BONUS longer than 59 characters"},
      {"EMAIL: fd.example.org", "vorak.club: line 1: EMAIL fd.example.org is no e-mail address"},
      {"EMAIL: fd@x@example.org", "vorak.club: line 1: EMAIL fd@x@example.org is no e-mail address"},
      {"EMAIL: @example.org", "vorak.club: line 1: EMAIL @example.org is no e-mail address"},
      {"EMAIL: fd@", "vorak.club: line 1: EMAIL fd@ is no e-mail address"},
      {"EMAIL: fd club@example.org", "vorak.club: line 1: EMAIL fd club@example.org is no e-mail address"},
      {"OPERATORS: W9FD K9", "vorak.club: line 1: OPERATORS: K9 is no call"},
      {"OPERATORS: W9FD,K9ABC", "vorak.club: line 1: OPERATORS: W9FD,K9ABC is no call"},
      {"OPERATORS: W9FD\nOPERATORS: w9fd", "vorak.club: line 2: OPERATORS: W9FD is named twice"},
      {"OPERATORS: KKKKK", "vorak.club: line 1: OPERATORS: KKKKK is no call"},
      {"OPERATORS: W9ABCDEFGHI", "vorak.club: line 1: OPERATORS: W9ABCDEFGHI is no call"},
      {"BONUS: 100",
       "vorak.club: line 1: BONUS 100: points from 1 to 9999, then what they are for (BONUS: 100 "
       "emergency power)"},
      {"BONUS: Emergency power 100",
       "vorak.club: line 1: BONUS Emergency power 100: points from 1 to 9999, then what "
       "they are for (BONUS: 100 emergency power)"},
      {"BONUS: 0 Nothing",
       "vorak.club: line 1: BONUS 0 Nothing: points from 1 to 9999, then what they are for (BONUS: "
       "100 emergency power)"},
      {"BONUS: 0100 Padded",
       "vorak.club: line 1: BONUS 0100 Padded: points from 1 to 9999, then what they are for "
       "(BONUS: 100 emergency power)"},
      {"BONUS: 10000 Too many",
       "vorak.club: line 1: BONUS 10000 Too many: points from 1 to 9999, then what they are "
       "for (BONUS: 100 emergency power)"},
      {"BONUS: -50 Minus",
       "vorak.club: line 1: BONUS -50 Minus: points from 1 to 9999, then what they are for (BONUS: "
       "100 emergency power)"},
      {"CLUB: Caf\xE9 Radio", "vorak.club: line 1: byte 0xE9 is not plain printable ASCII"},
      {"\xEF\xBB\xBF"
       "CLUB: Marked",
       "vorak.club: line 1: byte 0xEF is not plain printable ASCII"},
      {"CLUB:\tTabbed", "vorak.club: line 1: byte 0x09 (a tab) is not plain printable ASCII"},
      {std::string("CLUB: A\0B", 9), "vorak.club: line 1: byte 0x00 is not plain printable ASCII"},
      {"CLUB: A\rB", "vorak.club: line 1: byte 0x0D is not plain printable ASCII"},
      {"NAME: ok\n" + long_line, "vorak.club: line 2: longer than 200 characters"},
      {"CLUB: " + std::string(61, 'C'), "vorak.club: line 1: CLUB longer than 60 characters"},
      {"ADDRESS: " + std::string(46, 'A'), "vorak.club: line 1: ADDRESS longer than 45 characters"},
      {std::string(16385, '#'), "vorak.club: more than 16384 bytes; not a club file"},
  };
  // The limits are tried from both sides, here one past and below at the most allowed. For BONUS
  // the points count towards the length: "100 " and 56 letters make 60, refused, while "9999 " and
  // 54 make 59, taken. SOAPBOX does not share the limit of 60 that CLUB has, since 64 letters
  // pass.
  for (const auto& c : kCases) {
    const ClubRead read = read_text(c.text);
    // The text is cut to 60 characters in the failure message because one case is 16385 bytes
    // long.
    EXPECT_EQ(c.error, joined(read.errors)) << c.text.substr(0, 60);
    EXPECT_FALSE(read.ok());
  }
  // The longest of each is taken.
  for (const std::string& text :
       {"BONUS: 9999 " + std::string(54, 'b'), "CLUB: " + std::string(60, 'C'), "ADDRESS: " + std::string(45, 'A'),
        "SOAPBOX:" + std::string(191, ' ') + "x", "SOAPBOX: " + std::string(64, 's')})
    EXPECT_TRUE(read_text(text).ok()) << text << ": " << joined(read_text(text).errors);
  // A file of the most bytes is read.
  std::string most;
  while (most.size() < 16384) most += "#\n";
  // Two bytes a round reach 16384 exactly after 8192 rounds. Comment lines are used so that size
  // is the only thing that could be refused, and the check guards the count should the filler line
  // change.
  ASSERT_EQ(16384u, most.size());
  EXPECT_TRUE(read_text(most).ok());
  // Every bad line is named, each once, good lines between them notwithstanding.
  EXPECT_EQ(
      "vorak.club: line 1: CLUB has no value|vorak.club: line 3: unknown key CLOB; the keys are CATEGORY-OPERATOR "
      "CATEGORY-STATION CATEGORY-TRANSMITTER CATEGORY-POWER CLUB NAME ADDRESS EMAIL OPERATORS SOAPBOX BONUS|"
      "vorak.club: line 4: EMAIL x is no e-mail address",
      joined(read_text("CLUB:\nNAME: Pat\nCLOB: Example\nEMAIL: x\n").errors));
}

// Settings have no line number, so a refusal names the key after --set, or --set alone for a bad
// byte. The line feed case matters because one setting must not bring in a second line, here an
// EMAIL.
TEST(RulesClubFile, BadSettingsAreNamed) {
  const struct {
    // A list, since giving a key twice takes two settings.
    std::vector<std::string> settings;
    const char* error;
  } kCases[] = {
      {{"CLUB"}, "--set CLUB: not KEY=VALUE"},
      {{"FREQUENCY=7040"},
       "--set FREQUENCY: unknown key FREQUENCY; the keys are CATEGORY-OPERATOR CATEGORY-STATION "
       "CATEGORY-TRANSMITTER CATEGORY-POWER CLUB NAME ADDRESS EMAIL OPERATORS SOAPBOX BONUS"},
      {{"CLUB="}, "--set CLUB: CLUB has no value"},
      {{"CLUB=One", "CLUB=Two"}, "--set CLUB: CLUB given twice (first at --set CLUB)"},
      {{"CATEGORY-POWER=HUGE"}, "--set CATEGORY-POWER: CATEGORY-POWER HUGE is none of QRP, LOW or HIGH"},
      {{"CLUB=Caf\xC3\xA9"}, "--set: byte 0xC3 is not plain printable ASCII"},
      {{"CLUB=Line\nEMAIL=x@y"}, "--set: byte 0x0A is not plain printable ASCII"},
  };
  // With no file given, whatever error appears can only come from the settings.
  for (const auto& c : kCases) EXPECT_EQ(c.error, joined(read_club(std::nullopt, "vorak.club", c.settings).errors));
}

TEST(RulesClubFile, RequiredKeysAndThePowerOfTheEdition) {
  // Nothing given: what the template requires is named, with where to put it.
  const ClubRead none = read_club(std::nullopt, "vorak.club", {});
  // Giving nothing is a good read. The absent keys are reported by club_problems alone, so a
  // caller needs both checks.
  ASSERT_TRUE(none.ok());
  EXPECT_EQ(
      "CATEGORY-OPERATOR (SINGLE-OP, MULTI-OP or CHECKLOG) is missing: the Field Day log needs it; put it in "
      "vorak.club or give --set CATEGORY-OPERATOR=...|EMAIL is missing: the Field Day log needs it; put it in "
      "vorak.club or give --set EMAIL=...",
      joined(club_problems(none.facts, 5, "vorak.club")));
  // With no category given, the multiplier decides: 5 gives QRP and 2 gives LOW.
  EXPECT_EQ("QRP", power_category(none.facts, 5));
  EXPECT_EQ("LOW", power_category(none.facts, 2));

  const struct {
    const char* power;
    int multiplier;
    // Empty where the category fits the multiplier.
    const char* problem;
  } kCases[] = {
      {"QRP", 5, ""},
      {"LOW", 5,
       "CATEGORY-POWER LOW does not fit this edition, which scores 5 W or less times 5: QRP, or the "
       "standard edition"},
      {"HIGH", 5, "CATEGORY-POWER HIGH is more than 100 W PEP, which Field Day no longer allows: LOW"},
      {"LOW", 2, ""},
      {"QRP", 2, ""},  // 5 W or less on mains or a generator: times 2
      {"HIGH", 2, "CATEGORY-POWER HIGH is more than 100 W PEP, which Field Day no longer allows: LOW"},
  };
  for (const auto& c : kCases) {
    // Carries the two required keys, so that whatever problem is reported comes from the power
    // category.
    const ClubRead read = read_text(std::string("CATEGORY-OPERATOR: CHECKLOG\nEMAIL: a@b\nCATEGORY-POWER: ") + c.power);
    ASSERT_TRUE(read.ok()) << joined(read.errors);
    // HIGH with multiplier 5 fails on two counts but must give one message, the one about 100 W,
    // and not the one about the edition as well.
    EXPECT_EQ(c.problem, joined(club_problems(read.facts, c.multiplier, "vorak.club"))) << c.power << c.multiplier;
    // A category that was given comes back as it stands, even when club_problems objects: LOW with
    // multiplier 5 stays LOW and is not turned into QRP.
    EXPECT_EQ(c.power, power_category(read.facts, c.multiplier));
  }
}

}  // namespace
