// A log's journal is replayed over it as the program replays it on loading
// that log, and the files stay as they are; a log's odd tail is left out as
// the program leaves it out.
#include <gtest/gtest.h>

#include <cerrno>

#include "base/text.h"
#include "commands/log_changes.h"
#include "domain/logs/journal.h"
#include "domain/logs/log_saving.h"
#include "domain/reports/submission.h"
#include "submission_fixture.h"
#include "support/session.h"

namespace {

using namespace submission_test;

// Calls in the order of the Cabrillo QSO lines of a run.
std::vector<std::string> qso_calls(const std::string& cabrillo) {
  std::vector<std::string> calls;
  std::istringstream in(cabrillo);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("QSO:", 0) != 0) continue;
    std::istringstream fields(line.substr(4));
    std::vector<std::string> f;
    for (std::string x; fields >> x;) f.push_back(x);
    calls.push_back(f.at(7) + " " + f.at(8));
  }
  return calls;
}

LoggedContact contact_of(const char* call, const char* klass, const char* section, int hour, int minute) {
  LoggedContact c{};
  copy_text(c.OPERATOR, "K9ABC");
  copy_text(c.LOGGER, "N9XX");
  copy_text(c.CALL, call);
  copy_text(c.CLASS, klass);
  copy_text(c.SECTION, section);
  c.OUTHR = static_cast<int8_t>(hour);
  c.OUTMN = static_cast<int8_t>(minute);
  c.OUTMM = 6;
  c.OUTDD = 28;
  c.OUTYY = 126;
  return c;
}

// Writes a journal of fd40CW.log as the running program would: KP4/W1ABCD
// then AA4ZZ are in the file; a new contact, an edit and a delete follow.
void journal_of_40cw(Session& t) {
  State writer(t.platform, kQrpEdition);
  copy_text(writer.form.fields[kBandField].text, "40");
  copy_text(writer.form.fields[kModeField].text, "CW");
  load_current_log(writer);
  journal_logged(writer, contact_of("N1NEW", "3A", "CT", 2, 0));
  journal_edited(writer, 1, contact_of("AA4ZZ", "13A", "GA", 0, 0));
  writer.own_journal.journal_deleted(writer, 0);
}

TEST(SubmissionJournal, ChangesSinceTheLastSaveAreIn) {
  Session t(kQrpEdition);
  copy_fixture_logs(t.folder);
  journal_of_40cw(t);
  const std::vector<uint8_t> journal = t.folder.read("fd40CW.buf");
  ASSERT_FALSE(journal.empty());

  SubmissionRun run = run_submission(t.platform, t.state.edition, SubmissionFormat::kCabrillo, "", "1.1");
  EXPECT_EQ(0, run.status);
  EXPECT_TRUE(run.messages.empty());
  const std::vector<std::string> calls = qso_calls(run.text);
  EXPECT_EQ(11u, calls.size());  // 11, one more, one fewer
  EXPECT_EQ(0, std::count(calls.begin(), calls.end(), "KP4/W1ABCD 1D"));
  EXPECT_EQ(1, std::count(calls.begin(), calls.end(), "AA4ZZ 13A"));
  EXPECT_EQ("N1NEW 3A", calls.at(9));  // 02:00 on the 28th, before the last contact at 20:59
  EXPECT_NE(std::string::npos, run.text.find("CLAIMED-SCORE: 235\n"));  // 85 and the club's 150 bonus points
  // Read only: the journal and the log are as they were.
  EXPECT_EQ(journal, t.folder.read("fd40CW.buf"));
  EXPECT_EQ(read_file_text(fixture_path("logs/fd40CW.log")), read_file_text(t.folder.file("fd40CW.log")));
}

TEST(SubmissionJournal, JournalOfALogNeverSaved) {
  Session t(kQrpEdition);
  copy_fixture_logs(t.folder);
  State writer(t.platform, kQrpEdition);
  copy_text(writer.form.fields[kBandField].text, "15");
  copy_text(writer.form.fields[kModeField].text, "DIG");
  load_current_log(writer);
  journal_logged(writer, contact_of("N1DIG", "1A", "ME", 3, 0));
  ASSERT_FALSE(t.folder.exists("fd15DIG.log"));

  SubmissionRun run = run_submission(t.platform, t.state.edition, SubmissionFormat::kCabrillo, "", "1.1");
  EXPECT_EQ(0, run.status);
  EXPECT_NE(std::string::npos,
            run.text.find("QSO: 21000 DG 2026-06-28 0300 W9FD          2A   WI   N1DIG         1A   ME\n"))
      << run.text;
  EXPECT_NE(std::string::npos, run.text.find("CLAIMED-SCORE: 245\n"));  // 235 and a digital contact: 2 x 5
  EXPECT_FALSE(t.folder.exists("fd15DIG.log"));
}

