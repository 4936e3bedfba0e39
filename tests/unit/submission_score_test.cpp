// The claimed score of the Cabrillo log is the score summary's for the same
// logs, in both editions: a call once per band in each of CW, phone (SSB
// and FM together) and digital, times the power multiplier, and the club's
// bonus points.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <map>
#include <string>

#include "base/text.h"
#include "commands/score_screen.h"
#include "domain/reports/score.h"
#include "domain/reports/submission.h"
#include "domain/settings/band_mode.h"
#include "domain/settings/settings_file.h"
#include "submission_fixture.h"
#include "support/held_contacts.h"
#include "support/least_club_file.h"
#include "support/screen_text.h"
#include "support/session.h"

namespace {

using namespace submission_test;

// What the score summary shows: its total (row 17) and, when the club claims
// bonus points, the claimed score under it (row 18).
struct SummaryScore {
  long total = -1;
  std::string claimed;  // empty when no bonus line stands there
};

// The summary of the folder of `t`, the current log being 20 CW, its count
// as its file holds it.
SummaryScore summary_score(Session& t) {
  copy_text(t.state.form.fields[kBandField].text, "20");
  copy_text(t.state.form.fields[kModeField].text, "CW");
  hold_contacts(t.state.list, static_cast<int>(t.folder.read("fd20CW.log").size() / 47));
  draw_score(t.state);
  SummaryScore score;
  score.total = std::stol(row_text(t.console(), 17, 71, 77));
  if (row_text(t.console(), 18, 56, 68) == "Claimed Score") score.claimed = row_text(t.console(), 18, 71, 77);
  return score;
}

// A number as the screen shows it, without the blanks before it.
std::string unpadded(const std::string& text) {
  const size_t first = text.find_first_not_of(' ');
  return first == std::string::npos ? "" : text.substr(first);
}

// The value of a Cabrillo tag, -1 when there is none.
long tag_number(const std::string& text, const std::string& tag) {
  const size_t at = text.find("\n" + tag + ": ");
  if (at == std::string::npos) return -1;
  return std::stol(text.substr(at + tag.size() + 3));
}

size_t lines_beginning(const std::string& text, const std::string& start) {
  size_t count = 0;
  for (size_t at = text.find("\n" + start); at != std::string::npos; at = text.find("\n" + start, at + 1)) ++count;
  return count;
}

TEST(SubmissionScore, ClaimedScoreIsTheScoreTableTotalAndTheBonus) {
  for (const Edition* edition : {&kQrpEdition, &kStandardEdition}) {
    Session t(*edition);
    copy_fixture_logs(t.folder);
    const SummaryScore summary = summary_score(t);
    EXPECT_GT(summary.total, 0) << edition->program;
    SubmissionRun run = run_submission(t.platform, t.state.edition, SubmissionFormat::kCabrillo, "", "1.1");
    ASSERT_EQ(0, run.status) << edition->program << ": " << run.messages.front();
    EXPECT_EQ(summary.total + 150, tag_number(run.text, "CLAIMED-SCORE")) << edition->program;
    EXPECT_EQ(std::to_string(summary.total + 150), unpadded(summary.claimed)) << edition->program;
  }
}

// A contact of a hand-written log.
struct Worked {
  const char* band;
  const char* mode;
  const char* call;
  int hour, minute;
  bool gota = false;  // logged by the club's GOTA station, in its folder
};

struct ClaimCase {
  const char* name;
  std::vector<Worked> worked;
  const char* bonus_lines;  // BONUS lines of the club file
  long qrp, standard;       // the claimed score of each edition
  size_t dupes;             // X-QSO lines
};

const ClaimCase kClaimCases[] = {
    {"FmAfterSsbOnTheBand", {{"20", "SSB", "K1AR", 18, 0}, {"20", "FM", "K1AR", 19, 0}}, "", 5, 2, 1},
    {"SsbAfterFmOnTheBand", {{"02", "FM", "K1AR", 18, 0}, {"02", "SSB", "K1AR", 19, 0}}, "", 5, 2, 1},
    {"SsbAndFmInTheSameSecond", {{"40", "FM", "K1AR", 18, 0}, {"40", "SSB", "K1AR", 18, 0}}, "", 5, 2, 1},
    {"PhoneOnTwoBands", {{"20", "SSB", "K1AR", 18, 0}, {"40", "FM", "K1AR", 19, 0}}, "", 10, 4, 0},
    {"CwAndPhoneOnTheBand", {{"20", "CW", "K1AR", 18, 0}, {"20", "SSB", "K1AR", 19, 0}}, "", 15, 6, 0},
    {"CwAndDigitalOnTheBand", {{"20", "CW", "K1AR", 18, 0}, {"20", "DIG", "K1AR", 19, 0}}, "", 20, 8, 0},
    {"RepeatInOneLog", {{"20", "CW", "K1AR", 18, 0}, {"20", "CW", "K1AR", 19, 0}}, "", 10, 4, 1},
    {"ThreePhoneOfOneCall",
     {{"20", "FM", "K1AR", 20, 0}, {"20", "SSB", "K1AR", 18, 0}, {"20", "SSB", "K1AR", 19, 0}},
     "",
     5,
     2,
     2},
    {"BonusOnTopOfThePhoneDupe",
     {{"20", "SSB", "K1AR", 18, 0}, {"20", "FM", "K1AR", 19, 0}, {"20", "FM", "W1AW", 19, 5}},
     "BONUS: 100 100% emergency power\nBONUS: 50 Public location\n",
     2 * 5 + 150,
     2 * 2 + 150,
     1},
    {"BonusAlone", {}, "BONUS: 100 Emergency operations centre\n", 100, 100, 0},
    {"GotaWorksTheMainStationsCall", {{"20", "SSB", "K1AR", 18, 0}, {"20", "SSB", "K1AR", 18, 5, true}}, "", 10, 4, 0},
    {"GotaDupesAmongItsOwn",
     {{"20", "SSB", "K1AR", 18, 0, true}, {"20", "FM", "K1AR", 18, 5, true}, {"20", "CW", "K1AR", 18, 10}},
     "",
     15,
     6,
     1},
    {"GotaBonusFromTheClubFile",
     {{"20", "CW", "W1AW", 18, 0, true}},
     "BONUS: 100 GOTA operator K9NEW, 100 contacts\n",
     2 * 5 + 100,
     2 * 2 + 100,
     0},
};

class ClaimedScore : public ::testing::TestWithParam<ClaimCase> {};

TEST_P(ClaimedScore, EachCallOncePerBandInEachModeGroupAndTheBonus) {
  const ClaimCase& c = GetParam();
  for (const Edition* edition : {&kQrpEdition, &kStandardEdition}) {
    Session t(*edition);
    t.folder.write("vorak.cfg", settings_bytes("W9FD", "2A", "WI", "20", "CW"));
    t.folder.write_text("vorak.club", std::string(kLeastClubFile) + c.bonus_lines);
    std::map<std::string, std::vector<RecordContact>> logs;
    for (const Worked& w : c.worked) {
      RecordContact r;
      r.call = w.call;
      r.hour = w.hour;
      r.minute = w.minute;
      logs[std::string(w.gota ? "gota/" : "") + "fd" + w.band + w.mode + ".log"].push_back(r);
      if (w.gota && !t.folder.exists("gota")) {
        ASSERT_EQ(0, mkdir(t.folder.file("gota").c_str(), 0700));
        t.folder.write("gota/vorak.cfg", settings_bytes("W9GTA", "2A", "WI", "20", "CW"));
      }
    }
    for (const auto& [name, contacts] : logs) t.folder.write(name, log_bytes(contacts));
    const long want = edition == &kQrpEdition ? c.qrp : c.standard;

    SubmissionRun run = run_submission(t.platform, t.state.edition, SubmissionFormat::kCabrillo, "", "1.1");
    ASSERT_EQ(0, run.status) << edition->program << ": " << run.messages.front();
    EXPECT_EQ(want, tag_number(run.text, "CLAIMED-SCORE")) << edition->program << "\n" << run.text;
    EXPECT_EQ(c.dupes, lines_beginning(run.text, "X-QSO: ")) << edition->program;
    EXPECT_EQ(c.worked.size() - c.dupes, lines_beginning(run.text, "QSO: ")) << edition->program;

    const SummaryScore summary = summary_score(t);
    if (c.bonus_lines[0] == '\0') {
      EXPECT_EQ(want, summary.total) << edition->program;
      EXPECT_EQ("", summary.claimed) << edition->program;
    } else {
      EXPECT_EQ(std::to_string(want), unpadded(summary.claimed)) << edition->program;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, ClaimedScore, ::testing::ValuesIn(kClaimCases),
                         [](const ::testing::TestParamInfo<ClaimCase>& p) { return std::string(p.param.name); });

}  // namespace
