// The club's GOTA station beside the main station in one folder: the real
// program in a pseudo-terminal, once as the main station and once with
// --gota, then the submission of the folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "e2e/main_screen_steps.h"
#include "e2e/pty_terminal.h"
#include "support/cabrillo_lines.h"
#include "support/least_club_file.h"
#include "support/temp_folder.h"

namespace {

constexpr const char* kAltQ = "\033q";

// The files of a folder (not of its folders) and their bytes.
std::map<std::string, std::vector<uint8_t>> files_of(const std::string& folder) {
  std::map<std::string, std::vector<uint8_t>> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.is_regular_file()) files[entry.path().filename().string()] = read_file_bytes(entry.path().string());
  return files;
}

PtyTerminal::Options station(const TempFolder& folder, std::vector<std::string> args,
                             std::vector<std::string> env = {}) {
  PtyTerminal::Options options;
  options.binary = QVORAK_BIN;
  options.folder = folder.path();
  options.args = std::move(args);
  options.env = std::move(env);
  return options;
}

void quit(PtyTerminal& t) {
  t.send(kAltQ);
  ASSERT_TRUE(t.wait_for_exit()) << t.screen_text();
  EXPECT_EQ(0, t.exit_status());
}

TEST(GotaStation, LogsApartUnderItsCallAndTheSubmissionHoldsBothStations) {
  TempFolder folder;
  write_least_club_file(folder);
  {
    PtyTerminal main_station(station(folder, {}));
    reach_main_screen(main_station);
    type_contact(main_station, "K1AR", 1);
    quit(main_station);
  }
  const auto main_files = files_of(folder.path());

  // From the command line and from the environment alike.
  for (const auto& [args, env] : std::vector<std::pair<std::vector<std::string>, std::vector<std::string>>>{
           {{"--gota", "w9gta"}, {}}, {{}, {"VORAK_GOTA=w9gta"}}}) {
    PtyTerminal gota(station(folder, args, env));
    reach_main_screen(gota);
    EXPECT_EQ("GOTA station W9GTA", gota.row_text(2, 3, 20));
    EXPECT_NE(std::string::npos, gota.row_text(3).find("W9GTA")) << gota.screen_text();
    if (args.empty()) {
      // The second start: the GOTA log holds the contact of the first.
      EXPECT_EQ("1", counter_of(gota));
    } else {
      // The main station's K1AR is no dupe here.
      type_contact(gota, "K1AR", 1);
    }
    gota.send("k1ar\r");
    ASSERT_TRUE(gota.wait_until([&] { return gota.row_text(22, 3, 8) == "Dupe! "; })) << gota.screen_text();
    EXPECT_EQ("Worked K1AR", gota.row_text(12, 34, 44));
    EXPECT_EQ("logged by GOTA W9GTA", gota.row_text(13, 34, 53));
    gota.send("\r");
    ASSERT_TRUE(gota.wait_until([&] { return gota.row_text(22, 3, 8) == "Search"; })) << gota.screen_text();
    quit(gota);
  }
  EXPECT_EQ(main_files, files_of(folder.path())) << "the main station's files stay as they were";
  const auto gota_files = files_of(folder.file("gota"));
  ASSERT_EQ(1u, gota_files.count("vorak.cfg"));
  EXPECT_EQ(119u, gota_files.at("vorak.cfg").size());
  size_t gota_log_bytes = 0;
  for (const auto& [name, bytes] : gota_files)
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".log") == 0) gota_log_bytes += bytes.size();
  EXPECT_EQ(47u, gota_log_bytes) << "one contact in the GOTA station's log";

  // The main station's folder is the club's submission; both K1AR contacts
  // earn, each under its station's call.
  const PlainRun run = run_without_terminal(QVORAK_BIN, {"--cabrillo", "--allow-default-call"}, folder.path());
  ASSERT_EQ(0, run.exit_status) << run.err;
  EXPECT_EQ((std::vector<std::string>{"QSO: N0CAL K1AR", "QSO: W9GTA K1AR"}), qso_lines_of(run.out, "K1AR")) << run.out;
}

TEST(GotaStation, ItsCallIsCheckedAloneAndOnAHub) {
  TempFolder folder;
  const struct {
    std::vector<std::string> args;
    const char* message;
  } kCases[] = {
      {{"--gota", "W9 GTA"}, "no call sign"},
      {{"--gota", "GOTA"}, "no call sign"},
      {{"--gota", "W9GTAW9GTAW"}, "no call sign"},
      {{"--gota"}, "--gota"},
      {{"--gota", "W9GTA", "--cabrillo"}, "--gota goes with no other argument"},
      {{"--gota", "W9 GTA", "--hub", "nats://127.0.0.1:1"}, "no call sign"},
  };
  for (const auto& c : kCases) {
    const PlainRun run = run_without_terminal(QVORAK_BIN, c.args, folder.path());
    EXPECT_EQ(2, run.exit_status) << c.args.back() << ": " << run.err;
    EXPECT_NE(std::string::npos, run.err.find(c.message)) << run.err;
  }
  EXPECT_FALSE(folder.exists("gota")) << "nothing made for a start refused";
}

}  // namespace
