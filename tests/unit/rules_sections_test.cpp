// The section and class checks of the exchange, and the second Enter that
// logs a refused text all the same.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

#include "domain/rules/classes.h"
#include "domain/rules/second_enter.h"
#include "domain/rules/sections.h"

namespace {

// The ARRL and RAC sections as the list of 2026 gives them, written out
// again here, and DX.
const char kListed[] =
    "AB AK AL AR AZ BC CO CT DE EB EMA ENY EPA EWA GA GH IA ID IL IN KS KY LA LAX MB MDC ME MI MN MO MS MT NB NC ND "
    "NE NFL NH NL NLI NM NNJ NNY NS NTX NV OH OK ONE ONN ONS OR ORG PAC PE PR QC RI SB SC SCV SD SDG SF SFL SJV SK SNJ "
    "STX SV TER TN UT VA VI VT WCF WI WMA WNY WPA WTX WV WWA WY DX";

// Splits the list at blanks. Each piece of the literal but the last must end in a blank, or the
// words at the joint would run together, ND and NE into NDNE.
std::set<std::string> listed() {
  std::set<std::string> sections;
  std::istringstream in(kListed);
  for (std::string s; in >> s;) sections.insert(s);
  return sections;
}

TEST(RulesSections, EverySectionOfTheListAndNoOther) {
  const std::set<std::string> sections = listed();
  // Checks the list typed above before it is used to judge the table: 85 sections and DX. A name
  // lost or typed twice would lower the count, as a set keeps one of each.
  ASSERT_EQ(86u, sections.size());
  for (const std::string& s : sections) EXPECT_TRUE(is_known_section(s)) << s;
  // The table holds the list and nothing else, each once.
  std::set<std::string> table;
  for (size_t i = 0; i < kSectionCount; ++i) table.insert(kSections[i]);
  // Equal sets rule out both a missing section and an extra one, which the loop over the list
  // alone could not show.
  EXPECT_EQ(sections, table);
  // A set hides repeats, so the table's own length is compared too: with CT in it twice the sets
  // would still match, but the table would have 87 entries.
  EXPECT_EQ(sections.size(), kSectionCount);
}

// The match is exact in case, length and blanks. The check does no trimming or folding, so a
// caller must hand over the text already in upper case and without blanks around it.
TEST(RulesSections, NearMissesAreRefused) {
  const struct {
    const char* text;
    const char* why;
  } kCases[] = {
      {"", "empty"},
      {"XX", "no section"},
      {"12", "a serial number"},
      {"ZZQ", "the station section of the fault"},
      {"ct", "lower case: the log keeps upper case"},
      {"Ct", "mixed case"},
      {"dx", "DX in lower case"},
      {" CT", "a blank before"},
      {"CT ", "a blank after"},
      {"C T", "a blank inside"},
      {"C", "one letter of CT"},
      {"CTX", "CT and one more"},
      {"EM", "EMA cut short"},
      {"EMAA", "EMA and one more"},
      {"GTA", "the RAC section that GH replaced"},
      {"ON", "the old Ontario, now ONE ONN ONS"},
      {"NT", "the old territories, now TER"},
      {"PQ", "the old Quebec, now QC"},
      {"NWT", "the old territories"},
      {"MAR", "the old Maritime section"},
      {"AA", "before the first of the table"},
      {"ZZ", "after the last of the table"},
      {"WY\n", "a line end"},
  };
  // The text is printed in quotes so that a blank before or after it shows in the message.
  for (const auto& c : kCases) EXPECT_FALSE(is_known_section(c.text)) << '"' << c.text << "\": " << c.why;
  // Kept out of the table because its char pointers would end at the NUL and leave CT, which is a
  // good section. The explicit length of 3 carries the NUL through.
  EXPECT_FALSE(is_known_section(std::string("CT\0", 3))) << "a NUL inside the text";
}

TEST(RulesSections, RefusalTextsFitRowTwentyFive) {
  // The field passed in changes only the verb: a contact's exchange is logged, the station's own
  // is kept.
  EXPECT_EQ("Section XX is no ARRL/RAC section: Enter again logs it, any other key edits",
            unknown_section_text("XX", CheckedField::kSection));
  EXPECT_EQ("Class 2Z is no Field Day class: Enter again logs it, any other key edits",
            invalid_class_text("2Z", CheckedField::kClass));
  // The station's own are kept in their field, not logged.
  EXPECT_EQ("Section ZZQ is no ARRL/RAC section: Enter again keeps it, any other key edits",
            unknown_section_text("ZZQ", CheckedField::kStationSection));
  EXPECT_EQ("Class 0A is no Field Day class: Enter again keeps it, any other key edits",
            invalid_class_text("0A", CheckedField::kStationClass));
  // The fields hold four characters at most; row 25 has 79 columns.
  for (CheckedField field : {CheckedField::kSection, CheckedField::kStationSection}) {
    // The closest fit is the station's section: with four characters and "keeps" the text is 78
    // long, one short of the limit. Wording added to it has to stay within that.
    EXPECT_LE(unknown_section_text("WXYZ", field).size(), 79u);
    EXPECT_LE(invalid_class_text("WXYZ", field).size(), 79u);
  }
}

// The form is a number from 1 to 99 without a leading zero, then one capital from A to F, and
// nothing else. The cases sit on both sides of each edge, 99F and 100A or 1F and 1G, and the bytes
// next to the ranges, @ / and :, catch a comparison that is off by one.
TEST(RulesClasses, TransmittersOneToNinetyNineAndALetterAToF) {
  const struct {
    const char* text;
    bool valid;
    const char* why;
  } kCases[] = {
      {"1A", true, "the smallest"},
      {"2A", true, ""},
      {"1B", true, ""},
      {"3C", true, ""},
      {"1D", true, ""},
      {"5E", true, ""},
      {"1F", true, ""},
      {"9F", true, "one digit, the last letter"},
      {"10A", true, "two digits"},
      {"12E", true, ""},
      {"99F", true, "the largest"},
      {"2Z", false, "the letter of the fault"},
      {"1G", false, "one past F"},
      {"1@", false, "the byte before A"},
      {"0A", false, "no transmitter"},
      {"00A", false, "no transmitter"},
      {"01A", false, "a leading zero: not how a class is sent"},
      {"100A", false, "one past 99"},
      {"A", false, "no number"},
      {"1", false, "no letter"},
      {"12", false, "digits alone"},
      {"599", false, "the blank key's signal report"},
      {"1AA", false, "two letters"},
      {"A1", false, "letter first"},
      {"1a", false, "lower case"},
      {" 1A", false, "a blank before"},
      {"1A ", false, "a blank after"},
      {"1 A", false, "a blank inside"},
      {"", false, "empty"},
      {"/A", false, "the byte before 0"},
      {":A", false, "the byte after 9"},
  };
  for (const auto& c : kCases) EXPECT_EQ(c.valid, is_valid_class(c.text)) << '"' << c.text << "\": " << c.why;
}

// The gate remembers one refusal, its field and its text together. A failing text is taken only if
// it matches both, and taking it clears the memory.
TEST(RulesSecondEnter, ARefusedTextIsTakenAtTheSecondEnterOnTheSameText) {
  SecondEnter gate;
  // A text that passes goes on at once and leaves nothing waiting.
  EXPECT_TRUE(gate.take(CheckedField::kSection, "CT", true));
  EXPECT_FALSE(gate.waiting());

  // The steps run in order on one gate, and each depends on what the step before left behind, so
  // they cannot be reordered or tried singly. XX, XY, XX shows it: the second XX is refused
  // because XY took the place of the first.
  const struct {
    CheckedField field;
    const char* text;
    bool passes;
    bool taken;
    const char* why;
  } kSteps[] = {
      {CheckedField::kSection, "XX", false, false, "first Enter on an unknown section"},
      {CheckedField::kSection, "XX", false, true, "second Enter on the same text"},
      {CheckedField::kSection, "XX", false, false, "taken once: the next contact's XX is asked again"},
      {CheckedField::kSection, "XY", false, false, "edited into another unknown text"},
      {CheckedField::kSection, "XX", false, false, "back to the first: XY was refused last"},
      {CheckedField::kSection, "XX", false, true, "and now the second Enter on it"},
      {CheckedField::kClass, "2Z", false, false, "a class"},
      {CheckedField::kSection, "2Z", false, false, "the same text in another field"},
      {CheckedField::kClass, "2Z", false, false, "the field's refusal was replaced"},
      {CheckedField::kClass, "1A", true, true, "a good class after a refusal"},
      {CheckedField::kClass, "2Z", false, false, "the good class ended the wait"},
      {CheckedField::kStationSection, "ZZQ", false, false, "the station's own section"},
      {CheckedField::kStationSection, "ZZQ", false, true, ""},
      {CheckedField::kStationClass, "599", false, false, "the station's own class"},
  };
  for (const auto& s : kSteps) {
    EXPECT_EQ(s.taken, gate.take(s.field, s.text, s.passes)) << s.text << ": " << s.why;
    // The gate waits exactly when it has just refused. A text taken, whether it passed or was
    // entered twice, leaves nothing waiting.
    EXPECT_EQ(!s.taken, gate.waiting()) << s.text << ": " << s.why;
  }
  // The last step left 599 refused and waiting, so without this call the next Enter on it would be
  // taken as the second.
  gate.forget();  // the contact was given up
  EXPECT_FALSE(gate.waiting());
  EXPECT_FALSE(gate.take(CheckedField::kStationClass, "599", false)) << "forgotten: asked again";
}

}  // namespace
