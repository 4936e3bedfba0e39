// Dupes and unique calls of logs in club order: a contact is a dupe when an
// earlier contact of its log has the same call. Two positions that logged
// one call apart both keep it; the later in the order is the dupe, and the
// call counts once.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "domain/club/club_record.h"

// For each call of a log in order: whether the same call stands before it.
std::vector<bool> dupe_flags(const std::vector<std::string>& calls);
std::vector<bool> dupe_flags(const std::vector<ClubRecord>& records);
// The calls of these logs counted once, across all of them together (as one
// band's SSB and FM count as one phone mode).
size_t unique_calls(const std::vector<std::vector<ClubRecord>>& logs);
