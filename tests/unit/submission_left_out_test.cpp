// A submission reads the logs of the band and mode lists; every other log of
// the folder (an "fd" name with ".log" or ".buf") is named, and one that holds
// contacts stops the submission, so no contact is ever left out without a word.
#include <gtest/gtest.h>

#include <functional>

#include "base/text.h"
#include "commands/log_changes.h"
#include "domain/logs/journal.h"
#include "domain/logs/log_saving.h"
#include "domain/reports/submission.h"
#include "submission_fixture.h"
#include "support/session.h"
#include "unit/file_fixtures.h"

namespace {

// What a run of the program on band 17 (or whatever band and mode) leaves
// behind before its first save: a journal of `count` contacts and no log.
void journal_of_a_run_on(Session& t, const char* band, const char* mode, int count) {
  ScriptedPlatform platform(t.folder.path());
  State s(platform, kQrpEdition);
  copy_text(s.form.fields[kBandField].text, band);
  copy_text(s.form.fields[kModeField].text, mode);
  load_current_log(s);
  for (int n = 1; n <= count; ++n) {
    log_contact(s, numbered_contact(n));
    ASSERT_TRUE(journal_logged(s, *s.list.newest));
  }
}

struct LeftOutCase {
  const char* name;
  std::function<void(Session&)> setup;
  int status;
  const char* message;  // one of the messages is this
};

const LeftOutCase kCases[] = {
    {"log of a band of no list", [](Session& t) { t.folder.write("fd17CW.log", log_bytes(2)); }, 1,
     "fd17CW.log: 2 contacts not included: no log of the bands 160 80 40 20 15 10 02 06 222 432 902 1G2 SAT and the "
     "modes CW SSB FM DIG"},
    {"journal of a band of no list", [](Session& t) { journal_of_a_run_on(t, "17", "CW", 1); }, 1,
     "fd17CW.buf: 1 contact not included: no log of the bands 160 80 40 20 15 10 02 06 222 432 902 1G2 SAT and the "
     "modes CW SSB FM DIG"},
    {"log and journal of a mode of no list",
     [](Session& t) {
       t.folder.write("fd20AM.log", log_bytes(2));
       journal_of_a_run_on(t, "20", "AM", 3);
     },
     1,
     "fd20AM.log and fd20AM.buf: 5 contacts not included: no log of the bands 160 80 40 20 15 10 02 06 222 432 902 1G2 "
     "SAT and the modes "
     "CW SSB FM DIG"},
    {"log of a mode in lower case", [](Session& t) { t.folder.write("fd20cw.log", log_bytes(1)); }, 1,
     "fd20cw.log: 1 contact not included"},
    {"empty log of no list", [](Session& t) { t.folder.write("fd17CW.log", {}); }, 0,
     "fd17CW.log: holds no contact, not included: no log of the bands 160 80 40 20 15 10 02 06 222 432 902 1G2 SAT and "
     "the modes CW SSB "
     "FM DIG"},
};

void PrintTo(const LeftOutCase& c, std::ostream* os) { *os << c.name; }

class SubmissionLeftOut : public ::testing::TestWithParam<LeftOutCase> {};

TEST_P(SubmissionLeftOut, EveryLogNotIncludedIsNamed) {
  const LeftOutCase& c = GetParam();
  for (SubmissionFormat format : {SubmissionFormat::kCabrillo, SubmissionFormat::kAdif}) {
    Session t(kQrpEdition);
    submission_test::copy_fixture_logs(t.folder);
    c.setup(t);
    SubmissionRun run = run_submission(t.platform, t.state.edition, format, "", "1.1");
    std::string all;
    for (const std::string& m : run.messages) all += m + "\n";
    EXPECT_EQ(c.status, run.status) << all;
    EXPECT_NE(std::string::npos, all.find(c.message)) << all;
    EXPECT_EQ(c.status == 0, !run.text.empty());
  }
}

std::string case_name(const ::testing::TestParamInfo<LeftOutCase>& param) {
  std::string name;
  for (const char* p = param.param.name; *p != '\0'; ++p)
    name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(Cases, SubmissionLeftOut, ::testing::ValuesIn(kCases), case_name);

// The program's other files beside the logs are no logs: nothing is said.
TEST(SubmissionLeftOut, BackupsExportsAndKeptJournalsAreNoLogs) {
  Session t(kQrpEdition);
  submission_test::copy_fixture_logs(t.folder);
  for (const char* name : {"fd17CW.bak", "fd17CW.asc", "fd20CW.buf.bad", "fd17CW.log.tmp", "notes.log"})
    t.folder.write(name, log_bytes(1));
  SubmissionRun run = run_submission(t.platform, t.state.edition, SubmissionFormat::kCabrillo, "", "1.1");
  EXPECT_EQ(0, run.status);
  EXPECT_TRUE(run.messages.empty()) << run.messages.front();
}

}  // namespace
