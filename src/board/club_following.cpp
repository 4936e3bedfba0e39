#include "board/club_following.h"

#include <algorithm>
#include <cstring>
#include <random>

#include "domain/club/club_change.h"
#include "domain/logs/log_file.h"
#include "domain/rules/contact_credit.h"

namespace {

// A number of this start of the board, never 0; the board makes no change,
// so it only keeps the club log's rules happy.
uint64_t random_instance() {
  std::random_device device;
  uint64_t instance = 0;
  while (instance == 0) instance = (uint64_t{device()} << 32) | device();
  return instance;
}

int64_t utc_order_of(const LoggedContact& c) {
  return utc_order(1900 + c.OUTYY, c.OUTMM, c.OUTDD, c.OUTHR, c.OUTMN, c.OUTSE);
}

}  // namespace

ClubFollowing::ClubFollowing() : club_("BOARD", random_instance()) {}

bool ClubFollowing::apply(const std::vector<HubDelivery>& deliveries) {
  bool changed = false;
  for (const HubDelivery& d : deliveries) {
    const Delivered delivered = club_.deliver({d.subject, d.change_id, d.data, d.sequence});
    if (delivered.outcome != DeliveryOutcome::kApplied) continue;
    changed = true;
    Change change;
    if (!decode_message(d.subject, d.change_id, d.data.data(), d.data.size(), change).ok()) continue;
    names_.insert(change.origin);
    if (change.kind == ChangeKind::kLog) logged_by_[change.id] = change.origin;
  }
  return changed;
}

void ClubFollowing::fill(BoardFacts& facts) const {
  struct Entry {
    SubmissionContact contact;
    std::string position;
    int64_t order;
  };
  std::vector<Entry> entries;
  for (int number = 0; number < kClubLogCount; ++number) {
    const LogRef log = LogRef::of_number(number);
    for (size_t i = 0; i < club_.size(log); ++i) {
      Entry entry;
      decode_contact(club_.record(log, static_cast<int>(i)).data(), entry.contact.contact);
      entry.contact.band = static_cast<int16_t>(log.band);
      entry.contact.mode = static_cast<int16_t>(log.mode);
      entry.contact.gota = log.gota;
      entry.contact.position = static_cast<int>(i) + 1;
      auto by = logged_by_.find(club_.contact_id(log, static_cast<int>(i)));
      entry.position = by != logged_by_.end() ? by->second : "";
      entry.order = utc_order_of(entry.contact.contact);
      entries.push_back(std::move(entry));
    }
  }
  // As a submission reads the logs: UTC time order, equal times in the order of the logs.
  std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.order < b.order; });
  facts.log.contacts.clear();
  facts.logged_by.clear();
  std::map<std::string, BoardPosition> positions;
  for (const std::string& name : names_) positions[name].name = name;
  for (const Entry& entry : entries) {
    facts.log.contacts.push_back(entry.contact);
    facts.logged_by.push_back(entry.position);
    if (entry.position.empty()) continue;
    BoardPosition& p = positions[entry.position];
    const LoggedContact& c = entry.contact.contact;
    p.band = entry.contact.band;
    p.mode = entry.contact.mode;
    p.gota = entry.contact.gota;
    p.operator_call = std::string(c.OPERATOR, strnlen(c.OPERATOR, sizeof c.OPERATOR));
    p.last_call = std::string(c.CALL, strnlen(c.CALL, sizeof c.CALL));
    p.last_time = contact_time(c);
  }
  facts.positions.clear();
  for (auto& [name, position] : positions) facts.positions.push_back(position);
}

std::set<std::string> ClubFollowing::position_names() const { return names_; }
