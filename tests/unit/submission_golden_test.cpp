// The fixture folder (three bands, two modes, across midnight UTC) to its
// exact Cabrillo and ADIF texts, in both editions.
#include <gtest/gtest.h>

#include "domain/reports/submission.h"
#include "submission_fixture.h"
#include "support/session.h"

namespace {

using namespace submission_test;

struct GoldenCase {
  const Edition* edition;
  SubmissionFormat format;
  const char* golden;
};

const GoldenCase kGoldenCases[] = {
    {&kQrpEdition, SubmissionFormat::kCabrillo, "qvorak.cab"},
    {&kStandardEdition, SubmissionFormat::kCabrillo, "vorak.cab"},
    {&kQrpEdition, SubmissionFormat::kAdif, "qvorak.adi"},
    {&kStandardEdition, SubmissionFormat::kAdif, "vorak.adi"},
};

class SubmissionGolden : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(SubmissionGolden, StandardOutputText) {
  Session t(*GetParam().edition);
  copy_fixture_logs(t.folder);
  SubmissionRun run = run_submission(t.platform, t.state.edition, GetParam().format, "", "1.1");
  EXPECT_EQ(0, run.status);
  EXPECT_TRUE(run.messages.empty()) << run.messages.front();
  EXPECT_EQ(read_file_text(golden_path(GetParam().golden)), run.text);
}

TEST_P(SubmissionGolden, FileReplacedWholeAndNothingElseLeft) {
  Session t(*GetParam().edition);
  copy_fixture_logs(t.folder);
  t.folder.write_text("out.txt", "an older export that is replaced\n");
  SubmissionRun run = run_submission(t.platform, t.state.edition, GetParam().format, "out.txt", "1.1");
  EXPECT_EQ(0, run.status);
  EXPECT_EQ("", run.text);
  EXPECT_EQ(read_file_text(golden_path(GetParam().golden)), read_file_text(t.folder.file("out.txt")));
  EXPECT_FALSE(t.folder.exists("out.txt.tmp"));
  // The inputs are only read.
  for (const char* name : {"vorak.cfg", "vorak.club", "fd20CW.log", "fd20SSB.log", "fd40CW.log", "fd02SSB.log"})
    EXPECT_EQ(read_file_text(fixture_path(std::string("logs/") + name)), read_file_text(t.folder.file(name))) << name;
}

std::string golden_case_name(const ::testing::TestParamInfo<GoldenCase>& param) {
  std::string name = param.param.golden;
  for (char& c : name)
    if (c == '.') c = '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(Editions, SubmissionGolden, ::testing::ValuesIn(kGoldenCases), golden_case_name);

}  // namespace
