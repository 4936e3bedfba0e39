// The arguments of --club-setup: the folder, the positions' names as the
// hub knows them, the address the hub listens on, and the faults told.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "entry/club_setup.h"

namespace {

ClubSetupArguments parsed(std::vector<std::string> args) {
  std::vector<char*> argv;
  std::string program = "vorak";
  argv.push_back(&program[0]);
  for (std::string& arg : args) argv.push_back(&arg[0]);
  argv.push_back(nullptr);
  return parse_club_setup_arguments(static_cast<int>(argv.size()) - 1, argv.data());
}

TEST(ClubSetupArguments, NamesAndAddressOrTheFault) {
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> positions;  // empty: a fault
    const char* listen;                  // or part of the fault
  } cases[] = {
      {{"--club-setup", "hub", "--positions", "tent-1,GOTA"}, {"TENT-1", "GOTA"}, "0.0.0.0:4222"},
      {{"--positions=A,a,B", "--club-setup=hub", "--listen", "127.0.0.1:4333"}, {"A", "B"}, "127.0.0.1:4333"},
      {{"--club-setup", "hub", "--positions", "A", "--listen", "hubhost:1"}, {"A"}, "hubhost:1"},
      {{"--club-setup", "hub"}, {}, "needs --positions"},
      {{"--club-setup", "hub", "--positions", "A,,B"}, {}, "position ''"},
      {{"--club-setup", "hub", "--positions", "SIXTEEN-LETTERS-"}, {}, "position 'SIXTEEN-LETTERS-'"},
      {{"--club-setup", "hub", "--positions", "A", "--listen", "4222"}, {}, "--listen 4222"},
      {{"--club-setup", "hub", "--positions", "A", "--listen", "h:65536"}, {}, "--listen h:65536"},
      {{"--club-setup", "hub", "--positions", "A", "--listen", "h;rm:1"}, {}, "--listen h;rm:1"},
      {{"--club-setup", "hub", "--positions", "A", "extra"}, {}, "no argument extra"},
      {{"--club-setup", "--positions", "A"}, {}, "--club-setup"},
  };
  for (const Case& k : cases) {
    const ClubSetupArguments args = parsed(k.args);
    if (k.positions.empty()) {
      EXPECT_NE(std::string::npos, args.why.reason.find(k.listen)) << k.listen << ": " << args.why.reason;
      continue;
    }
    EXPECT_TRUE(args.ok()) << k.listen << ": " << args.why.reason;
    EXPECT_EQ("hub", args.dir);
    EXPECT_EQ(k.positions, args.positions) << k.listen;
    EXPECT_EQ(k.listen, args.listen);
  }
}

}  // namespace