TEST(SubmissionJournal, JournalOfAnotherLogIsLeftOutAndTold) {
  Session t(kQrpEdition);
  copy_fixture_logs(t.folder);
  journal_of_40cw(t);
  // The log was saved again after the journal began (by another copy, say).
  std::vector<uint8_t> log = t.folder.read("fd40CW.log");
  log.resize(47);
  t.folder.write("fd40CW.log", log);

  SubmissionRun run = run_submission(t.platform, t.state.edition, SubmissionFormat::kCabrillo, "", "1.1");
  EXPECT_EQ(0, run.status);
  ASSERT_EQ(1u, run.messages.size());
  EXPECT_EQ(
      "fd40CW.buf: does not fit fd40CW.log or is damaged: its changes are left out, as the program leaves them out",
      run.messages[0]);
  const std::vector<std::string> calls = qso_calls(run.text);
  EXPECT_EQ(10u, calls.size());
  EXPECT_EQ(1, std::count(calls.begin(), calls.end(), "KP4/W1ABCD 1D"));
  EXPECT_TRUE(t.folder.exists("fd40CW.buf"));  // not renamed: a submission changes no file
}

// The program was killed after a save's rename and before the journal's
// removal: the log holds every change of the journal, which adds nothing.
TEST(SubmissionJournal, JournalOfAFinishedSaveAddsNothingAndSaysNothing) {
  Session t(kQrpEdition);
  copy_fixture_logs(t.folder);
  journal_of_40cw(t);
  State saver(t.platform, kQrpEdition);
  copy_text(saver.form.fields[kBandField].text, "40");
  copy_text(saver.form.fields[kModeField].text, "CW");
  load_current_log(saver);
  t.platform.set_fault([](const std::string& op, const std::string&) { return op == "remove" ? EIO : 0; });
  ASSERT_TRUE(write_current_log(saver.log_in_use()).ok());
  t.platform.set_fault(nullptr);
  ASSERT_TRUE(t.folder.exists("fd40CW.buf"));

  SubmissionRun run = run_submission(t.platform, t.state.edition, SubmissionFormat::kCabrillo, "", "1.1");
  EXPECT_EQ(0, run.status);
  EXPECT_TRUE(run.messages.empty()) << run.messages.at(0);
  const std::vector<std::string> calls = qso_calls(run.text);
  EXPECT_EQ(11u, calls.size());
  EXPECT_EQ(0, std::count(calls.begin(), calls.end(), "KP4/W1ABCD 1D"));
  EXPECT_EQ(1, std::count(calls.begin(), calls.end(), "N1NEW 3A"));
}

TEST(SubmissionJournal, TornLastChangeIsLeftOut) {
  Session t(kQrpEdition);
  copy_fixture_logs(t.folder);
  journal_of_40cw(t);
  std::vector<uint8_t> journal = t.folder.read("fd40CW.buf");
  journal.resize(journal.size() - 3);  // the delete of KP4/W1ABCD cut short
  t.folder.write("fd40CW.buf", journal);

  SubmissionRun run = run_submission(t.platform, t.state.edition, SubmissionFormat::kCabrillo, "", "1.1");
  EXPECT_EQ(0, run.status);
  ASSERT_EQ(1u, run.messages.size());
  EXPECT_EQ("fd40CW.buf: a last change cut short left out, as the program leaves it out", run.messages[0]);
  const std::vector<std::string> calls = qso_calls(run.text);
  EXPECT_EQ(12u, calls.size());
  EXPECT_EQ(1, std::count(calls.begin(), calls.end(), "KP4/W1ABCD 1D"));
}

TEST(SubmissionJournal, PieceAfterTheLastWholeRecordIsLeftOutAndTold) {
  Session t(kQrpEdition);
  copy_fixture_logs(t.folder);
  std::vector<uint8_t> log = t.folder.read("fd02SSB.log");
  log.insert(log.end(), 20, 'x');
  t.folder.write("fd02SSB.log", log);

  SubmissionRun run = run_submission(t.platform, t.state.edition, SubmissionFormat::kCabrillo, "", "1.1");
  EXPECT_EQ(0, run.status);
  ASSERT_EQ(1u, run.messages.size());
  EXPECT_EQ("fd02SSB.log: 20 bytes after the last whole record left out, as the program leaves them out",
            run.messages[0]);
  EXPECT_EQ(11u, qso_calls(run.text).size());
}

}  // namespace
