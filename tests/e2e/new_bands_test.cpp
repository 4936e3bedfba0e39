// The bands from 6 m to 1.2 GHz and the satellite band with the real
// program: contacts logged as the rig (a real rigctld with Hamlib's dummy
// rig) moves from band to band, on each band again by hand, and by hand on
// the satellite band, read back
// from the panel, the score, the export, the printout, --cabrillo and
// --adif; a folder of the first bands' files stays byte for byte; a station
// still called N0CAL is no submission.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/main_screen_steps.h"
#include "e2e/pty_terminal.h"
#include "support/least_club_file.h"
#include "support/rigctld_process.h"
#include "support/temp_folder.h"
#include "unit/file_fixtures.h"

namespace {

std::string trimmed(const std::string& text) {
  const size_t end = text.find_last_not_of(' ');
  return end == std::string::npos ? "" : text.substr(0, end + 1);
}

// The band and the mode the form shows: "222/CW ".
std::string band_mode(const PtyTerminal& t) { return t.row_text(5, 9, 11) + "/" + t.row_text(5, 20, 22); }

std::string padded(const std::string& text, size_t width) { return text + std::string(width - text.size(), ' '); }

// One contact of the run: where it was logged and how.
struct Worked {
  std::string call;
  std::string band;
  std::string mode;
};

// The formats' names of each band, written out again from Cabrillo 3 and
// ADIF 3 (and the program's own "SAT", which neither names).
const std::map<std::string, std::string> kCabrilloBand = {{"06", "50"},   {"222", "222"},  {"432", "432"},
                                                          {"902", "902"}, {"1G2", "1.2G"}, {"SAT", "SAT"}};
const std::map<std::string, std::string> kAdifBand = {{"06", "6m"},    {"222", "1.25m"}, {"432", "70cm"},
                                                      {"902", "33cm"}, {"1G2", "23cm"},  {"SAT", ""}};
const std::map<std::string, std::string> kCabrilloMode = {{"CW", "CW"}, {"FM", "PH"}};

// The QSO lines of a Cabrillo log by the call worked: frequency, mode, sent call.
std::map<std::string, std::vector<std::string>> cabrillo_qsos(const std::string& text, std::string& callsign) {
  std::map<std::string, std::vector<std::string>> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("CALLSIGN: ", 0) == 0) callsign = line.substr(10);
    if (line.rfind("QSO: ", 0) != 0) continue;
    std::istringstream fields(line.substr(5));
    std::vector<std::string> f;
    for (std::string word; fields >> word;) f.push_back(word);
    if (f.size() == 10) out[f[7]] = {f[0], f[1], f[4]};
  }
  return out;
}

// The records of an ADIF log by their CALL, each field read by its length.
std::map<std::string, std::map<std::string, std::string>> adif_records(const std::string& text) {
  std::map<std::string, std::map<std::string, std::string>> out;
  std::map<std::string, std::string> record;
  size_t at = text.find("<EOH>");
  while (at != std::string::npos && (at = text.find('<', at + 1)) != std::string::npos) {
    const size_t close = text.find('>', at);
    if (close == std::string::npos) break;
    const std::string tag = text.substr(at + 1, close - at - 1);
    const size_t colon = tag.find(':');
    if (tag == "EOR") {
      out[record["CALL"]] = record;
      record.clear();
    } else if (colon != std::string::npos) {
      record[tag.substr(0, colon)] = text.substr(close + 1, std::stoul(tag.substr(colon + 1)));
    }
  }
  return out;
}

PtyTerminal::Options program_options(const TempFolder& folder, const std::vector<std::string>& args) {
  PtyTerminal::Options options;
  options.binary = QVORAK_BIN;
  options.folder = folder.path();
  options.args = args;
  options.env = {"LSAN_OPTIONS=suppressions=" SOURCE_DIR "/tests/e2e/hamlib_leaks.supp",
                 "VORAK_PRINTER=" + folder.file("printout.txt")};
  return options;
}

// Waits for the band and mode, then logs a contact, the log's `count`th,
// and sees it on the panel's last row with its band.
void log_on(PtyTerminal& t, const Worked& w, int count = 1) {
  const std::string wanted = padded(w.band, 3) + "/" + padded(w.mode, 3);
  ASSERT_TRUE(t.wait_until([&] { return band_mode(t) == wanted; })) << wanted << "\n" << t.screen_text();
  type_contact(t, w.call, count);
  EXPECT_EQ(w.call, trimmed(t.row_text(17, 23, 34))) << t.screen_text();
  EXPECT_EQ(w.band, trimmed(t.row_text(17, 47, 49))) << t.screen_text();
}

void quit(PtyTerminal& t) {
  t.send("\033q");
  ASSERT_TRUE(t.wait_for_exit()) << t.screen_text();
  EXPECT_EQ(0, t.exit_status());
}

