// What a fault schedule runs, from the environment, so that a failure can
// be replayed and a long run made of the same test:
//   VORAK_SCHEDULE_SEED=N        the seed (printed at the start of every run)
//   VORAK_SCHEDULE_FAULTS=N      how many faults it injects
//   VORAK_SCHEDULE_POSITIONS=N   how many positions (5 at least)
//   VORAK_SCHEDULE_KINDS=a,b,... the kinds of fault it picks from ("all": every kind)
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class FaultKind {
  kPositionCut,     // a position's connections to every hub closed
  kPositionSilent,  // a position's connections to every hub black-holed
  kHubCut,          // a hub's routes to the other two closed
  kHubSilent,       // a hub's routes black-holed
  kHubKill,         // SIGKILL, started again later on its store
  kHubStop,         // SIGSTOP, SIGCONT later
  kStoreWipe,       // stopped, its store removed, started again once the others lead
  kPositionKill,    // SIGKILL, started again later on its folder
  kPositionStop,    // SIGSTOP, SIGCONT later
  kClockSkew,       // started again with its clock hours off
};

const char* name_of(FaultKind kind);
bool is_hub_fault(FaultKind kind);

struct ScheduleOptions {
  uint64_t seed = 0;
  int faults = 0;
  int positions = 5;
  std::vector<FaultKind> kinds;
};

// Reads the environment, and takes the defaults for what it does not set
// (kinds named as VORAK_SCHEDULE_KINDS names them); a name it does not know
// throws, naming the kinds.
ScheduleOptions schedule_options(int default_faults, const std::string& default_kinds);
std::string kinds_text(const std::vector<FaultKind>& kinds);
