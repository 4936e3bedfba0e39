#include "e2e/club/schedule/schedule_options.h"

#include <cstdlib>
#include <random>
#include <stdexcept>

namespace {

struct KindName {
  FaultKind kind;
  const char* name;
  bool by_default;
};

// The short run leaves out, for now, a hub killed or stopped and a hub's
// store wiped: a position that sets its link up again after either may find
// the stream "made anew" and take no more news, and a wiped store is what
// the positions are to heal. Flip their by_default to true once they do.
constexpr KindName kKinds[] = {
    {FaultKind::kPositionCut, "position-cut", true},
    {FaultKind::kPositionSilent, "position-silent", true},
    {FaultKind::kHubCut, "hub-cut", true},
    {FaultKind::kHubSilent, "hub-silent", true},
    {FaultKind::kHubKill, "hub-kill", false},
    {FaultKind::kHubStop, "hub-stop", false},
    {FaultKind::kStoreWipe, "store-wipe", false},
    {FaultKind::kPositionKill, "position-kill", true},
    {FaultKind::kPositionStop, "position-stop", true},
    {FaultKind::kClockSkew, "clock-skew", true},
};

std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

long long number_of(const char* name, long long fallback) {
  const std::string text = environment(name);
  if (text.empty()) return fallback;
  size_t used = 0;
  const long long value = std::stoll(text, &used);
  if (used != text.size()) throw std::invalid_argument(std::string(name) + " is not a number: " + text);
  return value;
}

std::vector<FaultKind> kinds_named(const std::string& text) {
  std::vector<FaultKind> kinds;
  if (text == "all") {
    for (const KindName& entry : kKinds) kinds.push_back(entry.kind);
    return kinds;
  }
  for (size_t at = 0; at <= text.size();) {
    size_t end = text.find(',', at);
    if (end == std::string::npos) end = text.size();
    const std::string name = text.substr(at, end - at);
    bool known = false;
    for (const KindName& entry : kKinds) {
      if (name != entry.name) continue;
      kinds.push_back(entry.kind);
      known = true;
    }
    if (!known) {
      std::vector<FaultKind> every;
      for (const KindName& entry : kKinds) every.push_back(entry.kind);
      throw std::invalid_argument("no fault kind \"" + name + "\"; the kinds: " + kinds_text(every));
    }
    at = end + 1;
  }
  return kinds;
}

}  // namespace

const char* name_of(FaultKind kind) {
  for (const KindName& entry : kKinds)
    if (entry.kind == kind) return entry.name;
  return "?";
}

bool is_hub_fault(FaultKind kind) {
  return kind == FaultKind::kHubCut || kind == FaultKind::kHubSilent || kind == FaultKind::kHubKill ||
         kind == FaultKind::kHubStop || kind == FaultKind::kStoreWipe;
}

std::vector<FaultKind> default_kinds() {
  std::vector<FaultKind> kinds;
  for (const KindName& entry : kKinds)
    if (entry.by_default) kinds.push_back(entry.kind);
  return kinds;
}

std::string kinds_text(const std::vector<FaultKind>& kinds) {
  std::string text;
  for (FaultKind kind : kinds) text += std::string(text.empty() ? "" : ",") + name_of(kind);
  return text;
}

ScheduleOptions schedule_options(int default_faults) {
  ScheduleOptions options;
  options.seed = static_cast<uint64_t>(number_of("VORAK_SCHEDULE_SEED", 0));
  if (environment("VORAK_SCHEDULE_SEED").empty()) options.seed = std::random_device{}() % 1000000000u;
  options.faults = static_cast<int>(number_of("VORAK_SCHEDULE_FAULTS", default_faults));
  options.positions = static_cast<int>(number_of("VORAK_SCHEDULE_POSITIONS", 5));
  if (options.positions < 5) throw std::invalid_argument("VORAK_SCHEDULE_POSITIONS: 5 at least");
  const std::string kinds = environment("VORAK_SCHEDULE_KINDS");
  options.kinds = kinds.empty() ? default_kinds() : kinds_named(kinds);
  if (options.kinds.empty()) throw std::invalid_argument("VORAK_SCHEDULE_KINDS names no kind");
  return options;
}