// The export and the printout of the log in use, the log of `w`'s band and
// mode: each holds every call of `calls`, and the printout names the band.
void export_and_print(PtyTerminal& t, const TempFolder& folder, const Worked& w,
                      const std::vector<std::string>& calls) {
  const std::string exported = "fd" + w.band + w.mode + ".asc";
  t.send("\033ux");
  ASSERT_TRUE(t.wait_until([&] { return folder.exists(exported); })) << exported << "\n" << t.screen_text();
  ASSERT_TRUE(t.wait_for_text("(T)zone")) << t.screen_text();
  std::remove(folder.file("printout.txt").c_str());  // each printout a file of its own
  t.send("\033up");
  // The printout is whole once its form feed is written.
  ASSERT_TRUE(t.wait_until(
      [&] {
        const std::string printed = folder.exists("printout.txt") ? read_file_text(folder.file("printout.txt")) : "";
        return !printed.empty() && printed.back() == '\f';
      },
      15000))
      << t.screen_text();
  const std::string lines = read_file_text(folder.file(exported));
  const std::string printed = read_file_text(folder.file("printout.txt"));
  EXPECT_NE(std::string::npos, printed.find("Band:    " + w.band + "\r\n")) << printed;
  for (const std::string& call : calls) {
    EXPECT_NE(std::string::npos, lines.find("\"" + call + "\"")) << exported << ": " << lines;
    EXPECT_NE(std::string::npos, printed.find("   " + padded(call, 13))) << call << ": " << printed;
  }
  ASSERT_TRUE(t.wait_for_text("Last 8 Contacts", 15000)) << t.screen_text();
}

TEST(NewBands, ByTheRigAndByHandThroughEveryReport) {
  RigctldProcess rig;
  ASSERT_TRUE(rig.started());
  TempFolder folder;
  write_least_club_file(folder);
  PtyTerminal t(program_options(folder, {"--rigctld", rig.address()}));
  reach_main_screen(t);
  ASSERT_TRUE(t.wait_until([&] { return band_mode(t) == "02 /FM "; })) << t.screen_text();
  t.send("\0331W9FD\r");  // typed over N0CAL
  ASSERT_TRUE(t.wait_until([&] { return t.row_text(3, 12, 22) == padded("W9FD", 11); })) << t.screen_text();

  // By the rig: the dial on each band from 6 m to 1.2 GHz.
  const struct {
    const char* hertz;
    Worked worked;
  } kDial[] = {
      {"50125000", {"K06X", "06", "CW"}},     {"222100000", {"K222X", "222", "CW"}},
      {"432100000", {"K432X", "432", "CW"}},  {"903100000", {"K902X", "902", "CW"}},
      {"1296100000", {"K1G2X", "1G2", "CW"}},
  };
  std::vector<Worked> worked;
  for (const auto& d : kDial) {
    ASSERT_TRUE(rig.rigctl({"F", d.hertz, "M", "CW", "500"}));
    log_on(t, d.worked);
    worked.push_back(d.worked);
  }
  // By hand: each of those bands again, the dial standing on 1.2 GHz; the
  // band's log, exported and printed, holds both.
  for (const auto& d : kDial) {
    const Worked by_hand = {d.worked.call + "H", d.worked.band, d.worked.mode};
    t.send("\033b" + by_hand.band + "\r");
    log_on(t, by_hand, 2);
    worked.push_back(by_hand);
    export_and_print(t, folder, by_hand, {d.worked.call, by_hand.call});
  }
  // By hand: the satellite band, which the dial moving on 2 m does not take
  // away; the mode still follows.
  t.send("\033bSAT\r");
  ASSERT_TRUE(t.wait_until([&] { return band_mode(t) == "SAT/CW "; })) << t.screen_text();
  ASSERT_TRUE(rig.rigctl({"F", "145900000", "M", "FM", "0"}));
  ASSERT_TRUE(t.wait_until([&] { return t.row_text(2, 42, 61) == "Rig: 145900.0 kHz FM"; })) << t.screen_text();
  log_on(t, {"KSATX", "SAT", "FM"});
  worked.push_back({"KSATX", "SAT", "FM"});
  t.pump(1000);
  EXPECT_EQ("SAT/FM ", band_mode(t));

  // The score: every band's heading, and each band's count under it.
  t.send("\033us");
  // Read once the summary is whole: its total is its last row.
  ASSERT_TRUE(t.wait_until([&] {
    return t.row_text(10).find("1G2 SAT") != std::string::npos &&
           t.row_text(17).find("Total Score") != std::string::npos;
  })) << t.screen_text();
  const std::vector<std::string> heading = {"160", "80",  "40",  "20",  "15",  "10", "02",
                                            "06",  "222", "432", "902", "1G2", "SAT"};
  // Read once the FM row is drawn whole: each band's count and the total.
  auto row_drawn = [&](int row) {
    std::istringstream line(t.row_text(row, 7, 78));
    int number = 0, numbers = 0;
    while (line >> number) ++numbers;
    return numbers > static_cast<int>(heading.size());
  };
  ASSERT_TRUE(t.wait_until([&] { return t.row_text(10).find("1G2 SAT") != std::string::npos && row_drawn(14); }))
      << t.screen_text();
  for (const auto& [row, mode] : std::map<int, std::string>{{12, "CW"}, {14, "FM"}}) {
    std::istringstream line(t.row_text(row, 7, 78));
    int total = 0;
    for (const std::string& band : heading) {
      int count = -1;
      line >> count;
      int expected = 0;
      for (const Worked& w : worked) expected += w.band == band && w.mode == mode ? 1 : 0;
      EXPECT_EQ(expected, count) << band << " " << mode << "\n" << t.screen_text();
      total += expected;
    }
    int contacts = -1;
    line >> contacts;
    EXPECT_EQ(total, contacts) << mode;
  }
  t.send(" ");
  ASSERT_TRUE(t.wait_for_text("Last 8 Contacts")) << t.screen_text();

  // The export and the printout of the satellite log.
  export_and_print(t, folder, {"KSATX", "SAT", "FM"}, {"KSATX"});
  quit(t);

  for (const Worked& w : worked) EXPECT_TRUE(folder.exists("fd" + w.band + w.mode + ".log")) << w.call;
  const PlainRun cabrillo = run_without_terminal(QVORAK_BIN, {"--cabrillo"}, folder.path());
  ASSERT_EQ(0, cabrillo.exit_status) << cabrillo.err;
  std::string callsign;
  const auto qsos = cabrillo_qsos(cabrillo.out, callsign);
  EXPECT_EQ("W9FD", callsign);
  const PlainRun adif = run_without_terminal(QVORAK_BIN, {"--adif"}, folder.path());
  ASSERT_EQ(0, adif.exit_status) << adif.err;
  const auto records = adif_records(adif.out);
  ASSERT_EQ(worked.size(), qsos.size()) << cabrillo.out;
  ASSERT_EQ(worked.size(), records.size()) << adif.out;
  for (const Worked& w : worked) {
    const std::vector<std::string> expected = {kCabrilloBand.at(w.band), kCabrilloMode.at(w.mode), "W9FD"};
    EXPECT_EQ(expected, qsos.at(w.call)) << w.call;
    auto record = records.at(w.call);
    EXPECT_EQ(kAdifBand.at(w.band), record["BAND"]) << w.call;
    EXPECT_EQ(w.band == "SAT" ? "SAT" : "", record["PROP_MODE"]) << w.call;
  }
}

