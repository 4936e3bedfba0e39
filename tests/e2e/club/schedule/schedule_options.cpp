#include "e2e/club/schedule/schedule_options.h"

#include <cstdlib>
#include <random>
#include <stdexcept>

namespace {

struct KindName {
  FaultKind kind;
  const char* name;
};

constexpr KindName kKinds[] = {
    {FaultKind::kPositionCut, "position-cut"},
    {FaultKind::kPositionSilent, "position-silent"},
    {FaultKind::kHubCut, "hub-cut"},
    {FaultKind::kHubSilent, "hub-silent"},
    {FaultKind::kHubKill, "hub-kill"},
    {FaultKind::kHubStop, "hub-stop"},
    {FaultKind::kStoreWipe, "store-wipe"},
    {FaultKind::kPositionKill, "position-kill"},
    {FaultKind::kPositionStop, "position-stop"},
    {FaultKind::kClockSkew, "clock-skew"},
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

std::string kinds_text(const std::vector<FaultKind>& kinds) {
  std::string text;
  for (FaultKind kind : kinds) text += std::string(text.empty() ? "" : ",") + name_of(kind);
  return text;
}

ScheduleOptions schedule_options(int default_faults, const std::string& default_kinds) {
  ScheduleOptions options;
  options.seed = static_cast<uint64_t>(number_of("VORAK_SCHEDULE_SEED", 0));
  if (environment("VORAK_SCHEDULE_SEED").empty()) options.seed = std::random_device{}() % 1000000000u;
  options.faults = static_cast<int>(number_of("VORAK_SCHEDULE_FAULTS", default_faults));
  options.positions = static_cast<int>(number_of("VORAK_SCHEDULE_POSITIONS", 5));
  if (options.positions < 5) throw std::invalid_argument("VORAK_SCHEDULE_POSITIONS: 5 at least");
  const std::string kinds = environment("VORAK_SCHEDULE_KINDS");
  options.kinds = kinds_named(kinds.empty() ? default_kinds : kinds);
  if (options.kinds.empty()) throw std::invalid_argument("VORAK_SCHEDULE_KINDS names no kind");
  return options;
}
