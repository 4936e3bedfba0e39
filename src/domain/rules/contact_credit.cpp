#include "domain/rules/contact_credit.h"

#include <algorithm>
#include <numeric>
#include <unordered_map>

namespace {

struct ModeRule {
  const char* mode;
  ModeGroup group;
  int points;
};

// The modes of the logs, as the rules see them.
constexpr ModeRule kModeRules[] = {
    {"CW", ModeGroup::kCw, 2},
    {"SSB", ModeGroup::kPhone, 1},
    {"FM", ModeGroup::kPhone, 1},
    {"DIG", ModeGroup::kDigital, 2},
};

// The rule of a mode, or null for a mode of no list.
const ModeRule* rule_of(const std::string& mode) {
  for (const ModeRule& rule : kModeRules)
    if (mode == rule.mode) return &rule;
  return nullptr;
}

// The key under which a call may be worked once: the call, the band and the
// mode group (a mode of no list is a group of its own).
std::string once_key(const ScoredContact& c) {
  const ModeRule* rule = rule_of(c.mode);
  const std::string group = rule == nullptr ? "?" + c.mode : std::to_string(static_cast<int>(rule->group));
  // Each text after its length, so no two keys run together.
  return std::string(c.gota ? "G" : "") + std::to_string(c.call.size()) + ':' + c.call + std::to_string(c.band.size()) +
         ':' + c.band + group;
}

}  // namespace

ModeGroup mode_group(const std::string& mode) {
  const ModeRule* rule = rule_of(mode);
  return rule == nullptr ? ModeGroup::kOther : rule->group;
}

int mode_points(const std::string& mode) {
  const ModeRule* rule = rule_of(mode);
  return rule == nullptr ? 0 : rule->points;
}

std::vector<std::string> sister_modes(const std::string& mode) {
  std::vector<std::string> sisters;
  const ModeRule* rule = rule_of(mode);
  if (rule == nullptr) return sisters;
  for (const ModeRule& other : kModeRules)
    if (other.group == rule->group && &other != rule) sisters.push_back(other.mode);
  return sisters;
}

int64_t utc_order(int year, int month, int day, int hour, int minute, int second) {
  return ((((static_cast<int64_t>(year) * 100 + month) * 100 + day) * 100 + hour) * 100 + minute) * 100 + second;
}

ContactCount count_contacts(const std::vector<ScoredContact>& contacts) {
  ContactCount count;
  count.credit.resize(contacts.size());
  std::vector<size_t> order(contacts.size());
  std::iota(order.begin(), order.end(), size_t{0});
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return contacts[a].when < contacts[b].when; });
  std::unordered_map<std::string, size_t> first;
  first.reserve(contacts.size());
  int gota_credited = 0;
  for (size_t i : order) {
    ContactCredit& credit = count.credit[i];
    const auto [at, fresh] = first.emplace(once_key(contacts[i]), i);
    if (!fresh) {
      credit.dupe = true;
      credit.dupe_of = at->second;
      ++count.dupes;
      continue;
    }
    if (contacts[i].gota && ++gota_credited > kGotaMostCredited) continue;
    credit.points = mode_points(contacts[i].mode);
    count.points += credit.points;
  }
  return count;
}

int64_t field_day_score(int64_t points, int power_multiplier, int64_t bonus_points) {
  return points * power_multiplier + bonus_points;
}
