// Who we are in the Cabrillo log: the club file of the folder, or the one
// --club-file names, and --set. A missing required key or a bad club file is
// bad input: a message naming the key or the line and the file, status 1,
// nothing written. ADIF needs no club file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cctype>
#include <filesystem>
#include <functional>

#include "domain/reports/submission.h"
#include "submission_fixture.h"
#include "support/least_club_file.h"
#include "support/session.h"

namespace {

using namespace submission_test;

std::string messages_of(const SubmissionRun& run) {
  std::string all;
  for (const std::string& m : run.messages) all += m + "\n";
  return all;
}

// The header lines of a Cabrillo log, each ended by '|'.
std::string header_of(const std::string& text) {
  std::string header;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line) && line.compare(0, 4, "QSO:") != 0;) header += line + "|";
  return header;
}

struct ClubCase {
  const char* name;
  std::function<void(Session&)> setup;  // the club file of the fixture folder replaced or removed
  std::vector<std::string> settings;    // --set
  std::string club_file;                // --club-file; empty: none
  std::vector<const char*> messages;    // each in a message of its own, in this order
};

void club_file(Session& t, const std::string& text) { t.folder.write_text("vorak.club", text); }

const ClubCase kClubCases[] = {
    {"no club file",
     [](Session& t) { std::filesystem::remove(t.folder.file("vorak.club")); },
     {},
     "",
     {"vorak.club: no club file; write one in the log folder, a \"KEY: value\" a line, such as "
      "\"CATEGORY-OPERATOR: MULTI-OP\" and \"EMAIL: fd@example.org\" (see qvorak(1), CLUB FILE)",
      "CATEGORY-OPERATOR (SINGLE-OP, MULTI-OP or CHECKLOG) is missing: the Field Day log needs it; put it in "
      "vorak.club or give --set CATEGORY-OPERATOR=...",
      "EMAIL is missing: the Field Day log needs it; put it in vorak.club or give --set EMAIL=...", "nothing written"}},
    {"no CATEGORY-OPERATOR",
     [](Session& t) { club_file(t, "EMAIL: fd@example.org\nCLUB: Example Valley ARC\n"); },
     {},
     "",
     {"CATEGORY-OPERATOR (SINGLE-OP, MULTI-OP or CHECKLOG) is missing: the Field Day log needs it; put it in "
      "vorak.club",
      "nothing written"}},
    {"no EMAIL",
     [](Session& t) { club_file(t, "CATEGORY-OPERATOR: MULTI-OP\n"); },
     {},
     "",
     {"EMAIL is missing: the Field Day log needs it; put it in vorak.club", "nothing written"}},
    {"an unknown key",
     [](Session& t) { club_file(t, std::string(kLeastClubFile) + "CALLSIGN: W9FD\n"); },
     {},
     "",
     {"vorak.club: line 3: unknown key CALLSIGN", "nothing written"}},
    {"a value of no list",
     [](Session& t) { club_file(t, "CATEGORY-OPERATOR: SOLO\nEMAIL: fd@example.org\n"); },
     {},
     "",
     {"vorak.club: line 1: CATEGORY-OPERATOR SOLO is none of SINGLE-OP, MULTI-OP or CHECKLOG", "nothing written"}},
    {"more power than Field Day allows",
     [](Session& t) { club_file(t, std::string(kLeastClubFile) + "CATEGORY-POWER: HIGH\n"); },
     {},
     "",
     {"CATEGORY-POWER HIGH is more than 100 W PEP", "nothing written"}},
    {"a club file that is a folder",
     [](Session& t) {
       std::filesystem::remove(t.folder.file("vorak.club"));
       std::filesystem::create_directory(t.folder.file("vorak.club"));
     },
     {},
     "",
     {"vorak.club: Is a directory", "nothing written"}},
    {"a FIFO in the club file's place, never opened",
     [](Session& t) {
       std::filesystem::remove(t.folder.file("vorak.club"));
       ASSERT_EQ(0, mkfifo(t.folder.file("vorak.club").c_str(), 0600));
     },
     {},
     "",
     {"vorak.club: ", "nothing written"}},
    {"a club file too long to be one",
     [](Session& t) { club_file(t, std::string(kLeastClubFile) + std::string(kClubFileMostBytes, '#')); },
     {},
     "",
     {"vorak.club: more than 16384 bytes; not a club file", "nothing written"}},
    {"a named club file that is not there",
     [](Session&) {},
     {},
     "elsewhere.club",
     {"elsewhere.club: No such file or directory", "nothing written"}},
    {"a bad --set", [](Session&) {}, {"EMAIL"}, "", {"--set EMAIL: not KEY=VALUE", "nothing written"}},
    {"a --set that empties a required key",
     [](Session&) {},
     {"EMAIL="},
     "",
     {"--set EMAIL: EMAIL has no value", "nothing written"}},
};

class SubmissionClub : public ::testing::TestWithParam<ClubCase> {};

