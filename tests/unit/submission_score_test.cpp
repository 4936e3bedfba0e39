// The claimed score of the Cabrillo log is the score summary's total for the
// same logs, in both editions.
#include <gtest/gtest.h>

#include <string>

#include "base/text.h"
#include "commands/report_screens.h"
#include "domain/reports/score.h"
#include "domain/reports/submission.h"
#include "domain/settings/band_mode.h"
#include "domain/settings/settings_file.h"
#include "submission_fixture.h"
#include "support/screen_text.h"
#include "support/session.h"

namespace {

using namespace submission_test;

// The summary's total, with every log's count as the settings would hold it
// after each log was saved while current.
long score_table_total(const Edition& edition) {
  Session t(edition);
  copy_fixture_logs(t.folder);
  for (int b = 0; b < kBandCount; ++b)
    for (int m = 0; m < kModeCount; ++m)
      t.state.settings.EFILE.CTX[b][m] =
          static_cast<int16_t>(t.folder.read(std::string("fd") + BANDI[b] + MODEI[m] + ".log").size() / 47);
  // The current log is 20 CW, whose count the summary takes from K.
  copy_text(t.state.form.FIELD[F_BAND].STRBUF, "20");
  copy_text(t.state.form.FIELD[F_MODE].STRBUF, "CW");
  t.state.list.K = t.state.settings.EFILE.CTX[3][0];
  SCORE(t.state);
  return std::stol(row_text(t.console(), 17, 71, 77));
}

long claimed(const Edition& edition) {
  Session t(edition);
  copy_fixture_logs(t.folder);
  SubmissionRun run = run_submission(t.platform, t.state.edition, SubmissionFormat::kCabrillo, "", "1.1");
  const std::string tag = "CLAIMED-SCORE: ";
  const size_t at = run.text.find(tag);
  if (at == std::string::npos) return -1;
  return std::stol(run.text.substr(at + tag.size()));
}

TEST(SubmissionScore, ClaimedScoreIsTheScoreTableTotal) {
  for (const Edition* edition : {&QRP_EDITION, &STANDARD_EDITION}) {
    const long total = score_table_total(*edition);
    EXPECT_GT(total, 0) << edition->program;
    EXPECT_EQ(total, claimed(*edition)) << edition->program;
  }
}

}  // namespace
