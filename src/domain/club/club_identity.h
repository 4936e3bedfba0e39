// Who made a change, and which change it is. Every start of a position in a
// club draws a random 64-bit instance number; its changes are counted 1, 2,
// 3 ... under it, so (instance, counter) names one change in the whole club,
// and a contact is named by the change that logged it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

struct ChangeId {
  uint64_t instance = 0;  // never 0
  uint32_t counter = 0;   // from 1
  bool operator==(const ChangeId& other) const { return instance == other.instance && counter == other.counter; }
  bool operator!=(const ChangeId& other) const { return !(*this == other); }
  bool operator<(const ChangeId& other) const {
    return instance != other.instance ? instance < other.instance : counter < other.counter;
  }
  bool valid() const { return instance != 0 && counter != 0; }
};
using ContactId = ChangeId;

struct ChangeIdHash {
  size_t operator()(const ChangeId& id) const {
    return std::hash<uint64_t>()(id.instance ^ (uint64_t{id.counter} * 0x9E3779B97F4A7C15ull));
  }
};

// The change's identity on the hub (its message id): the instance as 16
// lower-case hex digits, '-', the counter in decimal, as "00c0ffee00c0ffee-42".
std::string change_id_text(const ChangeId& id);
// The identity of a text made by change_id_text; false for any other text
// (upper-case hex, leading zeros, a counter of 0 or past 32 bits, ...).
bool parse_change_id(const std::string& text, ChangeId& id);

constexpr size_t kMostPositionName = 15;
// A position's name: 1 to 15 of A-Z, 0-9 and '-'. It stands as it is in the
// position's subject on the hub.
bool is_position_name(const std::string& name);
// The name as given to --position, in upper case; empty when it cannot be one.
std::string position_name_from(const std::string& given);
// A name made of a host name: its first label, in upper case, cut to 15
// characters, '_' read as '-'; empty when nothing of it is fit.
std::string position_name_from_host(const std::string& host);
