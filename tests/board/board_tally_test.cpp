// The board's numbers against the submission's: the claimed score of a
// folder equals what --cabrillo writes for it, and a club log followed from
// the stream shows its contacts, dupes, positions and sections as they stand.
#include "board/board_tally.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "base/edition.h"
#include "board/club_following.h"
#include "board/folder_reading.h"
#include "board/json_text.h"
#include "domain/club/club_change.h"
#include "domain/reports/submission.h"
#include "domain/rules/divisions.h"
#include "domain/rules/sections.h"
#include "platform/headless_platform.h"
#include "support/club_records.h"
#include "support/temp_folder.h"

namespace {

int64_t cabrillo_claimed(const std::string& folder, const Edition& edition) {
  HeadlessPlatform platform(folder);
  const SubmissionRun run = run_submission(platform, edition, SubmissionFormat::kCabrillo, "", "test");
  const std::string tag = "CLAIMED-SCORE: ";
  const size_t at = run.text.find(tag);
  return at == std::string::npos ? -1 : std::stoll(run.text.substr(at + tag.size()));
}

TEST(BoardTally, ClaimedScoreOfAFolderIsTheCabrilloLogs) {
  TempFolder folder;
  for (const auto& entry : std::filesystem::directory_iterator(std::string(FIXTURE_DIR) + "/submission/logs"))
    std::filesystem::copy_file(entry.path(), folder.file(entry.path().filename().string()));
  for (const Edition* edition : {&kStandardEdition, &kQrpEdition}) {
    BoardFacts facts;
    facts.power = edition->power_multiplier;
    facts.bonus_points = read_bonus_points(folder.path(), "", facts.problem);
    read_folder_contacts(folder.path(), facts);
    EXPECT_EQ(facts.problem, "");
    ASSERT_FALSE(facts.log.contacts.empty());
    const int64_t claimed = cabrillo_claimed(folder.path(), *edition);
    ASSERT_GT(claimed, 0);
    EXPECT_EQ(board_claimed_score(facts), claimed) << edition->program;
    EXPECT_NE(board_json(facts, 1).find("\"claimed\":" + std::to_string(claimed) + ","), std::string::npos);
  }
}

// One change of the club log as a position sends it.
struct Sent {
  std::string position;
  ChangeKind kind;
  uint32_t counter;  // of the position's instance
  uint32_t contact;  // the counter of the change that logged the contact (edits, deletes)
  std::string call;  // logged or edited to
  std::string section = "CT";
  int band = 3, mode = 0;      // 20 m CW
  std::string gota_call = "";  // the GOTA station's contact under this call; empty: the main station's
};

uint64_t instance_of(const std::string& position) { return 0x1000 + std::hash<std::string>()(position) % 0xffff; }

HubDelivery delivery_of(const Sent& s, uint64_t sequence) {
  Change change;
  change.origin = s.position;
  change.id = {instance_of(s.position), s.counter};
  change.kind = s.kind;
  change.contact = s.kind == ChangeKind::kLog ? change.id : ChangeId{instance_of(s.position), s.contact};
  change.log = {s.band, s.mode, !s.gota_call.empty()};
  change.gota_call = s.gota_call;
  if (s.kind != ChangeKind::kDelete) {
    change.record = record_of(s.call);
    std::fill(change.record.begin() + kRecordSection, change.record.begin() + kRecordSection + 5, 0);
    std::copy(s.section.begin(), s.section.end(), change.record.begin() + kRecordSection);
  }
  HubDelivery d;
  d.subject = s.position;
  d.change_id = change_id_text(change.id);
  d.data = encode_change(change);
  d.sequence = sequence;
  return d;
}

struct FollowCase {
  const char* name;
  std::vector<Sent> sent;
  std::vector<std::string> calls;  // the contacts left, in order
  int dupes;
  std::set<std::string> sections_worked;
  std::string last_of_b;  // position B's last contact
};

TEST(BoardTally, AClubLogFollowedShowsWhatTheStreamLeft) {
  using Kind = ChangeKind;
  const std::vector<FollowCase> cases = {
      {"two positions log",
       {{"A", Kind::kLog, 1, 0, "K1AA"}, {"B", Kind::kLog, 1, 0, "K2BB", "EMA"}},
       {"K1AA", "K2BB"},
       0,
       {"CT", "EMA"},
       "K2BB"},
      {"a call twice on one band and mode is a dupe",
       {{"A", Kind::kLog, 1, 0, "K1AA"}, {"B", Kind::kLog, 1, 0, "K1AA"}},
       {"K1AA", "K1AA"},
       1,
       {"CT"},
       "K1AA"},
      {"the same call on SSB and FM is a dupe",
       {{"A", Kind::kLog, 1, 0, "K1AA", "CT", 3, 1}, {"B", Kind::kLog, 1, 0, "K1AA", "CT", 3, 2}},
       {"K1AA", "K1AA"},
       1,
       {"CT"},
       "K1AA"},
      {"an edit changes call and section",
       {{"A", Kind::kLog, 1, 0, "K1AA"}, {"A", Kind::kEdit, 2, 1, "K1AB", "SFL"}},
       {"K1AB"},
       0,
       {"SFL"},
       ""},
      {"the GOTA station's contact of a call the main station worked is no dupe",
       {{"A", Kind::kLog, 1, 0, "K1AA"}, {"B", Kind::kLog, 1, 0, "K1AA", "CT", 3, 0, "W9GTA"}},
       {"K1AA", "K1AA"},
       0,
       {"CT"},
       "K1AA"},
      {"the GOTA station's contacts are duped among themselves",
       {{"B", Kind::kLog, 1, 0, "K1AA", "CT", 3, 1, "W9GTA"}, {"G", Kind::kLog, 1, 0, "K1AA", "CT", 3, 2, "W9GTA"}},
       {"K1AA", "K1AA"},
       1,
       {"CT"},
       "K1AA"},
      {"a delete removes the contact and its section",
       {{"A", Kind::kLog, 1, 0, "K1AA"}, {"B", Kind::kLog, 1, 0, "K2BB", "EMA"}, {"B", Kind::kDelete, 2, 1, ""}},
       {"K1AA"},
       0,
       {"CT"},
       ""},
  };
  for (const FollowCase& c : cases) {
    ClubFollowing following;
    std::vector<HubDelivery> deliveries;
    for (size_t i = 0; i < c.sent.size(); ++i) deliveries.push_back(delivery_of(c.sent[i], i + 1));
    EXPECT_TRUE(following.apply(deliveries)) << c.name;
    BoardFacts facts;
    following.fill(facts);
    std::vector<std::string> calls;
    for (const SubmissionContact& sc : facts.log.contacts) calls.push_back(sc.contact.CALL);
    EXPECT_EQ(calls, c.calls) << c.name;
    const std::string json = board_json(facts, 1);
    EXPECT_NE(json.find("\"dupes\":" + std::to_string(c.dupes) + ","), std::string::npos) << c.name;
    std::string worked;
    for (size_t d = 0; d < kDivisionCount; ++d)
      for (size_t s = 0; s < kDivisions[d].section_count; ++s)
        if (c.sections_worked.count(kDivisions[d].sections[s]) != 0)
          worked += (worked.empty() ? "\"" : ",\"") + std::string(kDivisions[d].sections[s]) + "\"";
    EXPECT_NE(json.find("\"worked\":[" + worked +
                        "],\"sections_missing\":" + std::to_string(kSectionCount - 1 - c.sections_worked.size()) + ","),
              std::string::npos)
        << c.name << "\n"
        << json;
    for (const BoardPosition& p : facts.positions) {
      if (p.name != "B") continue;
      EXPECT_EQ(p.last_call, c.last_of_b) << c.name;
    }
    // The GOTA station's contacts are marked as the submission marks them,
    // and its position by its last contact.
    for (size_t i = 0; i < facts.log.contacts.size(); ++i) {
      const bool gota = std::any_of(c.sent.begin(), c.sent.end(), [&](const Sent& s) {
        return !s.gota_call.empty() && s.position == facts.logged_by[i];
      });
      EXPECT_EQ(gota, facts.log.contacts[i].gota) << c.name << " " << i;
    }
    const bool any_gota = std::any_of(c.sent.begin(), c.sent.end(), [](const Sent& s) { return !s.gota_call.empty(); });
    EXPECT_EQ(any_gota, json.find("\"gota\":true") != std::string::npos) << c.name << "\n" << json;
  }
}

TEST(BoardTally, EverySectionButDxIsInOneDivision) {
  std::multiset<std::string> grouped;
  for (size_t d = 0; d < kDivisionCount; ++d)
    for (size_t s = 0; s < kDivisions[d].section_count; ++s) grouped.insert(kDivisions[d].sections[s]);
  std::multiset<std::string> listed;
  for (size_t i = 0; i < kSectionCount; ++i)
    if (std::string(kSections[i]) != "DX") listed.insert(kSections[i]);
  EXPECT_EQ(grouped, listed);
}

TEST(BoardTally, TextsAreEscapedSoThatNoneMakesMarkup) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"K1AA", "\"K1AA\""},
      {"<b>x</b>", "\"\\u003cb\\u003ex\\u003c/b\\u003e\""},
      {"a\"b\\c", "\"a\\\"b\\\\c\""},
      {"&\n\x01", "\"\\u0026\\u000a\\u0001\""},
  };
  for (const auto& [text, json] : cases) EXPECT_EQ(json_string(text), json) << text;
}

}  // namespace