TEST_P(SubmissionClub, MessageNamesKeyAndFileStatusOneNothingWritten) {
  const ClubCase& c = GetParam();
  Session t(kQrpEdition);
  copy_fixture_logs(t.folder);
  c.setup(t);
  t.folder.write_text("out.cab", "the earlier log\n");
  ClubSource source;
  source.settings = c.settings;
  source.file = c.club_file;  // a name in the folder
  SubmissionRun run =
      run_submission(t.platform, t.state.edition, SubmissionFormat::kCabrillo, "out.cab", "1.1", source);
  EXPECT_EQ(1, run.status);
  EXPECT_EQ("the earlier log\n", read_file_text(t.folder.file("out.cab")));
  EXPECT_FALSE(t.folder.exists("out.cab.tmp"));
  const std::string all = messages_of(run);
  ASSERT_EQ(c.messages.size(), run.messages.size()) << all;
  for (size_t i = 0; i < c.messages.size(); ++i)
    EXPECT_EQ(0u, run.messages[i].find(c.messages[i])) << "message " << i + 1 << " begins otherwise:\n" << all;
  // The same folder gives its ADIF file: no club file is needed for it.
  SubmissionRun adif = run_submission(t.platform, t.state.edition, SubmissionFormat::kAdif, "", "1.1", source);
  EXPECT_EQ(0, adif.status) << messages_of(adif);
  EXPECT_NE("", adif.text);
}

std::string club_case_name(const ::testing::TestParamInfo<ClubCase>& param) {
  std::string name;
  for (const char* p = param.param.name; *p != '\0'; ++p)
    name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(Cases, SubmissionClub, ::testing::ValuesIn(kClubCases), club_case_name);

// The two required keys alone: the header leaves out every optional key and
// gives the edition's own power category.
TEST(SubmissionClub, OptionalKeysMissingAreLeftOut) {
  for (const Edition* edition : {&kQrpEdition, &kStandardEdition}) {
    Session t(*edition);
    copy_fixture_logs(t.folder);
    write_least_club_file(t.folder);
    SubmissionRun run = run_submission(t.platform, t.state.edition, SubmissionFormat::kCabrillo, "", "1.1");
    ASSERT_EQ(0, run.status) << messages_of(run);
    const bool qrp = edition == &kQrpEdition;
    EXPECT_EQ(std::string("START-OF-LOG: 3.0|CREATED-BY: ") + edition->program +
                  " 1.1|CONTEST: ARRL-FD|CALLSIGN: W9FD|LOCATION: WI|CATEGORY-OPERATOR: SINGLE-OP|CATEGORY-POWER: " +
                  (qrp ? "QRP|CLAIMED-SCORE: 85" : "LOW|CLAIMED-SCORE: 34") +
                  "|EMAIL: fd@example.org|OPERATORS: K9ABC N9XX W9FD|",
              header_of(run.text));
  }
}

// --set stands for the file's lines of its key; with both required keys set
// no club file is needed. --club-file reads another file, also through a
// link, in place of the folder's.
TEST(SubmissionClub, SetAndClubFileOfTheCommandLine) {
  Session t(kQrpEdition);
  copy_fixture_logs(t.folder);
  ClubSource source;
  source.settings = {"ADDRESS=PO Box 1", "category-power=qrp", "BONUS=100 100% emergency power"};
  SubmissionRun run = run_submission(t.platform, t.state.edition, SubmissionFormat::kCabrillo, "", "1.1", source);
  ASSERT_EQ(0, run.status) << messages_of(run);
  const std::string header = header_of(run.text);
  EXPECT_NE(std::string::npos, header.find("|NAME: Pat Example|ADDRESS: PO Box 1|EMAIL: fd@example.org|")) << header;
  EXPECT_NE(std::string::npos, header.find("|CATEGORY-POWER: QRP|CLAIMED-SCORE: 185|")) << "85 and the bonus set";
  EXPECT_NE(std::string::npos,
            header.find("|SOAPBOX: Bonus 100: 100% emergency power|SOAPBOX: Bonus points in all: 100|"))
      << header;

  std::filesystem::remove(t.folder.file("vorak.club"));
  source.settings = {"CATEGORY-OPERATOR=CHECKLOG", "EMAIL=op@example.net"};
  run = run_submission(t.platform, t.state.edition, SubmissionFormat::kCabrillo, "", "1.1", source);
  ASSERT_EQ(0, run.status) << messages_of(run);
  EXPECT_NE(std::string::npos, header_of(run.text).find("|CATEGORY-OPERATOR: CHECKLOG|")) << run.text;

  TempFolder shared;
  shared.write_text("fd2026.club", "CATEGORY-OPERATOR: MULTI-OP\nEMAIL: club@example.com\nCLUB: Shared ARC\n");
  std::filesystem::create_symlink(shared.file("fd2026.club"), t.folder.file("link.club"));
  source.settings.clear();
  source.file = t.folder.file("link.club");
  run = run_submission(t.platform, t.state.edition, SubmissionFormat::kCabrillo, "", "1.1", source);
  ASSERT_EQ(0, run.status) << messages_of(run);
  EXPECT_NE(std::string::npos, header_of(run.text).find("|CLUB: Shared ARC|EMAIL: club@example.com|")) << run.text;
}

// The club file is one of the program's own: no output replaces it.
TEST(SubmissionClub, TheClubFileIsNoOutput) {
  Session t(kQrpEdition);
  copy_fixture_logs(t.folder);
  const std::string before = read_file_text(t.folder.file("vorak.club"));
  SubmissionRun run =
      run_submission(t.platform, t.state.edition, SubmissionFormat::kAdif, t.folder.file("vorak.club"), "1.1");
  EXPECT_EQ(1, run.status);
  EXPECT_NE(std::string::npos, messages_of(run).find("vorak.club: is one of the logger's own files"))
      << messages_of(run);
  EXPECT_EQ(before, read_file_text(t.folder.file("vorak.club")));
}

}  // namespace