// Files of the bands up to 2 m, written by a run that used no other band,
// are the same bytes after another run; the first contact on 6 m adds its
// own log and leaves the others as they were.
TEST(NewBands, AFolderOfTheFirstBandsStaysByteForByte) {
  TempFolder folder;
  const auto files = [&] {
    std::map<std::string, std::vector<uint8_t>> out;
    for (const char* name : {"vorak.cfg", "fd20CW.log", "fd40CW.log"})
      if (folder.exists(name)) out[name] = folder.read(name);
    return out;
  };
  {
    PtyTerminal t(program_options(folder, {}));
    reach_main_screen(t);
    type_contact(t, "K4AA", 1);
    t.send("\033b40\r");
    log_on(t, {"W1AW", "40", "CW"});
    t.send("\033b20\r");
    ASSERT_TRUE(t.wait_until([&] { return band_mode(t) == "20 /CW "; })) << t.screen_text();
    quit(t);
  }
  const auto before = files();
  ASSERT_EQ(3u, before.size());
  {
    PtyTerminal t(program_options(folder, {}));
    reach_main_screen(t);
    // The panel is drawn after the frame: wait for it, not for the frame.
    EXPECT_TRUE(t.wait_until([&] { return trimmed(t.row_text(17, 23, 34)) == "K4AA"; })) << t.screen_text();
    quit(t);
  }
  EXPECT_EQ(before, files());
  {
    PtyTerminal t(program_options(folder, {}));
    reach_main_screen(t);
    t.send("\033b06\r");
    log_on(t, {"K6AA", "06", "CW"});
    quit(t);
  }
  const auto after = files();
  EXPECT_EQ(before.at("fd20CW.log"), after.at("fd20CW.log"));
  EXPECT_EQ(before.at("fd40CW.log"), after.at("fd40CW.log"));
  EXPECT_EQ(47u, folder.read("fd06CW.log").size());
  EXPECT_EQ(119u, after.at("vorak.cfg").size());
}

