#include "domain/club/club_dupes.h"

#include <unordered_set>

std::vector<bool> dupe_flags(const std::vector<std::string>& calls) {
  std::unordered_set<std::string> seen;
  std::vector<bool> dupes;
  dupes.reserve(calls.size());
  for (const std::string& call : calls) dupes.push_back(!seen.insert(call).second);
  return dupes;
}

std::vector<bool> dupe_flags(const std::vector<ClubRecord>& records) {
  std::vector<std::string> calls;
  calls.reserve(records.size());
  for (const ClubRecord& r : records) calls.push_back(record_call(r));
  return dupe_flags(calls);
}

size_t unique_calls(const std::vector<std::vector<ClubRecord>>& logs) {
  std::unordered_set<std::string> calls;
  for (const std::vector<ClubRecord>& log : logs)
    for (const ClubRecord& r : log) calls.insert(record_call(r));
  return calls.size();
}
