// A call counts once per band in each of CW, phone (SSB and FM together)
// and digital, whichever log holds it: the Cabrillo log writes its later
// contacts as X-QSO lines, the ADIF file leaves them out and says how many.
// The logs stay as they are.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <map>
#include <string>

#include "domain/reports/submission.h"
#include "submission_fixture.h"
#include "support/least_club_file.h"
#include "support/session.h"

namespace {

using namespace submission_test;

RecordContact worked(const char* call, int hour, int minute, const char* klass = "1D", const char* section = "NH") {
  RecordContact c;
  c.call = call;
  c.hour = hour;
  c.minute = minute;
  c.klass = klass;
  c.section = section;
  return c;
}

// K1AR on 20 SSB, again on 20 FM, on 20 CW and on 40 FM; N5XX twice on 20 SSB.
void dupes_folder(Session& t) {
  t.folder.write("vorak.cfg", settings_bytes("W9FD", "2A", "WI", "20", "SSB"));
  write_least_club_file(t.folder);
  t.folder.write("fd20SSB.log", log_bytes({worked("K1AR", 18, 0), worked("N5XX", 18, 10, "5A", "STX"),
                                           worked("N5XX", 20, 0, "5A", "STX")}));
  t.folder.write("fd20FM.log", log_bytes({worked("K1AR", 19, 0)}));
  t.folder.write("fd20CW.log", log_bytes({worked("K1AR", 18, 30)}));
  t.folder.write("fd40FM.log", log_bytes({worked("K1AR", 19, 30)}));
}

// The lines after the header.
std::string contact_lines(const std::string& cabrillo) {
  const size_t first = cabrillo.find("\nQSO: ");
  return first == std::string::npos ? "" : cabrillo.substr(first + 1);
}

TEST(SubmissionDupes, CabrilloWritesTheLaterContactsAsXQso) {
  Session t(kQrpEdition);
  dupes_folder(t);
  std::map<std::string, std::vector<uint8_t>> before;
  for (const char* name : {"fd20SSB.log", "fd20FM.log", "fd20CW.log", "fd40FM.log"}) before[name] = t.folder.read(name);

  SubmissionRun run = run_submission(t.platform, t.state.edition, SubmissionFormat::kCabrillo, "", "1.1");
  ASSERT_EQ(0, run.status) << run.messages.front();
  EXPECT_TRUE(run.messages.empty());
  EXPECT_EQ(
      "QSO: 14000 PH 2026-06-27 1800 W9FD          2A   WI   K1AR          1D   NH\n"
      "QSO: 14000 PH 2026-06-27 1810 W9FD          2A   WI   N5XX          5A   STX\n"
      "QSO: 14000 CW 2026-06-27 1830 W9FD          2A   WI   K1AR          1D   NH\n"
      "X-QSO: 14000 PH 2026-06-27 1900 W9FD          2A   WI   K1AR          1D   NH\n"
      "QSO:  7000 PH 2026-06-27 1930 W9FD          2A   WI   K1AR          1D   NH\n"
      "X-QSO: 14000 PH 2026-06-27 2000 W9FD          2A   WI   N5XX          5A   STX\n"
      "END-OF-LOG:\n",
      contact_lines(run.text));
  // Phone 1 point on 20 twice (K1AR, N5XX) and on 40 once, CW 2: 5 points x 5.
  EXPECT_NE(std::string::npos, run.text.find("\nCLAIMED-SCORE: 25\n")) << run.text;
  for (const auto& [name, bytes] : before) EXPECT_EQ(bytes, t.folder.read(name)) << name;
}

TEST(SubmissionDupes, AdifLeavesOutTheLaterContactsAndSaysHowMany) {
  Session t(kStandardEdition);
  dupes_folder(t);
  SubmissionRun run = run_submission(t.platform, t.state.edition, SubmissionFormat::kAdif, "", "1.1");
  EXPECT_EQ(0, run.status);
  ASSERT_EQ(1u, run.messages.size());
  EXPECT_EQ("2 dupes left out: a call counts once per band in each of CW, phone (SSB and FM) and digital",
            run.messages[0]);
  std::vector<std::string> records;
  std::istringstream in(run.text);
  for (std::string line; std::getline(in, line);)
    if (line.compare(0, 6, "<CALL:") == 0) records.push_back(line.substr(0, line.find(" <CLASS:")));
  EXPECT_EQ((std::vector<std::string>{
                "<CALL:4>K1AR <QSO_DATE:8>20260627 <TIME_ON:6>180000 <BAND:3>20m <MODE:3>SSB "
                "<CONTEST_ID:14>ARRL-FIELD-DAY",
                "<CALL:4>N5XX <QSO_DATE:8>20260627 <TIME_ON:6>181000 <BAND:3>20m <MODE:3>SSB "
                "<CONTEST_ID:14>ARRL-FIELD-DAY",
                "<CALL:4>K1AR <QSO_DATE:8>20260627 <TIME_ON:6>183000 <BAND:3>20m <MODE:2>CW "
                "<CONTEST_ID:14>ARRL-FIELD-DAY",
                "<CALL:4>K1AR <QSO_DATE:8>20260627 <TIME_ON:6>193000 <BAND:3>40m <MODE:2>FM "
                "<CONTEST_ID:14>ARRL-FIELD-DAY",
            }),
            records);

  // One dupe is told as one.
  t.folder.write("fd20SSB.log", log_bytes({worked("K1AR", 18, 0)}));
  run = run_submission(t.platform, t.state.edition, SubmissionFormat::kAdif, "out.adi", "1.1");
  EXPECT_EQ(0, run.status);
  ASSERT_EQ(1u, run.messages.size());
  EXPECT_EQ(0u, run.messages[0].find("1 dupe left out: ")) << run.messages[0];
  EXPECT_TRUE(t.folder.exists("out.adi"));
}

// The club's GOTA station logged K1AR on 20 SSB too, and twice on 20 FM;
// its folder holds its own settings (its call) and logs.
TEST(SubmissionDupes, GotaContactsAreSentUnderTheGotaCallAndDupedApart) {
  Session t(kQrpEdition);
  dupes_folder(t);
  ASSERT_EQ(0, mkdir(t.folder.file("gota").c_str(), 0700));
  t.folder.write("gota/vorak.cfg", settings_bytes("W9GTA", "2A", "WI", "20", "FM"));
  t.folder.write("gota/fd20SSB.log", log_bytes({worked("K1AR", 18, 5)}));
  t.folder.write("gota/fd20FM.log", log_bytes({worked("K1AR", 19, 5), worked("W1AW", 19, 15, "3A", "CT")}));

  SubmissionRun run = run_submission(t.platform, t.state.edition, SubmissionFormat::kCabrillo, "", "1.1");
  ASSERT_EQ(0, run.status) << run.messages.front();
  EXPECT_EQ(
      "QSO: 14000 PH 2026-06-27 1800 W9FD          2A   WI   K1AR          1D   NH\n"
      "QSO: 14000 PH 2026-06-27 1805 W9GTA         2A   WI   K1AR          1D   NH\n"
      "QSO: 14000 PH 2026-06-27 1810 W9FD          2A   WI   N5XX          5A   STX\n"
      "QSO: 14000 CW 2026-06-27 1830 W9FD          2A   WI   K1AR          1D   NH\n"
      "X-QSO: 14000 PH 2026-06-27 1900 W9FD          2A   WI   K1AR          1D   NH\n"
      "X-QSO: 14000 PH 2026-06-27 1905 W9GTA         2A   WI   K1AR          1D   NH\n"
      "QSO: 14000 PH 2026-06-27 1915 W9GTA         2A   WI   W1AW          3A   CT\n"
      "QSO:  7000 PH 2026-06-27 1930 W9FD          2A   WI   K1AR          1D   NH\n"
      "X-QSO: 14000 PH 2026-06-27 2000 W9FD          2A   WI   N5XX          5A   STX\n"
      "END-OF-LOG:\n",
      contact_lines(run.text));
  // The main station's 5 points and the GOTA station's 2 phone contacts, x 5.
  EXPECT_NE(std::string::npos, run.text.find("\nCLAIMED-SCORE: 35\n")) << run.text;
  EXPECT_NE(std::string::npos, run.text.find("\nCALLSIGN: W9FD\n")) << "the main station's log";

  run = run_submission(t.platform, t.state.edition, SubmissionFormat::kAdif, "", "1.1");
  EXPECT_EQ(0, run.status);
  EXPECT_NE(std::string::npos, run.text.find("<CALL:4>W1AW")) << run.text;
  EXPECT_NE(std::string::npos, run.text.find("<STATION_CALLSIGN:5>W9GTA")) << run.text;
}

}  // namespace