// A log of n contacts, calls N1, N2, ..., with each record's NEXT and PRIOR
// (offsets 43 and 45, little-endian) the numbers of its neighbours, as the
// log file holds them.
std::vector<uint8_t> linked_log(int n) {
  std::vector<uint8_t> bytes = log_bytes(n);
  for (int i = 0; i < n; ++i) {
    uint8_t* record = bytes.data() + static_cast<size_t>(i) * kRecordSize;
    record[43] = static_cast<uint8_t>(i + 1 < n ? i + 2 : 0);
    record[45] = static_cast<uint8_t>(i);
  }
  return bytes;
}

// Files as today's program leaves them, written by hand from their formats
// (settings of W1AW on 40 SSB with the counts of the first bands, a log of
// 12 contacts there, one of three on 20 CW), open as they did and stay byte
// for byte through a run; the score is today's. The first contact on 6 m
// changes only the band that the settings file names.
TEST(NewBands, TodaysFilesOpenUnchanged) {
  TempFolder folder;
  const std::vector<uint8_t> settings = hex_fixture("vorak.cfg.hex");
  folder.write("vorak.cfg", settings);
  folder.write("fd40SSB.log", linked_log(12));
  folder.write("fd20CW.log", hex_fixture("three_contacts.log.hex"));
  const auto files = [&] {
    std::map<std::string, std::vector<uint8_t>> out;
    for (const char* name : {"vorak.cfg", "fd40SSB.log", "fd20CW.log"}) out[name] = folder.read(name);
    return out;
  };
  const auto before = files();
  {
    PtyTerminal t(program_options(folder, {}));
    reach_main_screen(t);
    EXPECT_TRUE(t.wait_until([&] { return trimmed(t.row_text(17, 23, 34)) == "N12"; })) << t.screen_text();
    EXPECT_EQ("40 /SSB", band_mode(t));
    EXPECT_EQ("W1AW", trimmed(t.row_text(3, 12, 22)));
    EXPECT_EQ("12", counter_of(t));
    t.send("\033us");
    ASSERT_TRUE(t.wait_until([&] { return t.row_text(17).find("Total Score") != std::string::npos; }))
        << t.screen_text();
    EXPECT_EQ("        160   80    40    20    15    10    02    Tc      Mx    Px    Score",
              trimmed(t.row_text(10, 3, 78)));
    t.send(" ");
    ASSERT_TRUE(t.wait_for_text("Last 8 Contacts")) << t.screen_text();
    quit(t);
  }
  EXPECT_EQ(before, files());
  {
    PtyTerminal t(program_options(folder, {}));
    reach_main_screen(t);
    t.send("\033b06\r");
    log_on(t, {"K6AA", "06", "SSB"});
    quit(t);
  }
  const auto after = files();
  EXPECT_EQ(before.at("fd40SSB.log"), after.at("fd40SSB.log"));
  EXPECT_EQ(before.at("fd20CW.log"), after.at("fd20CW.log"));
  EXPECT_EQ(47u, folder.read("fd06SSB.log").size());
  std::vector<uint8_t> on_six = settings;
  const uint8_t kSixMetres[] = {'0', '6', 0, 0};  // PBAND, offset 21
  std::copy(std::begin(kSixMetres), std::end(kSixMetres), on_six.begin() + 21);
  EXPECT_EQ(on_six, after.at("vorak.cfg"));
}

// A station still called N0CAL is no submission unless asked for; the
// message says how to set the call, and a named file is not made.
TEST(NewBands, TheDefaultCallIsRefusedUnlessAllowed) {
  TempFolder folder;
  write_least_club_file(folder);
  {
    PtyTerminal t(program_options(folder, {}));
    reach_main_screen(t);
    type_contact(t, "K4AA", 1);
    quit(t);
  }
  const struct {
    std::vector<std::string> args;
    int status;
  } kCases[] = {
      {{"--cabrillo"}, 1},
      {{"--adif"}, 1},
      {{"--cabrillo", "out.cab"}, 1},
      {{"--cabrillo", "--allow-default-call"}, 0},
      {{"--adif", "out.adi", "--allow-default-call"}, 0},
  };
  for (const auto& c : kCases) {
    const PlainRun run = run_without_terminal(QVORAK_BIN, c.args, folder.path());
    const std::string what = c.args[0] + (c.args.size() > 1 ? " " + c.args.back() : "");
    EXPECT_EQ(c.status, run.exit_status) << what << ": " << run.err;
    EXPECT_EQ(c.status != 0, run.err.find("N0CAL") != std::string::npos && run.err.find("Alt-1") != std::string::npos)
        << what << ": " << run.err;
    if (c.status != 0) {
      EXPECT_EQ("", run.out) << what;
    }
  }
  EXPECT_FALSE(folder.exists("out.cab"));
  EXPECT_TRUE(folder.exists("out.adi"));
}

}  // namespace
