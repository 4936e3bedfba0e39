// A record of the club log as the program writes a contact, for the tests and
// the benchmarks that fill a hub's stream or publish to it straight.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>

#include "domain/club/club_record.h"

inline ClubRecord record_of(const std::string& call) {
  ClubRecord r{};
  auto text = [&](size_t at, const std::string& t) {
    std::copy(t.begin(), t.end(), r.begin() + static_cast<long>(at));
  };
  text(kRecordOperator, "KA1ABC");
  text(kRecordLogger, "N0CAL");
  text(kRecordCall, call);
  text(kRecordClass, "2A");
  text(kRecordSection, "CT");
  const uint8_t time[6] = {18, 1, 30, 6, 27, 126};
  std::copy(time, time + 6, r.begin() + kRecordTime);
  return r;
}
