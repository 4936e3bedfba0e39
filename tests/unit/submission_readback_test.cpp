// The output read back by small readers that know only the formats: every
// Cabrillo QSO line by its field order and shapes, every ADIF record by its
// field lengths, compared with the contacts the fixture was written from.
#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <set>
#include <sstream>

#include "domain/reports/submission.h"
#include "submission_fixture.h"
#include "support/least_club_file.h"
#include "support/session.h"

namespace {

using namespace submission_test;

// The formats' own tables, written out again here.
// Cabrillo 3 names the bands from 50 MHz up by a code; it has no satellite
// band, whose contacts this program writes as "SAT".
const std::map<std::string, std::string> kBandOfFrequency = {
    {"1800", "160"}, {"3500", "80"}, {"7000", "40"}, {"14000", "20"}, {"21000", "15"}, {"28000", "10"}, {"144", "02"},
    {"50", "06"},    {"222", "222"}, {"432", "432"}, {"902", "902"},  {"1.2G", "1G2"}, {"SAT", "SAT"}};
const std::map<std::string, std::set<std::string>> kModesOfCabrilloCode = {
    {"CW", {"CW"}}, {"PH", {"SSB", "FM"}}, {"DG", {"DIG"}}};
// ADIF 3 has no band for a satellite contact: it marks it PROP_MODE SAT.
const std::map<std::string, std::string> kBandOfAdif = {
    {"160m", "160"}, {"80m", "80"}, {"40m", "40"},    {"20m", "20"},   {"15m", "15"},   {"10m", "10"},
    {"2m", "02"},    {"6m", "06"},  {"1.25m", "222"}, {"70cm", "432"}, {"33cm", "902"}, {"23cm", "1G2"}};
const std::map<std::string, std::string> kModeOfAdif = {{"CW", "CW"}, {"SSB", "SSB"}, {"FM", "FM"}, {"DATA", "DIG"}};

bool digits(const std::string& text, size_t count) {
  if (text.size() != count) return false;
  for (char c : text)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

struct CabrilloLog {
  std::map<std::string, std::string> tags;                 // every tag but QSO and X-QSO, with its last value
  std::map<std::string, std::vector<std::string>> values;  // every value of each of those tags, in order
  std::vector<std::vector<std::string>> qsos;              // the fields after "QSO:"
  std::vector<std::vector<std::string>> xqsos;             // the fields after "X-QSO:", which are not scored
  std::vector<std::string> problems;
};

// Reads "TAG: value" lines between START-OF-LOG and END-OF-LOG.
CabrilloLog read_cabrillo(const std::string& text) {
  CabrilloLog log;
  std::istringstream in(text);
  std::string line;
  std::vector<std::string> lines;
  while (std::getline(in, line)) lines.push_back(line);
  if (lines.empty() || lines.front() != "START-OF-LOG: 3.0") log.problems.push_back("no START-OF-LOG: 3.0 first");
  if (lines.empty() || lines.back() != "END-OF-LOG:") log.problems.push_back("no END-OF-LOG: last");
  for (const std::string& l : lines) {
    const size_t colon = l.find(':');
    if (colon == std::string::npos || (colon + 1 < l.size() && l[colon + 1] != ' ')) {
      log.problems.push_back("not a tag line: " + l);
      continue;
    }
    const std::string tag = l.substr(0, colon);
    const std::string value = colon + 2 <= l.size() ? l.substr(colon + 2) : "";
    if (tag != "QSO" && tag != "X-QSO") {
      log.tags[tag] = value;
      log.values[tag].push_back(value);
      continue;
    }
    std::istringstream fields(value);
    std::vector<std::string> qso;
    for (std::string f; fields >> f;) qso.push_back(f);
    (tag == "QSO" ? log.qsos : log.xqsos).push_back(qso);
  }
  return log;
}

// Checks one QSO line's fields against a contact; gives what differs.
std::string qso_mismatch(const std::vector<std::string>& q, const ListedContact& c, const std::string& station,
                         const std::string& klass, const std::string& section) {
  if (q.size() != 10) return "not 10 fields";
  const auto band = kBandOfFrequency.find(q[0]);
  if (band == kBandOfFrequency.end()) return "frequency " + q[0] + " is no band edge";
  if (band->second != c.band) return "band " + band->second + " for " + c.band;
  const auto modes = kModesOfCabrilloCode.find(q[1]);
  if (modes == kModesOfCabrilloCode.end()) return "mode code " + q[1];
  if (modes->second.count(c.mode) == 0) return "mode code " + q[1] + " for " + c.mode;
  if (!(digits(q[2].substr(0, 4), 4) && q[2].size() == 10 && q[2][4] == '-' && q[2][7] == '-' &&
        digits(q[2].substr(5, 2), 2) && digits(q[2].substr(8, 2), 2)))
    return "date shape " + q[2];
  if (q[2] != c.date) return "date " + q[2] + " for " + c.date;
  if (!digits(q[3], 4)) return "time shape " + q[3];
  if (q[3] != c.time.substr(0, 2) + c.time.substr(3, 2)) return "time " + q[3] + " for " + c.time;
  if (q[4] != station || q[5] != klass || q[6] != section) return "own exchange " + q[4] + " " + q[5] + " " + q[6];
  if (q[7] != c.call || q[8] != c.klass || q[9] != c.section) return "exchange " + q[7] + " " + q[8] + " " + q[9];
  return {};
}

using AdifRecord = std::map<std::string, std::string>;

struct AdifLog {
  AdifRecord header;
  std::vector<AdifRecord> records;
  std::string problem;
};

// Reads <NAME:length>value fields by their lengths; <EOH> ends the header and
// <EOR> each record. Text between fields is skipped.
AdifLog read_adif(const std::string& text) {
  AdifLog log;
  if (!text.empty() && text[0] == '<') log.problem = "the header begins with '<'";
  size_t pos = text.find('<');
  bool in_header = true;
  AdifRecord current;
  while (pos != std::string::npos && log.problem.empty()) {
    const size_t close = text.find('>', pos);
    if (close == std::string::npos) {
      log.problem = "unclosed tag";
      break;
    }
    const std::string tag = text.substr(pos + 1, close - pos - 1);
    size_t next = close + 1;
    const size_t colon = tag.find(':');
    if (colon == std::string::npos) {
      std::string upper = tag;
      for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
      if (upper == "EOH" && in_header) {
        log.header = current;
        in_header = false;
      } else if (upper == "EOR" && !in_header) {
        log.records.push_back(current);
      } else {
        log.problem = "unexpected <" + tag + ">";
      }
      current.clear();
    } else {
      const std::string length = tag.substr(colon + 1);
      if (length.empty() || !digits(length, length.size())) {
        log.problem = "bad length in <" + tag + ">";
        break;
      }
      const size_t size = std::stoul(length);
      if (close + 1 + size > text.size()) {
        log.problem = "value runs past the end in <" + tag + ">";
        break;
      }
      const std::string name = tag.substr(0, colon);
      if (current.count(name) != 0) log.problem = "field " + name + " twice";
      current[name] = text.substr(close + 1, size);
      next = close + 1 + size;
    }
    pos = text.find('<', next);
  }
  if (log.problem.empty() && !current.empty()) log.problem = "fields after the last <EOR>";
  return log;
}

std::string run_text(Session& t, SubmissionFormat format) {
  SubmissionRun run = run_submission(t.platform, t.state.edition, format, "", "1.1");
  EXPECT_EQ(0, run.status);
  for (const std::string& m : run.messages) ADD_FAILURE() << m;
  return run.text;
}

TEST(SubmissionReadback, CabrilloQsoLinesAreTheFixtureContactsInTimeOrder) {
  Session t(kQrpEdition);
  copy_fixture_logs(t.folder);
  CabrilloLog log = read_cabrillo(run_text(t, SubmissionFormat::kCabrillo));
  for (const std::string& p : log.problems) ADD_FAILURE() << p;
  EXPECT_EQ("ARRL-FD", log.tags["CONTEST"]);
  EXPECT_EQ("W9FD", log.tags["CALLSIGN"]);
  EXPECT_EQ("WI", log.tags["LOCATION"]);
  EXPECT_EQ("QRP", log.tags["CATEGORY-POWER"]);
  EXPECT_EQ("qvorak 1.1", log.tags["CREATED-BY"]);
  // Who we are, from the folder's vorak.club: its operators first.
  EXPECT_EQ("MULTI-OP", log.tags["CATEGORY-OPERATOR"]);
  EXPECT_EQ("PORTABLE", log.tags["CATEGORY-STATION"]);
  EXPECT_EQ("TWO", log.tags["CATEGORY-TRANSMITTER"]);
  EXPECT_EQ("Example Valley Amateur Radio Club", log.tags["CLUB"]);
  EXPECT_EQ("Pat Example", log.tags["NAME"]);
  EXPECT_EQ((std::vector<std::string>{"12 Main Street", "Springfield, WI 53000"}), log.values["ADDRESS"]);
  EXPECT_EQ("fd@example.org", log.tags["EMAIL"]);
  EXPECT_EQ("W9FD K9ABC N9XX", log.tags["OPERATORS"]);
  EXPECT_EQ((std::vector<std::string>{"Two tents, one generator", "Bonus 100: 100% emergency power",
                                      "Bonus 50: Public location", "Bonus points in all: 150"}),
            log.values["SOAPBOX"]);
  EXPECT_EQ("235", log.tags["CLAIMED-SCORE"]);  // 17 points x 5, and 150 bonus points
  EXPECT_TRUE(log.xqsos.empty());

  const std::vector<ListedContact> listed = listed_contacts();
  ASSERT_EQ(11u, listed.size());
  ASSERT_EQ(listed.size(), log.qsos.size());
  for (size_t i = 0; i < listed.size(); ++i)
    EXPECT_EQ("", qso_mismatch(log.qsos[i], listed[i], "W9FD", "2A", "WI")) << "QSO line " << i + 1;
}

TEST(SubmissionReadback, AdifRecordsByLengthAreTheFixtureContacts) {
  Session t(kQrpEdition);
  copy_fixture_logs(t.folder);
  AdifLog log = read_adif(run_text(t, SubmissionFormat::kAdif));
  ASSERT_EQ("", log.problem);
  EXPECT_EQ("3.1.4", log.header["ADIF_VER"]);
  EXPECT_EQ("qvorak", log.header["PROGRAMID"]);

  const std::vector<ListedContact> listed = listed_contacts();
  ASSERT_EQ(listed.size(), log.records.size());
  for (size_t i = 0; i < listed.size(); ++i) {
    const ListedContact& c = listed[i];
    const AdifRecord expected = {
        {"CALL", c.call},
        {"QSO_DATE", c.date.substr(0, 4) + c.date.substr(5, 2) + c.date.substr(8, 2)},
        {"TIME_ON", c.time.substr(0, 2) + c.time.substr(3, 2) + c.time.substr(6, 2)},
        {"BAND", c.band == "02" ? "2m" : c.band + "m"},
        {"MODE", c.mode},
        {"CONTEST_ID", "ARRL-FIELD-DAY"},
        {"CLASS", c.klass},
        {"ARRL_SECT", c.section},
        {"STATION_CALLSIGN", "W9FD"},
        {"MY_ARRL_SECT", "WI"},
        {"OPERATOR", c.op},
    };
    EXPECT_EQ(expected, log.records[i]) << "record " << i + 1;  // also: no RST_SENT, no RST_RCVD
  }
}

// One contact in every log of the band and mode tables, each a minute apart:
// every frequency, band, mode code and ADIF mode.
TEST(SubmissionReadback, EveryBandAndModeOfTheTables) {
  const char* bands[] = {"160", "80", "40", "20", "15", "10", "02", "06", "222", "432", "902", "1G2", "SAT"};
  const char* modes[] = {"CW", "SSB", "FM", "DIG"};
  Session t(kStandardEdition);
  t.folder.write("vorak.cfg", settings_bytes("W9FD"));
  write_least_club_file(t.folder);
  std::vector<ListedContact> listed;
  int minute = 0;
  for (const char* band : bands) {
    for (const char* mode : modes) {
      RecordContact c;
      c.call = std::string("K") + band + mode;  // such as K160DIG
      c.hour = 19 + minute / 60;
      c.minute = minute % 60;
      t.folder.write(std::string("fd") + band + mode + ".log", log_bytes({c}));
      char time[16];
      std::snprintf(time, sizeof time, "%02d:%02d:00", c.hour, c.minute);
      listed.push_back({band, mode, "2026-06-27", time, c.op, c.logger, c.call, c.klass, c.section});
      minute += 1;
    }
  }
  CabrilloLog cabrillo = read_cabrillo(run_text(t, SubmissionFormat::kCabrillo));
  ASSERT_EQ(listed.size(), cabrillo.qsos.size());
  for (size_t i = 0; i < listed.size(); ++i)
    EXPECT_EQ("", qso_mismatch(cabrillo.qsos[i], listed[i], "W9FD", "1E", "NFL")) << listed[i].call;
  // CW and DIG 2 points, SSB and FM 1, times 2 in the standard edition.
  EXPECT_EQ(std::to_string(13 * (2 + 1 + 1 + 2) * 2), cabrillo.tags["CLAIMED-SCORE"]);
  EXPECT_EQ("LOW", cabrillo.tags["CATEGORY-POWER"]);

  AdifLog adif = read_adif(run_text(t, SubmissionFormat::kAdif));
  ASSERT_EQ("", adif.problem);
  ASSERT_EQ(listed.size(), adif.records.size());
  for (size_t i = 0; i < listed.size(); ++i) {
    AdifRecord& record = adif.records[i];
    const bool satellite = record.count("PROP_MODE") != 0 && record["PROP_MODE"] == "SAT";
    const bool banded = record.count("BAND") != 0;
    EXPECT_EQ(listed[i].band, satellite && !banded ? "SAT" : kBandOfAdif.at(record["BAND"])) << listed[i].call;
    EXPECT_EQ(listed[i].band == "SAT", satellite) << listed[i].call;
    EXPECT_EQ(listed[i].mode, kModeOfAdif.at(record["MODE"])) << listed[i].call;
  }
}

}  // namespace
